#pragma once
// Makes what screens are put together from: labels that fit their box, image buttons (with
// the tap sound, with a label in a slot), and the developer text buttons stage plans ask for.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/stage/Placement.h"
#include "platform/core/Value.h"
#include "platform/display/Geometry.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

// How a label keeps inside its box: the font shrinks until the text fits; the text wraps at
// the box's width and the label takes the text's height; or the text wraps and what does not
// fit the box is cut.
enum class Fit { Shrink, Wrap, Clip };

// A label's look: a named style (TypeWriter::STYLE_BASE when none) with some keys replaced.
struct TextLook {
  const platform::Value* style = nullptr;
  std::optional<double> size{};
  std::optional<std::uint32_t> color{};
  std::optional<bool> bold{};
  const char* hAlign = nullptr;
  const char* vAlign = nullptr;
  std::optional<double> leading{};
  const char* font = nullptr;
  bool touchable = false;
};

class UIFactory {
public:
  // A text field of `box`'s size whose text keeps inside it as `fit` says.
  static platform::TextFieldPtr label(const std::string& text, const TextLook& look, Box box, Fit fit);

  // The common tap sound; the sound layer, above this one, installs what plays it. Gives back
  // what played it before.
  static void tapSound();
  static std::function<void()> setTapSound(std::function<void()> play);
  // `f` preceded by the tap sound.
  template <class F> struct Tapped {
    mutable F f;
    template <class... A>
      requires std::invocable<F&, A...>
    decltype(auto) operator()(A&&... args) const {
      tapSound();
      return std::invoke(f, std::forward<A>(args)...);
    }
  };
  template <class F> static Tapped<F> tapped(F f) { return {std::move(f)}; }
  // An image button (`down` shown while pressed, when given) that plays the tap sound, then
  // calls `onTap`.
  static ActivatableButtonPtr tapButton(const platform::TexturePtr& up, std::function<void()> onTap,
                                        const platform::TexturePtr& down = nullptr);
  // An image button with `text` in a label slot: the slot is `textBounds` of the up texture
  // (the whole of it when none), and the text shrinks to fit it.
  static ActivatableButtonPtr labelButton(const platform::TexturePtr& up, const std::string& text,
                                          const TextLook& look, std::function<void()> onTap,
                                          const platform::TexturePtr& down = nullptr,
                                          std::optional<platform::Rectangle> textBounds = std::nullopt);

  // A STYLE_DEBUG standard button, not highlighted, with the filter avoided.
  static StandardButtonPtr newDebugButton(platform::DisplayObjectContainer* parent, const std::string& label,
                                          std::function<void()> onPush);
  // An image button; an empty atlas name searches by texture name alone, an empty down name
  // gives no down texture. The overlay ({spriteName, atlasName?, placement keys}) is an image
  // placed on the button's contents.
  static ActivatableButtonPtr newButton(platform::DisplayObjectContainer* parent, const std::string& atlasName,
                                        const std::string& upName, const std::string& downName,
                                        std::function<void()> onPush, const platform::Value& overlay = {},
                                        bool avoidFilter = false);
  // Pivot first ("left"/"center"/"right", "top"/"center"/"bottom" or numbers), then every other
  // key that is a property of the object; then on top of the parent, when one is given.
  static platform::DisplayObjectPtr place(const platform::DisplayObjectPtr& object,
                                          platform::DisplayObjectContainer* parent, const platform::Value& options);
};

}  // namespace lexoria
