#pragma once
// The member summary of the regular course and the records it shares with the short-term
// summary and the notice list. Lists keep the reply's order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

struct Month {
  std::uint32_t monthId = 0;  // calendar month 1 to 12
  std::string theme;
  std::string themeDetail;
};

struct Year {
  std::uint32_t year = 0;
  std::vector<Month> month;
};

struct Course {
  std::uint32_t courseId = 0;
  std::vector<Year> year;
};

// One confidence band; a NaN bound contains nothing.
struct SM_Range {
  std::uint32_t grade = 0;
  double lower = 0;
  double upper = 0;
};

struct Confidence {
  std::uint32_t courseId = 0;
  std::vector<SM_Range> rangeList;
};

// A praise message. `imageId` is server text that the home turns into a download name.
struct Homehage {
  std::uint32_t homehageId = 0;
  std::string imageId;
  std::uint32_t displayOrder = 0;
};

// A notice. Texts the reply never filled stay without text (distinct from empty). `noticeUrl`
// and `imgUrl` are server text that the notice screens check before opening or loading them.
struct Notice {
  std::uint32_t noticeId = 0;
  std::optional<std::string> noticeMessage;
  std::optional<std::string> linkText;
  std::optional<std::string> noticeUrl;
  std::uint32_t displayOrder = 0;
  std::optional<std::string> broadCastStartTime;  // notice list only
  std::optional<std::string> title;               // notice list only
  std::uint32_t readFlg = 0;                      // notice list only
  std::optional<std::string> imgUrl;
};

struct Contract {
  std::vector<Course> course;
  std::uint32_t currentCourseId = 0;
  std::uint32_t latestYear = 0;
  std::uint32_t latestMonthId = 0;
  std::uint32_t paidContractInfo = 0;
  std::uint32_t usageLimitFlg = 0;
  std::string latestTitle;
  std::string latestBroadCastStartTime;
  std::uint32_t targetLevel = 0;
  std::vector<Homehage> homehageList;
  std::vector<Notice> noticeList;
};

struct Summary {
  Contract contract;
  std::string nickName;
  std::vector<Confidence> confidence;
  std::uint32_t selectVocabularyLevel = 0;
  std::uint32_t selectGrammarLevel = 0;
};

}  // namespace lexoria
