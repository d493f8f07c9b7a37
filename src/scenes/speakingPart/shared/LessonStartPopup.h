#pragma once
// The start confirmation over a timed question display: the preparation time and the time limit
// of the coming question, a fixed instruction, and the end and start buttons. It blocks every
// touch beneath it; its owner removes and disposes it after either button.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class LessonStartPopup : public platform::Sprite {
public:
  // A time text that is empty, 0 or not a whole number gives no line.
  LessonStartPopup(const std::string& preTime = "", const std::string& limitTime = "",
                   std::function<void()> onStart = {}, std::function<void()> onCancel = {});
  void dispose() override;

  // The band behind the time lines (null without one) and the instruction band.
  const std::shared_ptr<platform::Quad>& firstTextBg() const { return _firstTextBg; }
  const std::shared_ptr<platform::Quad>& nextTextBg() const { return _nextTextBg; }
  const platform::TextFieldPtr& preTimeText() const { return preTimeText_; }
  const platform::TextFieldPtr& limitTimeText() const { return limitTimeText_; }

  // The leading whole number of a text; 0 when it has none.
  static long wholeNumberOf(const std::string& text);

private:
  std::function<void()> _onStart;
  std::function<void()> _onCancel;
  std::shared_ptr<platform::Quad> _firstTextBg;
  std::shared_ptr<platform::Quad> _nextTextBg;
  platform::TextFieldPtr preTimeText_;
  platform::TextFieldPtr limitTimeText_;
};

}  // namespace lexoria
