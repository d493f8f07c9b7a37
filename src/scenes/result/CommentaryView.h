#pragma once
// The explanation of one question, as the result board's popup shows it: its picture, a seek
// bar over its voice, and the question, explanation and script texts, each under its label, in
// one column.
#include <functional>
#include <memory>

#include "content/sound/SeekableSpeechPlayer.h"
#include "control/SeekBarControl.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class CommentaryView : public platform::Sprite {
public:
  static constexpr double WIDTH_VIEW = 1760;
  static constexpr double SPACING_CONTENT = 40;
  static constexpr double SPACING_LABEL = 12;
  static constexpr double MARGIN_TEXT_HORIZONTAL = 36;
  static constexpr double MARGIN_TEXT_VERTICAL = 28;

  // Made through create(), which builds the view once constructed.
  static std::shared_ptr<CommentaryView> create(const platform::Value& commentary, platform::JugglerPtr scheduler,
                                                std::function<void()> onSeekStart = {},
                                                std::function<void()> onSeekEnd = {});
  CommentaryView(platform::JugglerPtr scheduler, std::function<void()> onSeekStart, std::function<void()> onSeekEnd);
  ~CommentaryView() override;

  // The height of the built column.
  double viewHeight() const { return height_; }
  const std::shared_ptr<SeekableSpeechPlayer>& seekablePlayer() const { return seekablePlayer_; }
  const std::shared_ptr<SeekBarControl>& seekBar() const { return seekBar_; }
  // The labels drawn, top to bottom (for tests).
  const std::vector<std::string>& labels() const { return labels_; }

  void dispose() override;

private:
  void build(const platform::Value& commentary);
  double addText(const char* label, const std::string& text, double offset);

  platform::JugglerPtr juggler_;
  std::function<void()> onSeekStart_, onSeekEnd_;
  std::shared_ptr<SeekableSpeechPlayer> seekablePlayer_;
  std::shared_ptr<SeekBarControl> seekBar_;
  std::vector<std::string> labels_;
  double height_ = 0;
};

using CommentaryViewPtr = std::shared_ptr<CommentaryView>;

}  // namespace lexoria
