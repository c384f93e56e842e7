#pragma once
// One cell of the navigation grid as the path search sees it. The searcher owns one node per
// cell and reuses them for every search.
#include <cstdint>

struct scriptMapNode {
    scriptMapNode* m_cameFrom = nullptr;
    float m_g = 0.0f;  // cost so far
    float m_f = 0.0f;  // cost so far plus the estimate to the goal
    bool m_inClosed = false;
    bool m_inOpen = false;
    int m_x = 0;
    int m_y = 0;
    // Open list bookkeeping: the node's place in the heap and when it was last added there.
    int m_heapIndex = -1;
    uint32_t m_addedOrder = 0;
};
