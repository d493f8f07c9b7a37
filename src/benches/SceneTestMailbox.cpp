/*
 * Fills a scroll field with rows of sample mail so that a long list can be tried out. The paths
 * from requiredAssetsList name the pictures that enterScene then looks up by name. The first entry
 * builds a centred panel, puts the field on it and fills the field's content row by row, with
 * centred and rowText making the parts. field_ is kept afterwards and marks the page as built.
 */
#include "benches/SceneTestMailbox.h"

#include "WyPlatform/ApplicationView.h"
#include "platform/display/text/TextColor.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "platform/display/Engine.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/Check.h"
#include "config/Preference.h"

namespace lexoria {

using namespace platform;

namespace {

// Moves the pivot to the middle of the picture, so x and y give its centre. The lookup result is
// used directly, so name must belong to a loaded picture.
ImagePtr centred(const std::string& name, double x, double y) {
  auto image = AssetLookup::getImage(name);
  image->setPivot(image->width() / 2, image->height() / 2);
  image->setPosition(x, y);
  return image;
}

TextFieldPtr rowText(const std::string& text, const std::string& font, double size, std::uint32_t color, double y) {
  auto field = UIFactory::label(
      text, {.size = size, .color = color, .bold = true, .hAlign = "left", .vAlign = "center", .font = font.c_str()},
      {720, 50}, Fit::Clip);
  field->setPosition(40, y);
  return field;
}

}  // namespace

void SceneTestMailbox::registerClass() { registerBench<SceneTestMailbox>(NAME); }

Value SceneTestMailbox::requiredAssetsList() const {
  std::vector<std::string> paths;
  // Each number gives a texture and its atlas description: i = 0 adds images/mailbox0.atf and
  // images/mailbox0.xml. The ten rounds make 20 paths, and the background, which has no xml, is
  // the 21st.
  for (int i = 0; i < 10; ++i) {
    paths.push_back("images/mailbox" + std::to_string(i) + ".atf");
    paths.push_back("images/mailbox" + std::to_string(i) + ".xml");
  }
  paths.push_back("images/Mb_background.atf");
  return assetList(paths);
}

void SceneTestMailbox::enterScene(Event& e) {
  SceneTest::enterScene(e);
  // The base class runs on each entry, but the rows are built once; without this test a second
  // entry would stack another panel on the first.
  if (field_) return;
  const Preference& pref = Preference::current();
  auto panel = make<Sprite>();
  auto back = AssetLookup::getImage("Mb_backpanel");
  panel->addChild(back);
  panel->setPivot(back->width() / 2, back->height() / 2);
  // In the middle of the view, clear of the home button.
  panel->setPosition(ApplicationView::kLogicalWidth / 2, ApplicationView::kLogicalHeight / 2);
  addChild(panel);
  stageCarpenter->addRemovePool(panel);

  // Row centres start near 100 and the last row lies 300 pitches down: 100 + 150 * 300 + 150 =
  // 45250, which leaves one pitch below the centre of the last title.
  const double contentHeight = 100 + ROW_PITCH * (ROWS - 1) + ROW_PITCH;
  JugglerPtr global = Engine::current() ? Engine::current()->jugglerPtr() : nullptr;
  field_ = ScrollField::create(974, FRAME_HEIGHT, 974, contentHeight, 0xFFFFFF, 0, global);
  panel->addChild(field_);
  stageCarpenter->addRemovePool(field_);
  auto& content = *field_->content();
  for (int n = 0; n < ROWS; ++n) {
    const double dy = ROW_PITCH * n;
    content.addChild(centred("Mb_open_mail", 109, 98 + dy));
    auto title = UIFactory::newButton(nullptr, "", "Mb_title_panel", "", nullptr);
    title->setPivot(title->width() / 2, title->height() / 2);
    title->setPosition(562.5, 100 + dy);
    title->addChild(rowText("2015/01/01", pref.defaultEnglishFont(), 40, readableOn(0x36C4D2, 0xFFFFFF, kLargeTextContrast), 10));
    title->addChild(rowText("テストおしらせ" + std::to_string(n), pref.defaultJapaneseFont(), 30, 0x007985, 65));
    title->activate();
    content.addChild(title);
    auto check = make<Check>();
    // The name carries the row number, so the box of row 12 is called "12".
    check->setName(std::to_string(n));
    check->setDefaultIcon(AssetLookup::getImage("Mb_checkbox_off"));
    check->setSelectedIcon(AssetLookup::getImage("Mb_checkbox_on"));
    // Comes after both icons are set and before the size is read, because the pivot below is half
    // of that size.
    check->validate();
    check->setPivot(check->width() / 2, check->height() / 2);
    check->setPosition(890, 50 + dy);
    content.addChild(check);
  }
  homeButtonToFront();
}

}  // namespace lexoria
