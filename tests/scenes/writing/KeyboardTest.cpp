// The on-screen keyboard, its physical key table and the typing field, on the writing atlas.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/SampleAtlases.h"
#include "platform/display/text/FontRegistry.h"
#include "scenes/writing/keyboard/KeycodeToCharactor.h"
#include "scenes/writing/keyboard/LxFullKeyboard.h"
#include "scenes/writing/keyboard/LxKeyboardInputField.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using Opt = std::optional<std::string>;

namespace {

// Checks typing in three layers: the table from key codes to characters, the keyboard, and the
// field that fills in a sentence. A physical key goes through the handler given to the keyboard,
// then the table and inputKey, and ends in the same callback as a tap on screen. The field is
// tested without the keyboard: after start() the caller asks isCorrectWord, then calls next() or
// typemiss(). Keyboard and field both have to be started before they are used.
TEST(KeycodeToCharactor, PhysicalKeyTable) {
  struct Case {
    bool windows;
    std::uint32_t code;
    bool shift;
    // An empty value means that the key types nothing.
    Opt value;
  };
  // Shift changes only some keys: 49 gives "!", but 57 still gives "9". The colon depends on the
  // platform: code 186 on Windows and 222 elsewhere, with the other code empty in each case.
  const Case cases[] = {
      {false, 65, false, "a"}, {false, 90, false, "z"},  {false, 65, true, "A"},  {false, 48, false, "0"},
      {false, 57, true, "9"},  {false, 96, false, "0"},  {false, 105, true, "9"}, {false, 49, true, "!"},
      {false, 55, true, "'"},  {false, 188, false, ","}, {false, 188, true, ","}, {false, 190, false, "."},
      {false, 110, false, "."}, {false, 189, false, "-"}, {false, 109, true, "-"}, {false, 191, true, "?"},
      {false, 191, false, {}}, {false, 32, false, " "},  {false, 32, true, " "},  {false, 222, false, ":"},
      {false, 186, false, {}}, {true, 186, false, ":"},  {true, 222, false, {}},  {false, 13, false, {}},
      {false, 20, false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeycodeToCharactor::toButtonOn(c.windows, c.code, c.shift), c.value)
        << (c.windows ? "windows " : "") << c.code << (c.shift ? "+shift" : "");
}

class KeyboardTest : public ::testing::Test {
protected:
  // The font registry is shared by the whole process, so one registration per suite is enough.
  static void SetUpTestSuite() { platform::FontRegistry::shared().registerEmbeddedFaces(); }
  void SetUp() override {
    atlases = testsupport::SampleAtlases::install({"images/qv_pela/WR/writing"});
    // The handler reads the keyboard member, which is set only once make returns; it must not run
    // during construction. The fixed false keeps the results the same on every host platform.
    keyboard = platform::make<LxFullKeyboard>(std::make_shared<LxKeyboardSkin>(), [this](std::uint32_t code, bool shift) {
      keyboard->inputKey(KeycodeToCharactor::toButtonOn(false, code, shift));
    });
    keyboard->onInputKey([this](const std::string& v, KeyboardButton&) { typed.push_back(v); });
    h.stage().addChild(keyboard);
    keyboard->start();
  }
  // The asset source is global and would otherwise outlast this fixture.
  void TearDown() override { AssetLookup::setSource(nullptr); }
  // Taps the middle of the key a value names.
  void tapKey(const std::string& value) {
    // The shift key types no value, so it has its own accessor instead of a lookup by value.
    auto k = value == "shift" ? keyboard->shiftKey() : keyboard->keyFor(value);
    ASSERT_NE(k, nullptr) << value;
    // A key's x is already its middle, while its y is the top edge, so only the height is halved.
    // Key "1" at -851 on a keyboard at 1104 is tapped at x 253.
    h.tap(LxFullKeyboard::KEYBOARD_X + k->x(), LxFullKeyboard::KEYBOARD_Y + k->y() + k->height() / 2);
  }

  // Members are destroyed in reverse order, so the engine goes last, after the fixture's
  // references to the keyboard and atlases.
  testsupport::HeadlessEngine h;
  std::shared_ptr<testsupport::SampleAtlases> atlases;
  LxFullKeyboardPtr keyboard;
  std::vector<std::string> typed;
};

TEST_F(KeyboardTest, KeysStandOnTheirRows) {
  struct Case {
    const char* value;
    double x, y;
  };
  // Rows are 160 apart, and each starts 85 further right than the one above: "1" at -851, "q" at
  // -766, "a" at -681, "z" at -596.
  for (const Case c : {Case{"1", -851, 10}, Case{"q", -766, 170}, Case{"a", -681, 330}, Case{"z", -596, 490},
                       Case{"?", 934, 490}, Case{" ", -846, 490}, Case{"-", 849, 10}, Case{":", 849, 330}}) {
    auto k = keyboard->keyFor(c.value);
    ASSERT_NE(k, nullptr) << c.value;
    EXPECT_EQ(k->x(), c.x) << c.value;
    EXPECT_EQ(k->y(), c.y) << c.value;
  }
  EXPECT_EQ(keyboard->shiftKey()->x(), -851);
  EXPECT_EQ(keyboard->shiftKey()->y(), 330);
  EXPECT_EQ(keyboard->keys().size(), 44u);
  EXPECT_EQ(keyboard->x(), 1104);
  EXPECT_EQ(keyboard->y(), 594);
}

TEST_F(KeyboardTest, ShiftGivesCapitalsOnlyAndLowerCaseKeyTurnsItBack) {
  tapKey("a");
  tapKey("shift");
  EXPECT_TRUE(keyboard->isUpperCase());
  // A letter key is still found by its lower-case value after shift; useFirst() tells which of its
  // two values is in force.
  EXPECT_FALSE(keyboard->keyFor("a")->useFirst());
  EXPECT_TRUE(keyboard->keyFor("5")->useFirst());
  tapKey("A");
  tapKey("5");
  tapKey(",");
  tapKey("'");
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "A", "5", ",", "'"}));
  keyboard->toLowerCaseKey();
  EXPECT_FALSE(keyboard->isUpperCase());
  EXPECT_TRUE(keyboard->keyFor("a")->useFirst());
  EXPECT_TRUE(keyboard->shiftKey()->useFirst());
  keyboard->toLowerCaseKey();  // already lower: no change
  EXPECT_TRUE(keyboard->keyFor("a")->useFirst());
}

