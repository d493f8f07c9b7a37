#pragma once
// The row of numbered boxes that shows where a speaking task stands: on the task scenes a strip
// of pictures whose highlight stays on the start box while the box of every part reached is
// turned on; on the lesson-wide boards a row of part buttons that move the highlight and report
// the number. The boxes take five highlight widths in all, whatever their count, and the gaps
// share the rest of the limit width.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class PronounceQuestionNumber : public platform::Sprite, public OwnedCallbacks<PronounceQuestionNumber> {
public:
  static constexpr int DEFAULT_MAX_QUESTION_NUM = 5;
  using PushCallback = std::function<void(int number)>;

  // Builds the strip once and highlights the start number. A count of 0 or less builds nothing
  // and opens the error dialog of a number outside the strip.
  void questionLength(int count, const std::string& offPicture, const std::string& onPicture, double limitWidth,
                      bool buttonMode, int startNumber, PushCallback onPush = {}, double forcedWidth = 0,
                      std::uint32_t offColor = 0x99D4FF, std::uint32_t onColor = 0xFFFFFF, double fontSize = 30);
  // Moves the highlight to box k; outside 1..n only the error dialog opens.
  void setBox(int k);
  // Turns box k on for good (image strips); outside 1..n only the error dialog opens.
  void setNowQuesntionNumber(int k);
  void dispose() override;

  int count() const { return static_cast<int>(boxes_.size()); }
  const std::vector<std::shared_ptr<platform::DisplayObject>>& boxes() const { return boxes_; }
  const std::vector<platform::TextFieldPtr>& labels() const { return labels_; }
  const platform::ImagePtr& highlight() const { return highlight_; }
  const platform::TextFieldPtr& currentLabel() const { return currentLabel_; }

private:
  bool inRange(int k) const;
  // A part button's push: the highlight moves to it and the owner hears its number.
  void boxPushed(const platform::Value& number);
  std::uint32_t inkOver(const platform::DisplayObject& box, std::uint32_t wanted) const;
  platform::TextFieldPtr makeLabel(int number, double width, double height, std::uint32_t color) const;

  bool buttonMode_ = false;
  PushCallback onPush_;
  std::uint32_t onColor_ = 0xFFFFFF;
  std::string onPicture_;
  double fontSize_ = 30;
  std::vector<std::shared_ptr<platform::DisplayObject>> boxes_;
  std::vector<platform::TextFieldPtr> labels_;
  platform::ImagePtr highlight_;
  platform::TextFieldPtr currentLabel_;
};

}  // namespace lexoria
