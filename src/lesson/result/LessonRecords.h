#pragma once
// The lesson and check-test records the data players fill for the member server's lesson and
// check-test posts. Field names, types and defaults are those of the posted records; the player
// code names them only through this header.
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria::lessonrecords {

struct PL_Item {
  std::string id;
  std::string type;
  std::uint32_t cleared = 0;
  std::int32_t score = -1;
  std::uint32_t choiceAnswer = 0;
  std::uint32_t responseTime = 0;
  double confidence = -1;
  std::uint32_t speachNum = 0;
  std::uint32_t partType = 0;
};

struct PL_Lesson {
  std::string id;
  std::uint32_t clearState = 0;
  std::uint32_t score = 0;
  std::uint32_t time = 0;
  std::uint32_t answerNum = 0;
  std::int32_t talkNum = -1;
  std::uint32_t questionNum = 0;
  std::vector<PL_Item> item;
};

struct PL_Content {
  std::string type;
  std::vector<PL_Lesson> lesson;
};

struct LessonInfo {
  std::vector<PL_Content> content;
};

struct PC_Item {
  std::string questionId;
  std::uint32_t cleared = 0;
  std::uint32_t partId = 0;
  std::int32_t score = -1;
  std::uint32_t choiceAnswer = 0;
  std::uint32_t responseTime = 0;
};

struct PC_Content {
  std::string testId;
  std::uint32_t score = 0;
  std::uint32_t clearState = 0;
  std::uint32_t time = 0;
  std::uint32_t questionNum = 0;
  std::uint32_t itemNum = 0;
  std::uint32_t answerNum = 0;
  std::vector<PC_Item> item;
};

struct CheckTest {
  std::vector<PC_Content> content;
};

}  // namespace lexoria::lessonrecords
