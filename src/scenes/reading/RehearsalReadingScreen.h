#pragma once
// The reading lesson's rehearsal: one card with the English and Japanese line, the approximate
// word count, the reading speed with its five-step level, and the lesson's question format.
#include <string>

#include "lesson/constant/SubType.h"
#include "scenes/rehearsal/RehearsalScreen.h"

namespace lexoria {

class RehearsalReadingScreen : public RehearsalScreen {
public:
  static constexpr double BACK_FRAME_WIDTH = 1950;
  static constexpr const char* FORMAT_NUMBER_OF_WORDS = "約{0}語";
  static constexpr const char* FORMAT_READING_SPEED = "{0}語/分";
  static constexpr int MAX_SPEED_LEVEL = 5;

  explicit RehearsalReadingScreen(platform::JugglerPtr scheduler = nullptr);

  // Call before setContents.
  void setQuestionFormat(SubType subType);
  const std::string& questionFormat() const { return questionFormat_; }
  static std::string questionFormatOf(SubType subType);
  // "{0}" replaced by the value's text (a whole number without decimals).
  static std::string format(const char* pattern, const platform::Value& value);

protected:
  double drawPhrase(const platform::Value& phrase, platform::DisplayObjectContainer& container, double offset) override;

private:
  void setTextInFrame(const std::string& text, platform::DisplayObjectContainer& container,
                      const platform::DisplayObject& frame);
  void setSpeedLevel(int level, platform::DisplayObjectContainer& container, const platform::DisplayObject& frame);

  std::string questionFormat_;
};

}  // namespace lexoria
