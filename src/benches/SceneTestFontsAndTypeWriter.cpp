/*
 * Describes the whole sample sheet as data: getSceneSprites returns an array of descriptions, and
 * the helpers above it each fill in one line or block. Backgrounds come first in the array, then
 * the single lines from top to bottom, then the wrapped blocks. Entering and leaving the scene
 * only switch the buttons on and off.
 */
#include "benches/SceneTestFontsAndTypeWriter.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double kBandLeft = SceneTest::HOME_BUTTON_RIGHT + 2;
const char* const kProse = "今日は朝から雨が降っていたので家で英語の単語をたくさん覚えました。";

// Overrides size and bold and leaves the other keys of the style alone, so a sample differs from
// its base style in those two at most.
Value withSize(const Value& style, double size, bool bold) {
  Value s = style;
  s.set("size", size);
  s.set("bold", bold);
  return s;
}

// With the left edge 16 past the home button, the width ends a line at 2184 at the latest, 24
// short of the 2208 wide view.
Value line(double y, const std::string& text, const Value& style) {
  // Right of the home button.
  return Value::object({{"text", text}, {"style", style}, {"x", SceneTest::HOME_BUTTON_RIGHT + 16}, {"y", y},
                        {"maxWidth", 2208 - SceneTest::HOME_BUTTON_RIGHT - 40}, {"maxHeight", 60}});
}

// The callers choose x and width together so that the blocks stay 40 apart: 60 + 420 = 480, and
// the next one starts at 520.
Value longText(double x, double width) {
  // Wrapping at its width, growing downwards.
  Value style = TypeWriter::STYLE_BASE;
  style.set("autoSize", "vertical");
  return Value::object({{"longText", "自動で折り返す文字描画のテストです。 This is Test for 'longText'. The quick brown fox jumps over the lazy dog"},
                        {"style", style},
                        {"x", x},
                        {"y", 640},
                        {"maxWidth", width},
                        {"maxHeight", 600}});
}

}  // namespace

void SceneTestFontsAndTypeWriter::registerClass() { registerBench<SceneTestFontsAndTypeWriter>(NAME); }

Value SceneTestFontsAndTypeWriter::getSceneSprites() {
  const std::string sample = "文字スタイルのテストです。 Test for text styles. ";
  const std::string latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ";
  // The band covers y 120 to 300. The two button-style lines at 140 and 210 are at most 60 high
  // and end by 270, while their neighbours end by 100 and start at 320.
  return Value::array({
      Value::object({{"width", ApplicationView::kLogicalWidth}, {"height", ApplicationView::kLogicalHeight},
                     {"color", 0xD8D8D8}, {"x", 0}, {"y", 0}}),
      // The button styles write white: their lines lie on a dark band, right of the home button
      // and clear of the lines above and below it.
      Value::object({{"width", ApplicationView::kLogicalWidth - kBandLeft}, {"height", 180}, {"color", 0x4A4A4A},
                     {"x", kBandLeft}, {"y", 120}}),
      line(40, sample + "(STYLE_BASE)", TypeWriter::STYLE_BASE),
      line(140, sample + "(STYLE_STANDARDBUTTON)", TypeWriter::STYLE_STANDARDBUTTON),
      line(210, sample + "(STYLE_CIRCLEENDEDBUTTON)", TypeWriter::STYLE_CIRCLEENDEDBUTTON),
      line(320, std::string(kProse) + "(日本語)", withSize(TypeWriter::STYLE_BASE, 32, false)),
      line(380, std::string(kProse) + "(日本語+bold)", withSize(TypeWriter::STYLE_BASE, 32, true)),
      line(440, latin + "(English)", withSize(TypeWriter::STYLE_ENGLISH, 32, true)),
      line(500, latin + "(English+bold)", withSize(TypeWriter::STYLE_ENGLISH, 32, true)),
      // Down to the narrowest width at which every English word still fits a line whole.
      longText(60, 420),
      longText(520, 380),
      longText(940, 340),
      longText(1320, 300),
  });
}

void SceneTestFontsAndTypeWriter::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

void SceneTestFontsAndTypeWriter::exitScene(Event& e) {
  deactivateButtons();
  SceneTest::exitScene(e);
}

}  // namespace lexoria