TEST_F(KeyboardTest, PhysicalKeysPassOnlyWhileOpenUnpausedAndActive) {
  h.keyPress(SDL_SCANCODE_H, KMOD_LSHIFT);
  h.keyPress(SDL_SCANCODE_I);
  h.keyPress(SDL_SCANCODE_1, KMOD_LSHIFT);
  h.keyPress(SDL_SCANCODE_SPACE);
  h.keyPress(SDL_SCANCODE_SLASH);  // "/" has no key
  h.keyPress(SDL_SCANCODE_APOSTROPHE);  // colon on this table
  EXPECT_EQ(typed, (std::vector<std::string>{"H", "i", "!", " ", ":"}));
  typed.clear();
  // Each block is lifted before the next is set, so A, B and C are each held back by one cause:
  // the pause, the inactive buttons, the finished question.
  keyboard->pause();
  h.keyPress(SDL_SCANCODE_A);
  keyboard->resume();
  keyboard->deactivateButtons();
  h.keyPress(SDL_SCANCODE_B);
  keyboard->activateButtons();
  keyboard->finishQuestion();
  h.keyPress(SDL_SCANCODE_C);
  EXPECT_TRUE(typed.empty());
  // An on-screen tap still reaches the callback; the caller tests disabledInput.
  tapKey("d");
  EXPECT_EQ(typed, (std::vector<std::string>{"d"}));
  EXPECT_TRUE(keyboard->disabledInput());
  // Off the stage, physical keys no longer arrive.
  keyboard->removeFromParent();
  keyboard->start();
  typed.clear();
  h.keyPress(SDL_SCANCODE_E);
  EXPECT_TRUE(typed.empty());
}

// A sentence "I am Ken." with "am" and "Ken" to type.
std::vector<LxKeyboardInputWordPtr> sentence(bool hint) {
  // The line break is a word of its own. "am" and "Ken" together give the five boxes that the
  // strings below describe.
  std::vector<LxKeyboardInputWordPtr> w;
  for (auto [text, question] : std::vector<std::pair<std::string, bool>>{
           {"I", false}, {" ", false}, {"am", true}, {" ", false}, {"\n", false}, {"Ken", true}, {".", false}})
    w.push_back(platform::make<LxKeyboardInputWord>(text, question, hint));
  return w;
}

// One character per box, without a gap between words: the letter if typed, "~" if only its hint is
// visible, "_" if nothing shows.
std::string shown(const LxKeyboardInputField& f) {
  std::string s;
  for (const auto& w : f.questionWords())
    for (const auto& t : w->getBoxTextFields())
      s += LxKeyboardInputWord::isTyped(*t) ? t->text() : (t->visible() ? "~" : "_");
  return s;
}

class FieldTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { platform::FontRegistry::shared().registerEmbeddedFaces(); }
  testsupport::HeadlessEngine h;
};

