#pragma once
// The path search's open list: the node with the smallest f first; among equal f the node added
// (or improved) last comes out first. A binary heap, so that a node whose f drops moves to its
// new place instead of waiting behind nodes it now beats.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/script_map_node.h"

class scriptMinHeap {
public:
    void Reset();
    bool IsEmpty() const { return m_nodes.empty(); }
    size_t Size() const { return m_nodes.size(); }
    void Add(scriptMapNode* node);
    // The node's f has dropped while it is in the list: it moves up to its new place.
    void Update(scriptMapNode* node);
    // Removes and returns the first node; the list must not be empty.
    scriptMapNode* ExtractFirst();
    // Room for this many nodes, so that searches allocate nothing once warmed up.
    void Reserve(size_t n) { m_nodes.reserve(n); }

private:
    static bool before(const scriptMapNode* a, const scriptMapNode* b) {
        return a->m_f < b->m_f || (a->m_f == b->m_f && a->m_addedOrder > b->m_addedOrder);
    }
    void siftUp(size_t i);
    void siftDown(size_t i);
    void place(size_t i, scriptMapNode* node) {
        m_nodes[i] = node;
        node->m_heapIndex = static_cast<int>(i);
    }

    std::vector<scriptMapNode*> m_nodes;
    uint32_t m_order = 0;
};
