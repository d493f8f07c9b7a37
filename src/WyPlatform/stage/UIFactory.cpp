#include "WyPlatform/stage/UIFactory.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"

namespace lexoria {

using namespace platform;

namespace {
bool pivotGiven(const Value& v) {
  if (v.isNumber()) return v.asNumber() != 0;
  if (v.isString()) return !v.asString().empty();
  return false;
}
}  // namespace

DisplayObjectPtr UIFactory::place(const DisplayObjectPtr& object, DisplayObjectContainer* parent,
                                  const Value& options) {
  Value opts = options;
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
  if (onPush) button->setListener(makeListener([onPush](Event&) { onPush(); }));
  return button;
}

}  // namespace lexoria
