#pragma once
// A lesson result as posted to the member server. Times are whole numbers in the filler's unit.
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

struct PL_Item {
  std::string id;    // lesson id + three-digit serial
  std::string type;  // not sent
  std::uint32_t cleared = 0;
  std::int32_t score = -1;  // not sent
  std::uint32_t choiceAnswer = 0;
  std::uint32_t responseTime = 0;
  double confidence = -1;  // -1: none recorded
  std::uint32_t speachNum = 0;
  std::uint32_t partType = 0;  // sent by the short-term post only
};

struct PL_Lesson {
  std::string id;
  std::uint32_t clearState = 0;
  std::uint32_t score = 0;  // not sent
  std::uint32_t time = 0;
  std::uint32_t answerNum = 0;
  std::int32_t talkNum = -1;  // -1: not counted, left out
  std::uint32_t questionNum = 0;
  std::vector<PL_Item> item;
};

struct PL_Content {
  std::string type;  // the `initial`
  std::vector<PL_Lesson> lesson;
};

struct LessonInfo {
  std::vector<PL_Content> content;
};

}  // namespace lexoria
