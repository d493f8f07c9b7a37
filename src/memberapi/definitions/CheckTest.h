#pragma once
// A check-test result as posted to the member server.
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

struct PC_Item {
  std::string questionId;  // test id + three-digit serial
  std::uint32_t cleared = 0;
  std::uint32_t partId = 0;
  std::int32_t score = -1;  // -1: never scored
  std::uint32_t choiceAnswer = 0;
  std::uint32_t responseTime = 0;
};

struct PC_Content {
  std::string testId;
  std::uint32_t score = 0;
  std::uint32_t clearState = 0;
  std::uint32_t time = 0;
  std::uint32_t questionNum = 0;
  std::uint32_t itemNum = 0;  // stored, sent as it is
  std::uint32_t answerNum = 0;
  std::vector<PC_Item> item;
};

struct CheckTest {
  std::vector<PC_Content> content;
};

}  // namespace lexoria
