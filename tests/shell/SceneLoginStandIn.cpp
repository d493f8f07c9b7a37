/*
 * Draws a fixed title card and keeps the data it was entered with. registerClass puts a factory
 * under the login name in ClassRegistry, so a scene asked for by that name is this one. The
 * WILL_ENTER_SCENE listener stores the event's data and then builds the picture, on the first
 * entry only.
 */
#include "shell/SceneLoginStandIn.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/Preference.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Shape.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneLoginStandIn> SceneLoginStandIn::create() { return make<SceneLoginStandIn>(); }

SceneLoginStandIn::SceneLoginStandIn() {
  if (const auto& view = ApplicationView::view()) setPosition(view->left(), view->top());
  addEventListener(WILL_ENTER_SCENE, [this](Event& e) {
    // Stored on every entry, whereas the message is chosen in build; a second entry changes
    // enteredWith() but not the text on screen.
    params_ = e.data();
    if (!built_) build(params_);
  });
}

std::string SceneLoginStandIn::className() const { return SceneNames::LOGIN; }

void SceneLoginStandIn::registerClass() {
  ClassRegistry::instance().add(SceneNames::LOGIN,
                                [] { return std::static_pointer_cast<Object>(SceneLoginStandIn::create()); });
}

void SceneLoginStandIn::build(const Value& params) {
  built_ = true;
  addChild(make<Quad>(2208, 1242, 0xFFF7C9));
  auto card = make<Shape>();
  // The shadow goes first, 6 right of and 12 below the white card, which then covers all but its
  // edge.
  card->beginFill(0x000000, 0.08);
  card->drawRoundRect(310, 268, 1600, 720, 60);
  card->beginFill(0xFFFFFF, 1);
  card->drawRoundRect(304, 256, 1600, 720, 60);
  addChild(card);
  // Inset by 60 on both sides: the bar runs from 364 to 1844 inside a card from 304 to 1904.
  auto accent = make<Quad>(1600 - 120, 8, 0xFB7765);
  accent->setPosition(304 + 60, 520);
  addChild(accent);

  auto title = TypeWriter::textField("Lexoria QV", TypeWriter::STYLE_ENGLISH,
                                     Value::object({{"size", 132}, {"color", 0x3F3430}}), 1600, 200);
  // With a centred pivot the position is the text's middle: 1104 is half of 2208 and also the
  // card's centre, 304 + 800.
  Util::setPivot(*title, "center", "center");
  title->setPosition(1104, 420);
  addChild(title);

  std::string line = "ようこそ。ログイン画面を準備しています。";
  // A forced cache deletion wins when both flags are set.
  if (params["forceDeleteCache"].truthy()) line = "学習データの削除メニューを準備しています。";
  else if (params["isPreOpen"].truthy()) line = "まだご利用いただけません。開始日までお待ちください。";
  auto message = TypeWriter::textField(line, TypeWriter::STYLE_BASE, Value::object({{"size", 56}}), 1500, 100);
  Util::setPivot(*message, "center", "center");
  message->setPosition(1104, 680);
  addChild(message);

  std::string version;
  // A std::exception here leaves the version empty, and the screen is still built.
  try {
    version = Preference::current().titleVersionText();
  } catch (const std::exception&) {
  }
  auto versionField = TypeWriter::textField(version, TypeWriter::STYLE_BASE,
                                            Value::object({{"size", 36}, {"color", 0x919191}}), 1500, 60);
  Util::setPivot(*versionField, "center", "center");
  versionField->setPosition(1104, 880);
  addChild(versionField);
}

}  // namespace lexoria
