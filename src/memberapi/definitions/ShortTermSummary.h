#pragma once
// The member summary of the short-term course. Its contract part carries only the latest issue,
// the member flags and the latest notice line; notices and praise messages are held here.
#include <cstdint>
#include <string>
#include <vector>

#include "memberapi/definitions/Summary.h"

namespace lexoria {

struct ST_ContentType {
  std::uint32_t lessonKindId = 0;
  std::uint32_t contentProgressLesson = 0;  // percent
};

struct ShortTermSummary {
  Contract contract;
  std::vector<Confidence> confidence;
  std::uint32_t selectVocabularyLevel = 0;
  std::uint32_t selectGrammarLevel = 0;
  std::uint32_t targetLevel = 0;
  std::uint32_t learningModeId = 0;
  std::uint32_t daysLeftDate = 0;
  std::uint32_t totalStamp = 0;
  std::uint32_t totalLevel = 0;
  std::vector<ST_ContentType> contentType;
  std::vector<Homehage> homehageList;
  std::vector<Notice> noticeList;
  std::string lessonPaceMsg;  // two display lines joined by "*" or "#"
};

}  // namespace lexoria
