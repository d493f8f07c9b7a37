// The regular home's choices: tabs, shown levels and their posts, list orders, level names and
// the entry failures with their codes.
#include <gtest/gtest.h>

#include "home/HomeChoices.h"
#include "platform/data/Json.h"

using namespace lexoria;
using platform::Value;

// A kind without a tab of its own, such as 0 or 12, falls back to tab 0, while 10 and 11 open tab
// 1. The stored level 0 is shown as 1, and because the post check compares the shown level with
// the raw stored one, 1 against 0 asks for a post while 3 against 3 does not.
TEST(HomeChoices, KindsOpenTheirTabAndLevelZeroShowsAndPostsOne) {
  for (std::uint32_t kind : {1u, 6u, 8u, 9u, 0u, 12u}) EXPECT_EQ(HomeChoices::tabIndexFor(kind), 0u) << kind;
  for (std::uint32_t kind : {10u, 11u}) EXPECT_EQ(HomeChoices::tabIndexFor(kind), 1u) << kind;
  const std::uint32_t shown = HomeChoices::shownLevel(0);
  EXPECT_EQ(shown, 1u);
  EXPECT_TRUE(HomeChoices::needsLevelPost(shown, 0)) << "entering the door posts level 1 first";
  EXPECT_FALSE(HomeChoices::needsLevelPost(3, 3));
  EXPECT_TRUE(HomeChoices::needsLevelPost(4, 3));
}

// Years run downwards, and inside a year the months count from April, so January to March rank
// after December. For 2016 that gives 3, 1, 12, 4, with April last as the oldest issue.
TEST(HomeChoices, IssuesNewestYearFirstWithMarchBeforeApril) {
  auto order = HomeChoices::issueOrder({{2016, 4}, {2016, 3}, {2017, 4}, {2016, 12}, {2016, 1}, {2017, 5}});
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {{2017, 5}, {2017, 4}, {2016, 3},
                                                                      {2016, 1}, {2016, 12}, {2016, 4}};
  EXPECT_EQ(order, want);
}

// The result holds positions in the list, not level numbers: with six entries, indices 3 and 4
// trade places and index 5 stays put. Four entries have nothing to swap with, so they keep their
// order.
TEST(HomeChoices, TheFourthAndFifthLevelsSwapOnlyWhenThereAreFive) {
  EXPECT_EQ(HomeChoices::levelOrder(6), (std::vector<std::size_t>{0, 1, 2, 4, 3, 5}));
  EXPECT_EQ(HomeChoices::levelOrder(5), (std::vector<std::size_t>{0, 1, 2, 4, 3}));
  EXPECT_EQ(HomeChoices::levelOrder(4), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_TRUE(HomeChoices::levelOrder(0).empty());
}

TEST(HomeChoices, LevelNamesByIdAndEmptyWhenNoneMatches) {
  Value goals = platform::parseJson(R"([{"id":1,"name":"基礎"},{"id":2,"name":"標準"}])").value;
  Value levels = platform::parseJson(R"([{"voGrLevel":1,"name":"レベル1"},{"voGrLevel":2,"name":"レベル2"}])").value;
  EXPECT_EQ(HomeChoices::goalLevelName(goals, Value(2)), "標準");
  EXPECT_EQ(HomeChoices::goalLevelName(goals, Value(9)), "");
  // A null list must behave like one without a match.
  EXPECT_EQ(HomeChoices::goalLevelName(Value(), Value(1)), "");
  EXPECT_EQ(HomeChoices::voGrLevelName(levels, 1), "レベル1");
  EXPECT_EQ(HomeChoices::voGrLevelName(levels, 7), "");
}

TEST(HomeChoices, EntryFailuresRouteWithTheirCodes) {
  struct Case {
    std::uint32_t code;
    std::string serverCode;
    HomeChoices::Dialog dialog;
    std::string shown;
  };
  const Case cases[] = {
      {0, "", HomeChoices::Dialog::None, ""},
      {200, "E-123", HomeChoices::Dialog::Common, "E-123"},
      {500, "", HomeChoices::Dialog::Simple, ""},
      {501, "", HomeChoices::Dialog::Simple, ""},
      {300, "", HomeChoices::Dialog::Retry, "[AE02-LexoriaPackage.SceneAppTop-300]"},
      {400, "", HomeChoices::Dialog::Retry, "[AE02-LexoriaPackage.SceneAppTop-400]"},
  };
  // The streamed code names the failing row, since the cases share one test body.
  for (const auto& c : cases) {
    auto f = HomeChoices::entryFailure(c.code, c.serverCode);
    EXPECT_EQ(f.dialog, c.dialog) << c.code;
    EXPECT_EQ(f.code, c.shown) << c.code;
  }
}
