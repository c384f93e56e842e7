/*
 * Holds the open nodes in an array-based binary heap and keeps each node's slot in its
 * m_heapIndex, so Update finds a node without searching. The sift functions carry one node past
 * the others and set it down once, at the end.
 */
#include "ai/script_min_heap.h"

void scriptMinHeap::Reset() {
    for (scriptMapNode* n : m_nodes)
        n->m_heapIndex = -1;
    m_nodes.clear();
    m_order = 0;
}

void scriptMinHeap::Add(scriptMapNode* node) {
    node->m_addedOrder = ++m_order;
    m_nodes.push_back(node);
    siftUp(m_nodes.size() - 1);
}

void scriptMinHeap::Update(scriptMapNode* node) {
    const int i = node->m_heapIndex;
    // An index of -1, or one whose slot holds another node, means the node is not listed here, so
    // it is added.
    if (i < 0 || static_cast<size_t>(i) >= m_nodes.size() || m_nodes[static_cast<size_t>(i)] != node) {
        Add(node);
        return;
    }
    node->m_addedOrder = ++m_order;
    siftUp(static_cast<size_t>(i));
}

scriptMapNode* scriptMinHeap::ExtractFirst() {
    scriptMapNode* first = m_nodes.front();
    scriptMapNode* last = m_nodes.back();
    m_nodes.pop_back();
    // When the only node was taken, first and last are the same and no slot is left to fill.
    if (!m_nodes.empty()) {
        place(0, last);
        siftDown(0);
    }
    first->m_heapIndex = -1;
    return first;
}

void scriptMinHeap::siftUp(size_t i) {
    scriptMapNode* node = m_nodes[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!before(node, m_nodes[parent]))
            break;
        place(i, m_nodes[parent]);
        i = parent;
    }
    place(i, node);
}

void scriptMinHeap::siftDown(size_t i) {
    scriptMapNode* node = m_nodes[i];
    const size_t n = m_nodes.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n)
            break;
        if (child + 1 < n && before(m_nodes[child + 1], m_nodes[child]))
            ++child;
        if (!before(m_nodes[child], node))
            break;
        place(i, m_nodes[child]);
        i = child;
    }
    place(i, node);
}
