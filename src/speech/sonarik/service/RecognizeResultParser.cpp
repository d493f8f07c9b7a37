/*
 * Turns reply text and definition files into typed objects, giving up on the whole input when a
 * required piece is missing or malformed. The constructor cuts the text into lines and,
 * separately, into sections; parseUtterance takes its lines from the caller but the error-tracer
 * section from the stored ones. Syllables are parsed before tokens, because each token collects
 * the syllables that lie within its time span. The two definition readers use neither lines nor
 * sections.
 */
#include "speech/sonarik/service/RecognizeResultParser.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Xml.h"
#include "speech/sonarik/errortracer/ErrorTracer.h"
#include "speech/sonarik/service/TeacherUteranceData.h"
#include "speech/sonarik/util/NumberText.h"

namespace lexoria::sonarik {

namespace {

// The pieces as owned strings: the parser keeps them beyond the reply text.
std::vector<std::string> splitText(std::string_view text, char sep) {
  const auto pieces = splitAt(text, sep);
  return {pieces.begin(), pieces.end()};
}

}  // namespace

RecognizeResultParser::RecognizeResultParser(std::string_view text) {
  if (text.empty()) return;
  results_ = splitText(text, '\n');
  // Sections are cut from the whole text, not from one line, so a section can run across line
  // ends.
  sections_ = splitText(text, SECTION_SEPARATOR);
}

std::shared_ptr<Utterance> RecognizeResultParser::parseUtterance(const std::vector<std::string>& lines) const {
  auto u = std::make_shared<Utterance>();
  // Six lines are needed, in this order: words, confidence, time span, tags, rule name, and the
  // status line that holds the syllables.
  if (lines.size() < 6) return nullptr;

  auto confidence = readLeadingReal(lines[1]);
  if (!confidence) return nullptr;
  u->confidence(*confidence);

  // The span has the form start-end: "120-980" gives 120 and 980.
  auto span = splitText(lines[2], '-');
  if (span.size() != 2) return nullptr;
  auto start = readLeadingInteger(span[0]);
  auto end = readLeadingInteger(span[1]);
  if (!start || !end) return nullptr;
  u->startTime(*start);
  u->endTime(*end);

  u->tags(splitText(lines[3], '|'));
  u->ruleName(lines[4]);

  std::optional<SyllableList> syllables;
  // prosodyMode must be set before parsing; without it the syllable list is not read and the
  // tokens get no syllables.
  if (prosodyMode_) {
    auto pieces = splitText(lines[5], SECTION_SEPARATOR);
    if (pieces.size() < 3) return nullptr;
    syllables = parseSyllables(pieces[2]);
    if (!syllables) return nullptr;
    u->syllables(syllables);
  }

  // A missing or empty fourth section is accepted and leaves the errors unset, but one that cannot
  // be evaluated rejects the whole utterance.
  if (sections_.size() >= 4 && !sections_[3].empty()) {
    auto errors = ErrorTracer::evaluate(sections_[3]);
    if (!errors) return nullptr;
    u->errorTracer_errors(std::move(errors));
  }

  auto tokens = parseTokens(lines[0], syllables ? &*syllables : nullptr);
  if (!tokens) return nullptr;
  double sum = 0;
  for (const Token& t : *tokens) sum += t.confidence();
  // The mean of the word confidences: 0.8 and 0.6 give 0.7. The test for a zero sum also covers an
  // empty token list, which would otherwise divide by zero.
  u->confidenceByWords(sum == 0 ? 0.0 : sum / static_cast<double>(tokens->size()));
  u->tokens(std::move(tokens));
  return u;
}

std::optional<SyllableList> RecognizeResultParser::parseSyllables(std::string_view list) const {
  auto items = splitText(list, '|');
  if (items.empty()) return std::nullopt;
  SyllableList out;
  out.reserve(items.size());
  for (const std::string& item : items) {
    auto f = splitText(item, ':');
    // Eleven fields are required; a twelfth, the score deviation, is read only if present.
    if (f.size() < 11) return std::nullopt;
    auto s = std::make_shared<Syllable>();
    s->vowel(f[0]);
    s->startTime(toInt32(readWholeNumber(f[1])));
    s->endTime(toInt32(readWholeNumber(f[2])));
    s->vowelStartTime(toInt32(readWholeNumber(f[3])));
    s->vowelEndTime(toInt32(readWholeNumber(f[4])));
    s->vowelPower(toInt32(readWholeNumber(f[5])));
    s->vowelPitch(readWholeNumber(f[6]));
    s->vowelPitchBeginning(readWholeNumber(f[7]));
    s->vowelPitchEnding(readWholeNumber(f[8]));
    s->vowelPitchGradient(readWholeNumber(f[9]));
    s->prosodyScore(readWholeNumber(f[10]));
    if (f.size() >= 12) s->prosodyScoreDeviation(readWholeNumber(f[11]));
    // Pitch change over vowel duration: from 200 to 230 between times 100 and 400 gives 30 / 300 =
    // 0.1. The times are converted before the subtraction, so their difference cannot overflow an
    // integer.
    s->vowelPitchGradientByEndPoints((s->vowelPitchEnding() - s->vowelPitchBeginning()) /
                                     (static_cast<double>(s->vowelEndTime()) - static_cast<double>(s->vowelStartTime())));
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<std::vector<Token>> RecognizeResultParser::parseTokens(std::string_view line,
                                                                     const SyllableList* syllables) const {
  std::vector<Token> tokens;
  std::size_t k = 0;  // the syllable cursor carries over from one word to the next
  for (const std::string& item : splitText(line, '|')) {
    auto f = splitText(item, ':');
    if (f.size() < 4) return std::nullopt;
    Token t;
    t.written(f[0]);
    auto confidence = readLeadingReal(f[1]);
    auto start = readLeadingInteger(f[2]);
    auto end = readLeadingInteger(f[3]);
    if (!confidence || !start || !end) return std::nullopt;
    t.confidence(*confidence);
    t.startTime(*start);
    t.endTime(*end);
    if (syllables) {
      SyllableList own;
      while (k < syllables->size()) {
        const auto& s = (*syllables)[k];
        // Only a syllable wholly inside the word is taken. With words 0-100 and 100-200 and
        // syllables 0-50, 50-120 and 120-200, the first word takes the first syllable, the second
        // word takes the last, and the one across the border goes to neither.
        if (t.startTime() <= s->startTime() && t.endTime() >= s->endTime()) {
          own.push_back(s);
          ++k;
        } else if (t.endTime() < s->endTime()) {
          // Going back lets a word that overlaps this one take the same syllable too; both tokens
          // then share one object.
          if (k > 0) --k;  // the next word starts its scan one syllable back
          break;
        } else {
          ++k;
        }
      }
      t.syllables(std::move(own));
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::optional<TeacherUteranceList> RecognizeResultParser::teacherDataParase(std::string_view text) const {
  auto doc = platform::parseXml(text);
  if (!doc) return std::nullopt;
  TeacherUteranceList out;
  for (pugi::xml_node node : doc.root().children("utterance")) {
    std::string id(trimBlanks(node.attribute("id").value()));
    std::string result(trimBlanks(node.child("result").child_value()));
    // One utterance without an id or a result rejects the whole file, so a list is never returned
    // with gaps.
    if (id.empty() || result.empty()) return std::nullopt;
    auto data = std::make_shared<TeacherUteranceData>();
    data->teacherSpeechId(std::move(id));
    data->resultDataString(std::move(result));
    out.push_back(std::move(data));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<ErrorTypeMap> RecognizeResultParser::errorTracerDataParase(std::string_view text) const {
  auto doc = platform::parseXml(text);
  if (!doc) return std::nullopt;
  auto bound = [](const pugi::xml_node& node, const char* name) -> double {
    pugi::xml_node c = node.child(name);
    std::string_view value = c ? trimBlanks(c.child_value()) : std::string_view();
    // An absent or blank bound becomes -1, while text that is not a number becomes NaN, which
    // makes every ordered comparison with it false.
    if (value.empty()) return -1;
    auto n = readLeadingInteger(value);
    return n ? static_cast<double>(*n) : std::nan("");
  };
  ErrorTypeMap out;
  for (pugi::xml_node node : doc.root().children("errortype")) {
    auto type = std::make_shared<ErrorTracer_ErrorType>();
    std::string id(trimBlanks(node.attribute("id").value()));
    type->errorId(id);
    type->from(bound(node, "from"));
    type->to(bound(node, "to"));
    type->explanation(std::string(trimBlanks(node.child("explanation").child_value())));
    // When an id occurs twice, the later entry replaces the earlier one.
    out[id] = std::move(type);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace lexoria::sonarik
