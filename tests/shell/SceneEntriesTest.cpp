/*
 * Checks how door and lesson entries are read from and written to the keyed values that scenes
 * hand to each other. DoorEntry::from is fed loosely typed input, while a LessonEntry goes through
 * toValue and from before backToDoor makes the door entry. Comparing whole JSON strings makes a
 * missing, extra or reordered key fail too.
 */
#include "shell/SceneEntries.h"

#include <gtest/gtest.h>

#include "platform/data/Json.h"

namespace lexoria {
namespace {

using platform::Value;

TEST(SceneEntries, ADoorEntryReadsTheKeysTheScenesCarry) {
  // The key is lessonFinishd although the field is lessonFinished; the JSON expected in the next
  // test has the same spelling, so reader and writer must agree on it.
  const DoorEntry e = DoorEntry::from(Value::object({{"lessonKind", 10},
                                                     {"selectLevel", "3"},
                                                     {"selectedStage", 4},
                                                     {"monthId", -1},
                                                     {"lessonCanceled", true},
                                                     {"lessonFinishd", true}}));
  EXPECT_EQ(e.lessonKind, 10u);
  EXPECT_EQ(e.selectLevel, 3u) << "a number written as text counts";
  EXPECT_EQ(e.selectedStage, 4u);
  EXPECT_FALSE(e.monthId) << "a negative month is left out";
  EXPECT_TRUE(e.lessonCanceled);
  EXPECT_TRUE(e.lessonFinished);
  EXPECT_EQ(DoorEntry::from(Value::object()).lessonKind, 6u) << "no kind is listening's";
}

TEST(SceneEntries, ALessonEndsAtItsDoorWithItsKindLevelStageAndOnTheShortTermCourseItsMonth) {
  LessonEntry lesson;
  lesson.lessonData = "R201604LRLA03";
  lesson.lessonKind = 6;
  lesson.selectLevel = 2;
  lesson.selectedStage = 4;
  lesson.monthId = 201604;
  // With these flags the month 201604 is dropped on the way back; the last check flips all three
  // and the month stays.
  const Value back = LessonEntry::from(lesson.toValue()).backToDoor(false, true, false).toValue();
  EXPECT_EQ(platform::toJson(back),
            R"({"lessonKind":6,"selectLevel":2,"selectedStage":4,"lessonCanceled":true,"lessonFinishd":false})");
  EXPECT_EQ(LessonEntry::from(lesson.toValue()).backToDoor(true, false, true).monthId, 201604u);
}

TEST(SceneEntries, ALessonEntryWritesOnlyWhatItHas) {
  LessonEntry e;
  e.lessonData = "R201604WRWA01";
  e.lessonKind = 9;
  e.courseId = 3;
  e.year = 1;
  e.monthId = 5;
  // The level and stage were never set, so they give no key at all, not a null or a zero.
  EXPECT_EQ(platform::toJson(e.toValue()),
            R"({"lessonData":"R201604WRWA01","lessonKind":9,"courseId":3,"year":1,"monthId":5})");
}

}  // namespace
}  // namespace lexoria
