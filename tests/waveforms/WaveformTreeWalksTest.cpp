/*
 * Checks the tree walks on a flat list of rows that the fixture adds with given heights.
 * TotalNodeHeight must sum those heights. FindNodeByIndex and SelectNodeByIndex must go by a row's
 * position, which is checked after a move has reordered the rows.
 */
#include <gtest/gtest.h>

#include "VirtualTree.h"
#include "WaveformTreeWalks.h"

namespace {

struct WalkTest : testing::Test {
  TVirtualStringTree Tree;
  void AddRows(std::initializer_list<uint16_t> Heights)
  {
    for (uint16_t H : Heights)
      Tree.SetNodeHeight(Tree.AddChild(nullptr), H);
  }
};

TEST_F(WalkTest, TotalNodeHeightSumsEveryRow)
{
  EXPECT_EQ(TotalNodeHeight(Tree), 0);
  AddRows({19, 15, 40});
  EXPECT_EQ(TotalNodeHeight(Tree), 74);
}

TEST_F(WalkTest, FindAndSelectByIndex)
{
  AddRows({19, 19, 19});
  Tree.MoveTo(Tree.GetLast(), Tree.GetFirst(), amInsertBefore);
  PVirtualNode Second = FindNodeByIndex(Tree, 1);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Index, 1u);
  EXPECT_EQ(Tree.GetNodeAt(0, 19 + 5), Second);

  EXPECT_TRUE(SelectNodeByIndex(Tree, 1, true));
  EXPECT_EQ(Tree.GetFirstSelected(), Second);
  // Beyond the last row: false, and the selection stays.
  EXPECT_EQ(FindNodeByIndex(Tree, 3), nullptr);
  EXPECT_FALSE(SelectNodeByIndex(Tree, 3, true));
  EXPECT_EQ(Tree.GetFirstSelected(), Second);
}

} // namespace
