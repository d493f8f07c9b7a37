#pragma once
// What a player records per answered question and concludes for the whole lesson. Both travel
// as these values; only the records posted to the member server carry them, as the numbers of
// the player's API_VALUE_FOR_* tables. The names are the values' own texts, for traces and tests.
#include <iosfwd>
#include <string_view>

namespace lexoria {

enum class QuestionResult { Incorrect, Correct, None };
enum class TotalResult { Incorrect, Cleared, Perfect, TryAgain };

// "RESULT_CORRECT", "TOTALRESULT_CLEARED", …
std::string_view nameOf(QuestionResult result);
std::string_view nameOf(TotalResult result);
std::ostream& operator<<(std::ostream& out, QuestionResult result);
std::ostream& operator<<(std::ostream& out, TotalResult result);

}  // namespace lexoria
