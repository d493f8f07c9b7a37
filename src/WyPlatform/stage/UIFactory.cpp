/*
 * Makes labels, buttons and placed objects for screens. Each maker returns the finished object;
 * those that take a parent also attach it when the parent is not null. labelButton is tapButton
 * plus a label inside the button's contents, and newButton looks its textures up by name and uses
 * place for its overlay image. The tap sound is one player shared by the whole program, empty
 * until setTapSound fills it.
 */
#include "WyPlatform/stage/UIFactory.h"

#include <utility>

#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

namespace {
// A numeric pivot of 0 counts as not given, as does an empty string.
bool pivotGiven(const Value& v) {
  if (v.isNumber()) return v.asNumber() != 0;
  if (v.isString()) return !v.asString().empty();
  return false;
}
}  // namespace

TextFieldPtr UIFactory::label(const std::string& text, const TextLook& look, Box box, Fit fit) {
  Value keys = Value::object();
  if (look.font) keys.set("font", look.font);
  if (look.size) keys.set("size", *look.size);
  if (look.color) keys.set("color", static_cast<double>(*look.color));
  if (look.bold) keys.set("bold", *look.bold);
  if (look.hAlign) keys.set("hAlign", look.hAlign);
  if (look.vAlign) keys.set("vAlign", look.vAlign);
  if (look.leading) keys.set("leading", *look.leading);
  // Both keys are set for every fit, so the fit decides them and not the style: Shrink turns
  // scaling on, Wrap sizes the field vertically, anything else does neither.
  keys.set("autoScale", fit == Fit::Shrink);
  keys.set("autoSize", fit == Fit::Wrap ? TextFieldAutoSize::VERTICAL : TextFieldAutoSize::NONE);
  auto field = TypeWriter::textField(text, look.style ? *look.style : TypeWriter::STYLE_BASE, keys, box.width,
                                     box.height);
  field->setTouchable(look.touchable);
  return field;
}

namespace {
// A static inside a function is built on first use, so setTapSound works even when called during
// static initialisation.
std::function<void()>& tapSoundPlayer() {
  static std::function<void()> play;
  return play;
}
}  // namespace

void UIFactory::tapSound() {
  if (const auto& play = tapSoundPlayer()) play();
}

std::function<void()> UIFactory::setTapSound(std::function<void()> play) {
  // Hands back the former player, so a caller can restore it later.
  return std::exchange(tapSoundPlayer(), std::move(play));
}

ActivatableButtonPtr UIFactory::tapButton(const TexturePtr& up, std::function<void()> onTap, const TexturePtr& down) {
  auto button = make<ActivatableButton>(up, "", down);
  if (onTap) button->setListener(makeListener([onTap = tapped(std::move(onTap))](Event&) mutable { onTap(); }));
  return button;
}

ActivatableButtonPtr UIFactory::labelButton(const TexturePtr& up, const std::string& text, const TextLook& look,
                                            std::function<void()> onTap, const TexturePtr& down,
                                            std::optional<Rectangle> textBounds) {
  auto button = tapButton(up, std::move(onTap), down);
  // Measured before the label is added, so the label cannot widen the slot it has to fit in.
  const Rectangle slot = textBounds ? *textBounds : Rectangle{0, 0, button->width(), button->height()};
  auto field = label(text, look, {slot.width, slot.height}, Fit::Shrink);
  field->setPosition(slot.x, slot.y);
  button->contents()->addChild(field);
  return button;
}

DisplayObjectPtr UIFactory::place(const DisplayObjectPtr& object, DisplayObjectContainer* parent,
                                  const Value& options) {
  Value opts = options;
  // Pivots are set through Util and then taken out of the options, so that setProperties does not
  // set them a second time as plain values.
  if (pivotGiven(opts["pivotX"]) || pivotGiven(opts["pivotY"])) Util::setPivot(*object, opts["pivotX"], opts["pivotY"]);
  opts.obj().erase("pivotX");
  opts.obj().erase("pivotY");
  object->setProperties(opts);
  if (parent) parent->addChild(object);
  return object;
}

StandardButtonPtr UIFactory::newDebugButton(DisplayObjectContainer* parent, const std::string& label,
                                            std::function<void()> onPush) {
  auto button = make<StandardButton>(label, std::move(onPush), false, StandardButton::STYLE_DEBUG);
  button->setAvoidFilter(true);
  if (parent) parent->addChild(button);
  return button;
}

ActivatableButtonPtr UIFactory::newButton(DisplayObjectContainer* parent, const std::string& atlasName,
                                          const std::string& upName, const std::string& downName,
                                          std::function<void()> onPush, const Value& overlay, bool avoidFilter) {
  TexturePtr up = AssetLookup::getTexture(upName, atlasName);
  TexturePtr down = downName.empty() ? nullptr : AssetLookup::getTexture(downName, atlasName);
  auto button = make<ActivatableButton>(up, "", down, avoidFilter);
  if (overlay.isObject()) {
    std::string overlayAtlas = overlay["atlasName"].isString() ? overlay["atlasName"].asString() : atlasName;
    auto image = AssetLookup::getImage(overlay["spriteName"].asString(), overlayAtlas);
    place(image, button->contents().get(), overlay);
  }
  if (parent) parent->addChild(button);
  // onPush is called directly here, without the tapped wrapper that tapButton puts around its
  // callback.
  if (onPush) button->setListener(makeListener([onPush](Event&) { onPush(); }));
  return button;
}

}  // namespace lexoria
