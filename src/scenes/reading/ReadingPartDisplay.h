#pragma once
// The passage side of a reading lesson: the part number and directive band, and the passage in
// the layout of the lesson's sub-type: a wide band ("RA"), a pane under a tab ("RB") or a reduced
// picture that opens enlarged and pannable ("RC"). Delays run on the scene's scheduler; the
// panes' fades on the engine's.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ScrollField.h"
#include "lesson/constant/SubType.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ReadingPartDisplay : public platform::Sprite, public OwnedCallbacks<ReadingPartDisplay> {
public:
  static constexpr double DELAY_AFTER_NOSPEECH = 1;
  static constexpr double TIME_TO_TRANSITION = 0.2;
  static constexpr double LONG_TEXT_MARGIN = 36;
  static constexpr double SCROLL_FIELDA_AREA_WIDTH_A = 2070, SCROLL_FIELDA_AREA_HEIGHT_A = 360;
  static constexpr double SCROLL_FIELDA_AREA_WIDTH_B = 1280, SCROLL_FIELDA_AREA_HEIGHT_B = 908;
  static constexpr double REDUCED_WIDTH = 1400, REDUCED_HEIGHT = 830;
  static constexpr double REDUCED_CENTER_X = 732, REDUCED_CENTER_Y = 650;

  explicit ReadingPartDisplay(platform::JugglerPtr scheduler);

  // Replaces the part shown; `completion` runs 1 s after the passage pane has appeared.
  void performPart(SubType subType, int partNo, const std::string& directiveText,
                   const std::optional<std::string>& passageText, const std::optional<std::string>& picturePath,
                   std::function<void()> completion);
  // The reduced picture's scale: min(1400 / width, 830 / height), sizes cut to whole numbers.
  static double calcImageRatio(const platform::DisplayObject& picture);
  // The scale of the enlarged picture: 2, or twice the reduced scale where that is more.
  static double enlargedScale(double reducedScale);
  static constexpr double ENLARGED_SCALE = 2;

  bool somethingDisplayed() const { return somethingDisplayed_; }
  SubType subType() const { return _subType; }

  platform::TextFieldPtr partNoTextField, directiveTextField, partTitleB;
  std::shared_ptr<platform::Sprite> partMainA, partMainB, partMainC, reductionImageC, enlargementBtnAreaC;
  std::shared_ptr<ScrollField> scrollFieldA, scrollFieldB, enlargementImageC;
  platform::ImagePtr tabBasePartTitleB, tabPartTitleB;
  ActivatableButtonPtr closeBtnC, enlargementBtnC;

private:
  void clear(std::function<void()> completion);
  void enlargementImage();
  void reductionImage();
  void showPane(const std::shared_ptr<platform::Sprite>& pane, std::function<void()> completion);
  void fillScrollField(ScrollField& field, double textWidth, const std::optional<std::string>& text,
                       const std::optional<std::string>& picture);
  static void emptyContent(ScrollField& field);
  std::shared_ptr<platform::Sprite> paneOf(SubType subType) const;

  platform::JugglerPtr scheduler_;
  bool somethingDisplayed_ = false;
  SubType _subType = SubType::Unknown;
};

using ReadingPartDisplayPtr = std::shared_ptr<ReadingPartDisplay>;

}  // namespace lexoria
