// Lesson and test ids: parsing, names, encoding, error texts, content paths and the resolution
// of the "%" and "%%" forms that lesson documents use; the documents' sub-type letters.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lesson/LessonID.h"
#include "lesson/constant/SubType.h"

using lexoria::LessonID;
using lexoria::SubType;

// A lesson id has 13 characters: a course letter, a four-digit year, a two-digit month, a type, a
// sub-type and a two-digit lesson number. "R201604LRLA03" splits into R, 2016, 04, LR, LA and 03.
// The content folder is built from these parts, while testId() drops the last two and writes the
// month as 00, giving "R201600LR".
TEST(LessonIdTest, ValidIdsGiveTheirPartsNamesAndPaths) {
  struct Case {
    const char* text;
    const char* course;
    int year, month;
    const char* type;
    const char* subtypecode;
    const char* subtype;
    int number;
    const char* path;
    const char* common;
    const char* testId;
  };
  const Case cases[] = {
      {"R201604LRLA03", "rookie", 2016, 4, "ListeningAndReading", "LA", "LISTENING_5IMAGES", 3,
       "contents_LR/201604/rookie/lesson_03", "contents_LR/common", "R201600LR"},
      {"P201612RPZA01", "primary", 2016, 12, "Roleplay", "ZA", "MODELEDSENTENCES", 1,
       "contents_RP/201612/primary/lesson_01", "contents_RP/common", "P201600RP"},
      // Month 13 is accepted and kept.
      {"B202013SBSB99", "advanced2", 2020, 13, "Response", "SB", "SUBTYPE_RESPONSE_SB", 99,
       "contents_SB/202013/advanced2/lesson_99", "contents_SB/common", "B202000SB"},
      // Test ids: sub-type LISTENINGTEST, lesson 0; the folder keeps the month, testId writes 00.
      {"R201600AC", "rookie", 2016, 0, "ListeningTest", "LISTENINGTEST", "", 0,
       "contents_AC/201600/rookie/lesson_00", "contents_AC/common", "R201600AC"},
      {"J201604AC", "intermediate2", 2016, 4, "ListeningTest", "LISTENINGTEST", "", 0,
       "contents_AC/201604/intermediate2/lesson_00", "contents_AC/common", "J201600AC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LessonID id(c.text);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id.course(), c.course);
    EXPECT_EQ(id.coursecode(), std::string(1, c.text[0]));
    EXPECT_EQ(id.year(), c.year);
    EXPECT_EQ(id.month(), c.month);
    EXPECT_EQ(id.type(), c.type);
    EXPECT_EQ(id.subtypecode(), c.subtypecode);
    EXPECT_EQ(id.subtype(), c.subtype);
    EXPECT_EQ(id.lessonNumber(), c.number);
    EXPECT_EQ(id.path(), c.path);
    EXPECT_EQ(id.pathToJSON(), std::string(c.path) + "/data.json");
    EXPECT_EQ(id.pathToCommon(), c.common);
    EXPECT_EQ(id.testId(), c.testId);
    // Only the 13-character ids are compared with string(); the 9-character test ids are checked
    // through their parts and paths alone.
    if (std::string(c.text).size() == 13) {
      EXPECT_EQ(id.string(), c.text);
    }
  }
}

// All of these have an accepted length, so it is their content that is refused. The message tells
// the stages apart: a character of the wrong kind in a position reports the whole id, whereas a
// well-formed but unknown code reports just that code. '/' is the character directly before '0' in
// ASCII, so "R20160/LRLA03" probes the lower edge of the digit check.
TEST(LessonIdTest, RefusedIdsRaiseTheirMessageAndNeverParse) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"X201604LRLA03", "Invalid Course Code in Lesson ID: X"},
      {"R201604ZZLA03", "Invalid Type Code in Lesson ID: ZZ"},
      {"R201604LRZZ03", "Invalid Subtype Code in Lesson ID: ZZ"},
      {"r201604LRLA03", "Invalid Lesson ID: r201604LRLA03"},
      {"R2016O4LRLA03", "Invalid Lesson ID: R2016O4LRLA03"},
      {"R20160/LRLA03", "Invalid Lesson ID: R20160/LRLA03"},
      {"X201600AC", "Invalid Course Code in Lesson ID: X"},
      {"R201600ZZ", "Invalid Type Code in Lesson ID: ZZ"},
      {"R2016..AC", "Invalid Lesson ID: R2016..AC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LessonID id(c.text);
      ADD_FAILURE() << "no error";
    } catch (const LessonID::Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // tryParse reports the same refusal through its result, without letting the exception out.
    EXPECT_FALSE(LessonID::tryParse(c.text));
  }
  // A failed parse leaves a parsed identifier as it was.
  LessonID id("R201604LRLA03");
  // The sub-type is the bad part here, with a valid course, year, month and type before it.
  // Assigning parts as they are read would therefore leave a mixture behind.
  EXPECT_THROW(id.string("R201604LRZZ03"), LessonID::Error);
  EXPECT_EQ(id.string(), "R201604LRLA03");
}

