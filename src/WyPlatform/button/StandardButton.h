#pragma once
// The text button of the application: a label over a sliced background and a sliced overlay.
// Only the background is tinted: COLOR_RED when highlighted, COLOR_GRAY otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/text/TypeWriter.h"
#include "platform/core/Value.h"

namespace lexoria {

class StandardButton : public ActivatableButton {
public:
  // Dark enough that the white labels read on them (4.5:1 on grey, 3:1 on red, whose labels are
  // large).
  static constexpr std::uint32_t COLOR_GRAY = 0x6E6E6E;
  static constexpr std::uint32_t COLOR_RED = 0xE16B5A;

  // Texture slicing (texture pixels), the smallest size, the label's style and its offset from
  // the centre. Inline, after TypeWriter's styles, so the label styles exist when these are made.
  static inline const platform::Value STYLE_STANDARD{{"texture_background", "common_button_standard_background"},
                                                     {"texture_overlay", "common_button_standard_overlay"},
                                                     {"texture_marginLeft", 40},
                                                     {"texture_marginTop", 40},
                                                     {"texture_bodyWidth", 80},
                                                     {"texture_bodyHeight", 85},
                                                     {"min_width", 512},
                                                     {"min_height", 165},
                                                     {"label_style", TypeWriter::STYLE_STANDARDBUTTON},
                                                     {"label_offset_x", 0},
                                                     {"label_offset_y", -7}};
  static inline const platform::Value STYLE_CIRCLEENDED = typewriter_detail::overlay(
      STYLE_STANDARD, {{"texture_background", "common_button_circleends_background"},
                       {"texture_overlay", "common_button_circleends_overlay"},
                       {"texture_marginLeft", 80},
                       {"texture_marginTop", 0},
                       {"texture_bodyHeight", 142},
                       {"min_width", 594},
                       {"min_height", 142},
                       {"label_style", TypeWriter::STYLE_CIRCLEENDEDBUTTON},
                       {"label_offset_x", 1.5},
                       {"label_offset_y", 4}});
  static inline const platform::Value STYLE_DEBUG = typewriter_detail::overlay(
      STYLE_STANDARD, {{"min_width", 300},
                       {"min_height", 150},
                       {"label_style", TypeWriter::STYLE_DEBUGBUTTON},
                       {"label_offset_x", 1.5},
                       {"label_offset_y", 4}});
  static inline const platform::Value STYLE_APPTOP = typewriter_detail::overlay(
      STYLE_STANDARD, {{"min_width", 300},
                       {"min_height", 150},
                       {"label_style", typewriter_detail::overlay(TypeWriter::STYLE_DEBUGBUTTON, {{"size", 32}})},
                       {"label_offset_x", 0},
                       {"label_offset_y", -7}});

  // `onPush` is called with no arguments on "triggered". Textures come from the asset groups.
  explicit StandardButton(const std::string& text, std::function<void()> onPush = nullptr, bool highLighted = false,
                          const platform::Value& style = STYLE_STANDARD);
  ~StandardButton() override;

  // Stretches the background and the overlay and sizes the button's touch area.
  void setWidth(double w) override;
  void setHeight(double h) override;

  virtual std::uint32_t color() const;
  virtual void setColor(std::uint32_t rgb);
  virtual bool highLighted() const { return highLighted_; }
  virtual void setHighLighted(bool h);

  const platform::DisplayObjectPtr& backgroundImage() const { return background_; }
  const platform::DisplayObjectPtr& overlayImage() const { return overlay_; }
  const platform::TextFieldPtr& labelField() const { return label_; }

private:
  struct Parts {
    platform::TextFieldPtr label;
    double width = 0;
    double height = 0;
    platform::DisplayObjectPtr background;
    platform::DisplayObjectPtr overlay;
    platform::TexturePtr touchArea;
  };
  static Parts build(const std::string& text, const platform::Value& style);
  StandardButton(Parts parts, std::function<void()> onPush, bool highLighted);

  platform::TextFieldPtr label_;
  platform::DisplayObjectPtr background_;
  platform::DisplayObjectPtr overlay_;
  bool highLighted_ = false;
};

using StandardButtonPtr = std::shared_ptr<StandardButton>;

}  // namespace lexoria
