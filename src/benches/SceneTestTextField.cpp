/*
 * Builds columns of Japanese text of growing length to see how auto-sized fields cope with them.
 * The first entry makes a field for each length, wraps it in its own scroll field and traces the
 * height it got. The fields are kept in fields_, and as long as that list is filled a later entry
 * adds nothing.
 */
#include "benches/SceneTestTextField.h"

#include <algorithm>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "config/Preference.h"
#include "control/ScrollField.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

void SceneTestTextField::registerClass() { registerBench<SceneTestTextField>(NAME); }

std::string SceneTestTextField::testText() {
  static const char* const numbers[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string text;
  for (int line = 1; line <= 10; ++line) {
    if (line > 1) text += "\n";
    text += numbers[line / 10];
    text += numbers[line % 10];
    text += Util::repeat("あ", 50);
  }
  return text;
}

void SceneTestTextField::enterScene(Event& e) {
  SceneTest::enterScene(e);
  if (!fields_.empty()) return;
  const std::string text = testText();
  for (int i = 0; i < 3; ++i) {
    auto field = make<TextField>(300, 340, Util::repeat(text, i + 1), Preference::current().defaultJapaneseFont(),
                                 25, 0x000000, true);
    field->setAutoSize(TextFieldAutoSize::VERTICAL);
    field->setHAlign("left");
    field->setVAlign("center");
    // Taller than the stage: each in a scroll field of the view's height, right of the home button.
    constexpr double kColumn = 420;  // the field, its scroll bar beside it and a gap
    const double height = ApplicationView::kLogicalHeight;
    // The content is at least as tall as the view, so a short text still fills its scroll field.
    auto scroll = ScrollField::create(300, height, 300, std::max(height, field->height()), 0xFFFFFF, 0, juggler);
    scroll->setPosition(HOME_BUTTON_RIGHT + 24 + kColumn * i, 0);
    scroll->content()->addChild(field);
    addChild(scroll);
    stageCarpenter->addRemovePool(scroll);
    fields_.push_back(field);
    trace("render " + std::to_string(i) + " height:" + Util::dump(Value(field->height())));
  }
  homeButtonToFront();
}

}  // namespace lexoria
