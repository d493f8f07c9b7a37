/*
 * Checks how ErrorTracer turns a text section into a list of pronunciation errors. Each line holds
 * a name, a comma and a value, and the values are parallel lists split at bars, so one position
 * across the lines describes one error. Types are looked up in a static table that gives the range
 * for scaling the score to 0 through 1. Merging changes that table for the whole process, so its
 * effects outlast the test that did it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "speech/sonarik/errortracer/ErrorTracer.h"

using namespace lexoria::sonarik;

namespace {

// Each argument becomes the value of one line. The lines before and after the error lines are
// names the evaluation has to pass over.
std::string section(const std::string& types, const std::string& times, const std::string& words,
                    const std::string& phonemes, const std::string& scores) {
  return "Recognizer.Words,I|like\nErrorTracer.Errors.Type," + types + "\nErrorTracer.Errors.TimeTag," + times +
         "\nErrorTracer.Errors.WordIndex," + words + "\nErrorTracer.Errors.PhonemeIndex," + phonemes +
         "\nErrorTracer.Errors.Score," + scores + "\nErrorTracer.Summary,probable";
}

}  // namespace

// The result is the score's place between the type's bounds, held within 0 and 1. For
// "g-cons-Insert-g-Ja_u-cons" the upper bound is 0.9, so 0.95 gives 1. Nine decimals turn 4/9 into
// 0.444444444.
TEST(ErrorTracerTest, EvaluationPlacesScoreInTypeRange) {
  struct Case {
    const char* type;
    const char* score;
    double expected;
  } cases[] = {
      {"aw-Subst-ow", "0.5", 0.444444444},
      {"r-Subst-l", "0.55", 0.5},  // the rounding removes the last-place error of the division
      {"r-Subst-l", "0.8", 1},
      {"r-Subst-l", "0.3", 0},
      {"r-Subst-l", "0.1", 0},
      {"g-cons-Insert-g-Ja_u-cons", "0.95", 1},
      {"ae-Subst-ah", "", 0},  // an empty score reads 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.score);
    auto errors = ErrorTracer::evaluate(section(c.type, "100-200", "1", "2", c.score));
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->size(), 1u);
    EXPECT_EQ((*errors)[0].evaluation(), c.expected);  // exact: rounded to 9 places
  }
}

// The unknown type in the middle is dropped but still uses up its position: "th-Subst-dh" must
// read the third entry of every list, not the second.
TEST(ErrorTracerTest, ReadsEveryFieldOfEachKnownError) {
  auto errors = ErrorTracer::evaluate(section("aw-Subst-ow|no-such-type|th-Subst-dh", "100-200|5-6| 300 - 450 ",
                                              "0|1|x", "3|4|", "0.5|0.9|abc"));
  ASSERT_TRUE(errors);
  ASSERT_EQ(errors->size(), 2u);  // the unknown type is skipped
  const auto& a = (*errors)[0];
  EXPECT_EQ(a.errorId(), "aw-Subst-ow");
  EXPECT_EQ(a.startTime(), 100);
  EXPECT_EQ(a.endTime(), 200);
  EXPECT_EQ(a.wordIndex(), 0);
  EXPECT_EQ(a.phonemeIndex(), 3);
  EXPECT_DOUBLE_EQ(a.score(), 0.5);
  EXPECT_EQ(a.explanation(), "「au」の発音が、「お」の発音になっています。");
  const auto& b = (*errors)[1];
  EXPECT_EQ(b.errorId(), "th-Subst-dh");
  EXPECT_EQ(b.startTime(), 300);
  EXPECT_EQ(b.endTime(), 450);
  EXPECT_EQ(b.wordIndex(), 0);     // not a number
  EXPECT_EQ(b.phonemeIndex(), 0);  // empty
  // An unreadable score stays NaN and carries through to the evaluation, while an unreadable index
  // becomes 0.
  EXPECT_TRUE(std::isnan(b.score()));
  EXPECT_TRUE(std::isnan(b.evaluation()));
}

// The first type line names an unknown type. Had it counted, the list would be empty, so the one
// entry shows that the later line won.
TEST(ErrorTracerTest, LastLineOfANameCountsAndValuesKeepCommas) {
  std::string text = section("nothing", "1-2", "0", "0", "0.5") +
                     "\nErrorTracer.Errors.Type,r-Subst-l\nErrorTracer.Errors.Score,0.55,ignored";
  auto errors = ErrorTracer::evaluate(text);
  // "0.55,ignored" is the whole value: it is no number, so the score is NaN.
  ASSERT_TRUE(errors);
  ASSERT_EQ(errors->size(), 1u);
  EXPECT_EQ((*errors)[0].errorId(), "r-Subst-l");
  EXPECT_TRUE(std::isnan((*errors)[0].score()));
}

// An unreadable time or a list shorter than the types loses the whole section. That is stricter
// than for indexes and scores, where a bad entry spoils just its own field.
TEST(ErrorTracerTest, UnreadableSectionsGiveNoList) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"three time pieces", section("r-Subst-l", "1-2-3", "0", "0", "0.5")},
      {"time piece no number", section("r-Subst-l", "1-x", "0", "0", "0.5")},
      {"empty time tag value", section("r-Subst-l", "", "0", "0", "0.5")},
      {"more types than scores", section("r-Subst-l|r-Subst-l", "1-2|3-4", "0|0", "0|0", "0.5")},
      {"fewer word indexes", section("r-Subst-l|r-Subst-l", "1-2|3-4", "0", "0|0", "0.5|0.6")},
      {"no time tag line", "ErrorTracer.Errors.Type,r-Subst-l\nErrorTracer.Errors.Score,0.5"},
      {"no lines at all", "garbage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ErrorTracer::evaluate(c.text));
  }
}

// A present but empty list means the section was readable and held nothing known; an absent list
// means it could not be read.
TEST(ErrorTracerTest, AllTypesUnknownGivesEmptyList) {
  auto errors = ErrorTracer::evaluate(section("x|y", "1-2|3-4", "0|1", "0|1", "0.5|0.6"));
  ASSERT_TRUE(errors);
  EXPECT_TRUE(errors->empty());
}

TEST(ErrorTracerTest, TableHoldsTwentyBuiltInTypes) {
  const auto& t = ErrorTracer::errorTypes();
  // At least 20 and not exactly 20, because a type merged by another test stays in the table and
  // the tests may run in any order.
  EXPECT_GE(t.size(), 20u);
  ASSERT_TRUE(t.count("g-cons-Insert-g-Ja_u-cons"));
  EXPECT_DOUBLE_EQ(t.at("g-cons-Insert-g-Ja_u-cons")->from(), 0.6);
  EXPECT_DOUBLE_EQ(t.at("g-cons-Insert-g-Ja_u-cons")->to(), 0.9);
}

// The new id is used by no other test here, and neither is "th-Subst-s", so the lasting changes to
// the table disturb none of them.
TEST(ErrorTracerTest, MergingAddsNewTypesAndAdjustsKnownOnes) {
  auto added = std::make_shared<ErrorTracer_ErrorType>();
  added->errorId("test-merge-new");
  added->from(-1);
  added->to(0);
  added->explanation("new");
  auto changed = std::make_shared<ErrorTracer_ErrorType>();
  changed->errorId("th-Subst-s");
  changed->from(-1);
  changed->to(0.9);
  auto nameless = std::make_shared<ErrorTracer_ErrorType>();
  ErrorTracer::errorTypes({{"test-merge-new", added}, {"th-Subst-s", changed}, {"", nameless}});

  const auto& t = ErrorTracer::errorTypes();
  ASSERT_TRUE(t.count("test-merge-new"));
  // The table shares the caller's object, so a later change to `added` would reach the evaluation
  // too.
  EXPECT_EQ(t.at("test-merge-new"), added);  // the same object
  EXPECT_EQ(t.at("test-merge-new")->from(), -1);
  // The upper bound of 0 given above became 100, while the lower bound of -1 was stored as it is.
  EXPECT_EQ(t.at("test-merge-new")->to(), 100);
  // For a known type -1 means "keep": the lower bound and the unset explanation stay, and just the
  // upper bound is taken over.
  EXPECT_EQ(t.at("th-Subst-s")->from(), 0.5);
  EXPECT_EQ(t.at("th-Subst-s")->to(), 0.9);
  EXPECT_EQ(t.at("th-Subst-s")->explanation(), "「T」の発音が、日本語の「サ行」の発音になっています。");
  // An entry with an empty id is left out.
  EXPECT_FALSE(t.count(""));

  // A merged type takes part in evaluation at once.
  auto errors = ErrorTracer::evaluate(section("test-merge-new", "1-2", "0", "0", "50"));
  ASSERT_TRUE(errors);
  ASSERT_EQ(errors->size(), 1u);
  EXPECT_EQ((*errors)[0].explanation(), "new");
  EXPECT_DOUBLE_EQ((*errors)[0].evaluation(), 0.504950495);  // (50 + 1) / 101
}