TEST_F(FieldTest, LayoutBreaksLinesAndRaisesBoxes) {
  LxKeyboardInputField f(sentence(false));
  f.start();
  const auto& w = f.words();
  EXPECT_EQ(f.x(), 1104);
  EXPECT_EQ(f.y(), -300);
  EXPECT_EQ(w[0]->x(), -1024);
  EXPECT_EQ(w[0]->y(), 0);
  EXPECT_EQ(w[2]->y(), -12.5);
  EXPECT_EQ(w[2]->textWidth(), 140);
  EXPECT_EQ(w[2]->x(), -1024 + w[0]->textWidth() + w[1]->textWidth());
  EXPECT_EQ(w[5]->x(), -1024);
  EXPECT_EQ(w[5]->y(), 85 - 12.5);
  // Two boxes take 140 and three take 200, so the third letter adds 60. A line is 85 high and
  // question words are raised by 12.5, which puts "Ken" at 72.5.
  EXPECT_EQ(w[6]->x(), -1024 + 200);
  EXPECT_TRUE(w[4]->isLineBreak());
  EXPECT_EQ(w[4]->textWidth(), 0);
  EXPECT_NE(w[2]->highlight(), nullptr);
  EXPECT_EQ(w[5]->highlight(), nullptr);
}

TEST_F(FieldTest, TypingIsExactAndAMissHintsOnlyTheMissedBox) {
  LxKeyboardInputField f(sentence(false));
  f.start();
  EXPECT_EQ(shown(f), "_____");
  // isCorrectWord only compares, with regard to case. The miss is counted by typemiss(), and
  // next() sets the count back to 0.
  EXPECT_FALSE(f.isCorrectWord("A"));
  f.typemiss();
  EXPECT_TRUE(f.currentWord()->highlightText()->visible());
  EXPECT_EQ(f.missCount(), 1);
  ASSERT_TRUE(f.isCorrectWord("a"));
  f.next();
  EXPECT_EQ(f.missCount(), 0);
  EXPECT_FALSE(f.currentWord()->highlightText()->visible());
  EXPECT_EQ(shown(f), "a____");
  f.next();  // "m": on to "Ken"
  EXPECT_EQ(f.currentWord()->word(), "Ken");
  EXPECT_EQ(f.words()[2]->highlight(), nullptr);
  EXPECT_FALSE(f.isCorrectWord("k"));
  EXPECT_TRUE(f.isCorrectWord("K"));
  f.next();
  f.next();
  EXPECT_FALSE(f.hasNext());
  // Five boxes take only four next() calls, for a, m, K and e; dehighlight() completes the final
  // n.
  f.dehighlight();
  EXPECT_EQ(shown(f), "amKen");
  EXPECT_EQ(f.currentWord()->highlight(), nullptr);
}

TEST_F(FieldTest, HintShowsGreyFromTheStart) {
  LxKeyboardInputField f(sentence(true));
  f.start();
  EXPECT_EQ(shown(f), "~~~~~");
  EXPECT_TRUE(f.currentWord()->highlightText()->visible());
  f.next();
  EXPECT_EQ(shown(f), "a~~~~");
}

TEST_F(FieldTest, TimeUpRevealsTheRestOneByOneThenCompletes) {
  auto juggler = std::make_shared<platform::Juggler>();
  LxKeyboardInputField f(sentence(true));
  f.start();
  f.next();
  f.next();  // "am" typed; "Ken" left
  int sounds = 0, done = 0;
  // The first letter appears during the call itself, the others 0.1 apart, and the completion
  // comes one interval after the last: K at 0, e at 0.1, n at 0.2, done at 0.3.
  f.timeupAnimation(juggler, [&] { ++sounds; }, [&] { ++done; });
  EXPECT_EQ(f.currentWord(), nullptr);
  EXPECT_EQ(f.words()[5]->highlight(), nullptr);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(shown(f), "amK~~");
  juggler->advanceTime(0.1);
  EXPECT_EQ(shown(f), "amKe~");
  juggler->advanceTime(0.1);
  EXPECT_EQ(shown(f), "amKen");
  EXPECT_EQ(sounds, 3);
  EXPECT_EQ(done, 0);
  juggler->advanceTime(0.1);
  EXPECT_EQ(done, 1);

  LxKeyboardInputField complete(sentence(false));
  complete.start();
  for (int i = 0; i < 4; ++i) complete.next();
  complete.dehighlight();
  int completed = 0;
  // With nothing left to reveal, the completion runs within the call and no sound is played, so
  // the count stays at 3.
  complete.timeupAnimation(juggler, [&] { ++sounds; }, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(sounds, 3);
}

}  // namespace
