#pragma once
// How a writing question's answer is read and judged: the answer list, loose equality of its
// entries and the result each way of ending a question records.
#include <optional>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerResult.h"
#include "platform/core/Value.h"

namespace lexoria {

class WritingAnswers {
public:
  // Kinds of `choicesType.WR`.
  static constexpr int CHOICE = 1, ORDER = 2, TYPING = 3, DESCRIPTION = 4, FULL_PICTURE = 5, COMMENTARY = 6;
  static bool isPage(int kind) { return kind >= DESCRIPTION && kind <= COMMENTARY; }

  // A list unchanged; a text split at commas into numbers ("1,3" gives 1 and 3); anything else a
  // list of that one value.
  static platform::Array normalize(const platform::Value& answer);
  // A number equals a text that reads as that number.
  static bool looseEquals(const platform::Value& a, const platform::Value& b);
  // Entry by entry; lists of other lengths raise the document error.
  static bool isAnswersMatchedForOrder(const platform::Array& answers, const platform::Array& answered);

  struct Outcome {
    QuestionResult result = QuestionResult::None;
    std::optional<int> selectedOption;
  };
  // The result of a question that ended with `answered` (none for the last typed letter and for
  // a page's OK) or by time-out / give-up.
  static Outcome judge(int kind, const platform::Array& answers, const platform::Array* answered, bool timedOut);

  // The token texts of a typing sentence, each "%ITEM%" token replaced by the part of the English
  // sentence that stands where the token stands (up to the text of the next token); a token the
  // sentence does not explain stays as it is.
  static constexpr const char* ITEM = "%ITEM%";
  static std::vector<std::string> typingTokens(const std::vector<std::string>& tokens, const std::string& enText);

  static constexpr const char* UNMATCHED = "number of answers and choices are unmatched in data.json.";
};

}  // namespace lexoria
