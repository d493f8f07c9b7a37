#pragma once
// Reads the recognition reply grammar into an Utterance, and the two definition files
// (teacher utterances, error types).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/sonarik/errortracer/ErrorTracer_ErrorType.h"
#include "speech/sonarik/result/Utterance.h"

namespace lexoria::sonarik {

class TeacherUteranceData;
using TeacherUteranceList = std::vector<std::shared_ptr<TeacherUteranceData>>;

class RecognizeResultParser {
public:
  static constexpr const char* KAIGYOU_CODE = "\n";
  // Separates the pieces of the status line and the error-tracer section.
  static constexpr char SECTION_SEPARATOR = '\x04';

  // Lines and sections are made only from a non-empty text.
  explicit RecognizeResultParser(std::string_view text = {});

  void prosodyMode(bool enabled) { prosodyMode_ = enabled; }
  const std::vector<std::string>& Results() const { return results_; }

  // None when the lines do not follow the reply grammar.
  std::shared_ptr<Utterance> parseUtterance(const std::vector<std::string>& lines) const;

  std::optional<TeacherUteranceList> teacherDataParase(std::string_view text) const;
  std::optional<ErrorTypeMap> errorTracerDataParase(std::string_view text) const;

private:
  std::optional<SyllableList> parseSyllables(std::string_view list) const;
  std::optional<std::vector<Token>> parseTokens(std::string_view line, const SyllableList* syllables) const;

  bool prosodyMode_ = false;
  std::vector<std::string> results_;
  std::vector<std::string> sections_;
};

}  // namespace lexoria::sonarik
