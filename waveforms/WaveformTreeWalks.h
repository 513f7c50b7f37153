#pragma once
// Walks over the top-level rows of a list control.

#include <cstdint>

#include "VirtualTree.h"

// The first top-level row whose Index is Index, nullptr when there is none.
PVirtualNode FindNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index);
// Selects the top-level row with that Index (scrolling it into view, not centred, when ScrollTo);
// false, and the selection untouched, when there is no such row.
bool SelectNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index, bool ScrollTo);
// Sum of the stored heights of all rows; 0 for an empty tree.
int32_t TotalNodeHeight(TBaseVirtualTree& Tree);
