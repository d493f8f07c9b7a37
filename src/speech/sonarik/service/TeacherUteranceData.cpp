/*
 * Parses the stored reply into locals and assigns the members only at the end, so a failed parse
 * leaves an earlier result intact.
 */
#include "speech/sonarik/service/TeacherUteranceData.h"

#include "speech/sonarik/service/RecognizeResultParser.h"
#include "speech/sonarik/util/NumberText.h"

namespace lexoria::sonarik {

const std::optional<SyllableList>& TeacherUteranceData::syllables() const {
  static const std::optional<SyllableList> none;
  return utterance_ ? utterance_->syllables() : none;
}

bool TeacherUteranceData::parseExecute() {
  RecognizeResultParser parser(resultDataString_);
  parser.prosodyMode(true);
  auto utterance = parser.parseUtterance(parser.Results());
  if (!utterance || !utterance->syllables()) return false;
  std::string text;
  // Builds vowel:score pairs joined by bars, for example "a:0.5|i:1".
  for (const auto& s : *utterance->syllables()) {
    text += s->vowel();
    text += ':';
    text += numberToString(s->prosodyScore());
    text += '|';
  }
  // Drops the bar after the last pair; an empty syllable list has none to drop.
  if (!text.empty()) text.pop_back();
  utterance_ = std::move(utterance);
  simpleTeacherProsodyDataString_ = std::move(text);
  return true;
}

}  // namespace lexoria::sonarik
