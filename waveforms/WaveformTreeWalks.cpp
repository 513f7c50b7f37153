/*
 * Linear walks over a list control. The index search follows only top-level siblings, so nested
 * rows never match. The height sum uses GetNext and so counts every row. Selection reuses the
 * search.
 */
#include "WaveformTreeWalks.h"

PVirtualNode FindNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index)
{
  for (PVirtualNode Node = Tree.GetFirst(); Node; Node = Tree.GetNextSibling(Node))
    if (Node->Index == Index)
      return Node;
  return nullptr;
}

bool SelectNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index, bool ScrollTo)
{
  PVirtualNode Node = FindNodeByIndex(Tree, Index);
  if (!Node)
    return false;
  Tree.SetSelected(Node, true);
  if (ScrollTo)
    Tree.ScrollIntoView(Node, false, false);
  return true;
}

int32_t TotalNodeHeight(TBaseVirtualTree& Tree)
{
  int32_t Total = 0;
  for (PVirtualNode Node = Tree.GetFirst(); Node; Node = Tree.GetNext(Node))
    Total += Tree.NodeHeight(Node);
  return Total;
}
