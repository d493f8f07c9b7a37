/*
 * Reads an answer into a list, compares it loosely with the expected list and turns the way a
 * question ended into the outcome to record. judge picks the comparison by the question's kind and
 * leaves ordered lists to isAnswersMatchedForOrder; both compare through looseEquals, which reads
 * numbers out of text with readNumber. typingTokens stands apart from judging: it cuts the words
 * for the blanks of a typing sentence out of the English text. Nothing is kept between calls.
 */
#include "scenes/writing/WritingAnswers.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {
// The number a text reads as, or NaN.
double readNumber(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\n\r");
  // Text made of blanks alone reads as 0, while text without a character gives NaN, which equals
  // no number.
  if (b == std::string::npos) return s.empty() ? NAN : 0;
  const char* start = s.c_str() + b;
  char* end = nullptr;
  double v = std::strtod(start, &end);
  if (end == start) return NAN;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  return *end ? NAN : v;
}
}  // namespace

Array WritingAnswers::normalize(const Value& answer) {
  if (answer.isArray()) return answer.arr();
  if (answer.isString()) {
    Array out;
    const std::string& s = answer.asString();
    std::size_t from = 0;
    while (true) {
      std::size_t comma = s.find(',', from);
      // An empty piece gives NaN, so "1,,3" still makes three entries and the 3 keeps its place.
      out.push_back(readNumber(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    return out;
  }
  return Array{answer};
}

bool WritingAnswers::looseEquals(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
  if (a.isNumber() && b.isString()) return a.asNumber() == readNumber(b.asString());
  if (a.isString() && b.isNumber()) return readNumber(a.asString()) == b.asNumber();
  return a == b;
}

bool WritingAnswers::isAnswersMatchedForOrder(const Array& answers, const Array& answered) {
  // judge does not catch this, so an ORDER question answered with the wrong number of entries ends
  // in an exception, not in an incorrect result.
  if (answers.size() != answered.size()) throw std::runtime_error(UNMATCHED);
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (!looseEquals(answered[i], answers[i])) return false;
  return true;
}

WritingAnswers::Outcome WritingAnswers::judge(int kind, const Array& answers, const Array* answered, bool timedOut) {
  if (isPage(kind)) return {LessonDataPlayer::RESULT_NONE, std::nullopt};
  bool correct = false;
  if (!timedOut) {
    if (kind == CHOICE) correct = answered && !answered->empty() && !answers.empty() && looseEquals(answers[0], (*answered)[0]);
    else if (kind == ORDER) correct = answered && isAnswersMatchedForOrder(answers, *answered);
    else if (kind == TYPING) correct = true;
  }
  Outcome o{correct ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT, std::nullopt};
  if (!timedOut && answered && !answered->empty() && (*answered)[0].isNumber())
    o.selectedOption = static_cast<int>((*answered)[0].asNumber());
  return o;
}

}  // namespace lexoria

namespace lexoria {

std::vector<std::string> WritingAnswers::typingTokens(const std::vector<std::string>& tokens, const std::string& enText) {
  std::vector<std::string> out = tokens;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "\n") {
      // A line break stands for the blanks between the lines, or for nothing.
      while (pos < enText.size() && enText[pos] == ' ') ++pos;
      continue;
    }
    if (t != ITEM) {
      if (enText.compare(pos, t.size(), t) != 0) return out;  // the sentence does not follow the tokens
      pos += t.size();
      continue;
    }
    std::size_t end = enText.size();
    for (std::size_t j = i + 1; j < tokens.size(); ++j) {
      if (tokens[j] == ITEM || tokens[j] == "\n" || tokens[j].empty()) continue;
      end = enText.find(tokens[j], pos);
      break;
    }
    // Of two items with no text between them the first takes the whole stretch; the second finds
    // nothing left and stays as it is.
    if (end == std::string::npos || end == pos) return out;
    out[i] = enText.substr(pos, end - pos);
    pos = end;
  }
  return out;
}

}  // namespace lexoria
