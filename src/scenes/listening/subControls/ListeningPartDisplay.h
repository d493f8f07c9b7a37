#pragma once
// The upper panel of the listening scenes: the part's label and directive on a grey bar, and the
// part's content under it (a long text in a scroll field, a picture, a replay button for the
// part's sound, or a picture with the button beside it). It does not play the part's sound by
// itself; it calls its scene back 1 s after the part has appeared.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "control/ScrollField.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ListeningPartDisplay : public platform::Sprite, public OwnedCallbacks<ListeningPartDisplay> {
public:
  static constexpr std::uint32_t DEFAULT_COLOR = 0xFFD441;
  static constexpr double timeToTransition = 0.2;
  static constexpr double partContentsWidth = 2208;
  static constexpr double partContentsHeight = 370;
  static constexpr double longTextTopBottomMargin = 36;
  static constexpr double BAR_HEIGHT = 75;
  static constexpr double LABEL_WIDTH = 170;
  static constexpr const char* PRACTICE_PREFIX = "【練習問題】";

  // Made through create(), which builds the panel's plan once constructed.
  static std::shared_ptr<ListeningPartDisplay> create(platform::JugglerPtr scheduler,
                                                      std::uint32_t accentColor = DEFAULT_COLOR);
  ListeningPartDisplay(platform::JugglerPtr scheduler, std::uint32_t accentColor);
  ~ListeningPartDisplay() override;

  void performPart(std::int32_t partNo, const std::string& directiveText, const std::optional<std::string>& text,
                   const std::optional<std::string>& soundFile, const std::optional<std::string>& imageFile,
                   std::function<void()> onCompleted, const std::optional<std::string>& partName = std::nullopt,
                   bool isActual = true);
  void clear(std::function<void()> onComplete);

  // The label and directive texts a part gets (also used by the tests).
  static std::string labelText(std::int32_t partNo, const std::optional<std::string>& partName);
  static std::string directiveFor(const std::string& directiveText, bool isActual);
  // Where the replay button stands beside a picture of the given scaled width.
  static double replayButtonX(double scaledPictureWidth, double buttonWidth);

  bool somethingDisplayed() const { return somethingDisplayed_; }
  const std::optional<std::string>& soundForReplayButton() const { return soundForReplayButton_; }

  platform::TextFieldPtr partNoTextField;
  platform::TextFieldPtr directiveTextField;
  std::shared_ptr<platform::Sprite> partMain;
  std::shared_ptr<platform::Sprite> imageSprite;
  std::shared_ptr<ScrollField> textScrollField;
  ActivatableButtonPtr soundButton;

  void dispose() override;

private:
  void init();
  void show(std::int32_t partNo, const std::string& directiveText, const std::optional<std::string>& text,
            const std::optional<std::string>& soundFile, const std::optional<std::string>& imageFile,
            std::function<void()> onCompleted, const std::optional<std::string>& partName, bool isActual);
  void replayButtonPushed();

  platform::JugglerPtr juggler_;
  std::uint32_t accentColor_;
  std::unique_ptr<StageCarpenter> carpenter_;
  bool somethingDisplayed_ = false;
  std::optional<std::string> soundForReplayButton_;
  std::uint64_t generation_ = 0;  // a newer show or clear cancels the older one's callbacks
};

using ListeningPartDisplayPtr = std::shared_ptr<ListeningPartDisplay>;

}  // namespace lexoria