// A length other than 9 or 13 is no error for the constructor: these texts have 0, 12, 14 and 12
// characters and yield an empty identifier. Callers must test isEmpty(), because no exception
// tells them.
TEST(LessonIdTest, OtherLengthsGiveAnEmptyIdentifierWithoutPaths) {
  for (const char* text : {"", "R201604LRLA0", "R201604LRLA033", "../../../etc"}) {
    SCOPED_TRACE(text);
    LessonID id(text);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(id.path(), "");
    EXPECT_EQ(id.pathToJSON(), "");
    EXPECT_EQ(id.pathToCommon(), "");
    EXPECT_EQ(id.string(), "");
    EXPECT_EQ(id.coursecode(), "");
    EXPECT_EQ(id.year(), 0);
    EXPECT_FALSE(LessonID::tryParse(text));
    // Without a parsed lesson there is no folder for "%" to stand for, so resolution gives no path
    // at all.
    EXPECT_FALSE(id.resolveContentPath("%/images/a.png"));
  }
}

// "%" stands for the lesson's own folder and "%%" for the common folder of its type; a relative
// path without a prefix passes through unchanged. Any ".." here is refused, even in
// "%%/../lesson_03/data.json", which would still end below contents_LR.
TEST(LessonIdTest, DocumentPathsResolveInsideTheLessonOrTypeFolder) {
  const LessonID id("R201604LRLA03");
  struct Case {
    const char* text;
    std::optional<std::string> resolved;
  };
  const Case cases[] = {
      {"%/images/s1.png", "contents_LR/201604/rookie/lesson_03/images/s1.png"},
      {"%%/images/s1.png", "contents_LR/common/images/s1.png"},
      {"images/s1.png", "images/s1.png"},
      {"sounds/common/se_tapped.mp3", "sounds/common/se_tapped.mp3"},
      {"%/../../../../../etc/passwd", std::nullopt},
      {"%%/../lesson_03/data.json", std::nullopt},
      {"../secret.png", std::nullopt},
      {"/etc/passwd", std::nullopt},
      // No separator is inserted: the text after the prefix is appended as it stands.
      {"%images/x.png", "contents_LR/201604/rookie/lesson_03images/x.png"},
      {"%/a\\b.png", std::nullopt},
      {"%//a.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is between optionals, so a refused path has to be nullopt; an empty string
    // would fail.
    EXPECT_EQ(id.resolveContentPath(c.text), c.resolved);
  }
}

// Each row is checked in both directions, so a new sub-type needs its letters in subTypeOf and
// lettersOf alike. The reading letters end at RC while the writing letters run to WF, which is why
// "RD" is among the unknown ones.
TEST(LessonIdTest, SubTypeLettersReadBothWays) {
  struct Case {
    const char* letters;
    SubType subType;
  };
  const Case rows[] = {
      {"WA", SubType::WRITING_WA}, {"WB", SubType::WRITING_WB}, {"WC", SubType::WRITING_WC},
      {"WD", SubType::WRITING_WD}, {"WE", SubType::WRITING_WE}, {"WF", SubType::WRITING_WF},
      {"RA", SubType::READING_RA}, {"RB", SubType::READING_RB}, {"RC", SubType::READING_RC},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(lexoria::subTypeOf(c.letters), c.subType);
    EXPECT_EQ(lexoria::lettersOf(c.subType), c.letters);
  }
  // Only the exact letters name a row: no case folding, no trimming, no id sub-type code.
  for (const char* other : {"", "ra", " RA", "RA ", "RD", "WG", "RERA", "LA"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(lexoria::subTypeOf(other), SubType::Unknown);
  }
  EXPECT_EQ(lexoria::lettersOf(SubType::Unknown), "");
}
