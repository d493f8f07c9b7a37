#pragma once
// One teacher utterance: its id and the stored recognition reply of the teacher's voice,
// parsed on first use into syllables and the vowel-and-score string sent with prosody requests.
#include <memory>
#include <optional>
#include <string>

#include "speech/sonarik/result/Utterance.h"

namespace lexoria::sonarik {

class TeacherUteranceData {
public:
  const std::string& teacherSpeechId() const { return teacherSpeechId_; }
  void teacherSpeechId(std::string id) { teacherSpeechId_ = std::move(id); }
  void resultDataString(std::string text) { resultDataString_ = std::move(text); }

  // None until a parse succeeded.
  const std::optional<SyllableList>& syllables() const;
  const std::string& simpleTeacherProsodyDataString() const { return simpleTeacherProsodyDataString_; }

  // Parses the stored reply with prosody; false (and nothing stored) when it cannot be read.
  bool parseExecute();

private:
  std::string teacherSpeechId_;
  std::string resultDataString_;
  std::shared_ptr<Utterance> utterance_;
  std::string simpleTeacherProsodyDataString_;
};

}  // namespace lexoria::sonarik
