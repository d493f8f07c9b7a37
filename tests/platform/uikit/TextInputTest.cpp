/*
 * Drives a text field through SDL's event queue and checks both what it stores and what it shows.
 * The push helpers only queue synthetic events; the typing tests then run frame() before they read
 * text() or the renderers. Queued text goes to the input that has focus, so those tests call
 * setFocus() or tap first. The last test needs no typing: it checks when a Theme initializes a
 * control and where the control's text renderers come from.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "UiKitFixture.h"
#include "platform/display/objects/Sprite.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/Theme.h"

using namespace platform;

namespace {

// The event starts zeroed and at most size - 1 bytes are copied, so the text stays
// null-terminated; keep test strings shorter than the event's buffer. SDL copies the event into
// its queue, so the local may go out of scope.
void pushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

// Sends the unfinished text of an IME, which the input has to keep apart from its committed text.
// Start and length stay zero from the initializer.
void pushComposition(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
  SDL_PushEvent(&e);
}

// A key stroke as the system reports it: the key's place and what it types.
void pushKey(SDL_Scancode place, SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = place;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

class TextInputTest : public UiKitTest {
protected:
  // The input covers 100..900 by 100..250 on the stage, so a tap at (300, 150) lands on it. The
  // closing frame() lets it validate before the test goes on. A second input gets the same place
  // and has to be moved by the test.
  TextInputPtr addInput() {
    auto in = make<TextInput>();
    in->setSize(800, 150);
    in->setPosition(100, 100);
    in->setPadding(40, 40, 20, 40);
    in->setFontSize(90);
    stage().addChild(in);
    frame();
    return in;
  }
};

}  // namespace

TEST_F(TextInputTest, PasswordShowsOnlyBulletsAndKeepsTheTypedText) {
  auto in = addInput();
  in->setDisplayAsPassword(true);
  in->setFocus();
  pushText("pa");
  pushText("ss日本");
  frame();
  EXPECT_EQ(in->text(), "pass日本");
  std::string bullets;
  // Six bullets, because masking counts characters: "pass日本" has 6 characters but 10 bytes in
  // UTF-8.
  for (int i = 0; i < 6; ++i) bullets += TextInput::kBullet;
  EXPECT_EQ(in->displayedText(), bullets);
  EXPECT_EQ(in->textRenderer()->text(), bullets);  // nothing else reaches the screen
  // An IME composition is masked as well, and replaced by the committed text.
  pushComposition("にほ");
  frame();
  EXPECT_EQ(in->compositionText(), "にほ");
  EXPECT_EQ(in->text(), "pass日本");
  // Six committed characters and two of the composition make eight bullets, while text() still
  // holds only the six.
  EXPECT_EQ(in->textRenderer()->text(), bullets + TextInput::kBullet + TextInput::kBullet);
  pushText("二");
  frame();
  EXPECT_EQ(in->text(), "pass日本二");
  EXPECT_EQ(in->compositionText(), "");
  // Backspace has to take the whole character 二, which is three bytes in UTF-8, not just its last
  // byte.
  pushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  frame();
  EXPECT_EQ(in->text(), "pass日本");
  // Plain display shows the text itself.
  in->setDisplayAsPassword(false);
  frame();
  EXPECT_EQ(in->textRenderer()->text(), "pass日本");
}

TEST_F(TextInputTest, TypingObeysRestrictAndMaxChars) {
  struct Case {
    const char* restrict;
    int maxChars;
    std::vector<const char*> typed;
    const char* text;
  };
  // A maxChars of 0 sets no limit. Limits hold across events: "abc" then "def" with 4 leaves
  // "abcd". Refused characters don't count: in the "^ " row "a b" leaves "ab", so one place is
  // free and "cd" adds only its c. 日本語 is cut after two characters, not two bytes.
  const Case cases[] = {
      {"", 0, {"abc", "日本"}, "abc日本"},
      {"0-9", 0, {"a1", "b2c3"}, "123"},
      {"", 4, {"abc", "def"}, "abcd"},
      {"^ ", 3, {"a b", "cd"}, "abc"},
      {"", 2, {"日本語"}, "日本"},
  };
  for (const Case& c : cases) {
    auto in = addInput();
    in->setRestrict(c.restrict);
    in->setMaxChars(c.maxChars);
    in->setFocus();
    for (const char* t : c.typed) pushText(t);
    frame();
    EXPECT_EQ(in->text(), c.text) << c.restrict << " " << c.maxChars;
    // Takes the focused input off the stage before the next case adds its own at the same place.
    in->removeFromParent(true);
  }
}

TEST_F(TextInputTest, FocusControlsTextInputAndOnlyTheFocusedInputTypes) {
  auto a = addInput();
  auto b = addInput();
  // Both inputs start at the same place; moving b down leaves a alone under the tap at (300, 150).
  b->setY(400);
  int changes = 0, focusIn = 0, focusOut = 0;
  a->addEventListener("change", [&](Event&) { ++changes; });
  a->addEventListener("focusIn", [&](Event&) { ++focusIn; });
  a->addEventListener("focusOut", [&](Event&) { ++focusOut; });

  pushText("lost");  // nothing has focus
  frame();
  EXPECT_EQ(a->text(), "");

  tap(300, 150);  // on a
  EXPECT_TRUE(a->hasFocus());
  EXPECT_TRUE(SDL_IsTextInputActive());
  pushText("x");
  frame();
  EXPECT_EQ(a->text(), "x");
  EXPECT_EQ(changes, 1);

  b->setFocus();  // focus moves: a stops listening
  EXPECT_FALSE(a->hasFocus());
  pushText("y");
  frame();
  EXPECT_EQ(a->text(), "x");
  EXPECT_EQ(b->text(), "y");

  b->clearFocus();
  EXPECT_FALSE(SDL_IsTextInputActive());
  // a gained focus once by the tap and lost it once when b took over; clearing b's focus later
  // must not count for a.
  EXPECT_EQ(focusIn, 1);
  EXPECT_EQ(focusOut, 1);

  int enters = 0;
  a->addEventListener("enter", [&](Event&) { ++enters; });
  a->setFocus();
  pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
  frame();
  EXPECT_EQ(enters, 1);
  a->setIsEnabled(false);  // disabling drops focus
  EXPECT_FALSE(a->hasFocus());
  EXPECT_EQ(TextInput::focused(), nullptr);
}

TEST_F(TextInputTest, PromptShowsOnlyWhileEmpty) {
  auto in = addInput();
  in->setPrompt("ID");
  frame();
  // Prompt and text have separate renderers, and the input switches their visibility so that one
  // shows at a time.
  EXPECT_TRUE(in->promptRenderer()->visible());
  EXPECT_FALSE(in->textRenderer()->visible());
  in->setText("12");
  frame();
  EXPECT_FALSE(in->promptRenderer()->visible());
  EXPECT_TRUE(in->textRenderer()->visible());
  EXPECT_EQ(in->textRenderer()->x(), 40);  // the left padding
}

TEST_F(UiKitTest, ThemeInitializesEachControlOnceWhenItReachesTheStage) {
  Theme theme(stage());
  int runs = 0;
  theme.setInitializerForClass<TextInput>([&](TextInput& in) {
    ++runs;
    in.setFontFamily("StandardEnglishFont");
  });
  int factoryCalls = 0;
  Theme::setDefaultTextRendererFactory([&] {
    ++factoryCalls;
    auto t = make<TextField>(0, 0);
    t->setAutoSize(TextFieldAutoSize::HORIZONTAL);
    return t;
  });
  auto holder = make<Sprite>();
  auto in = make<TextInput>();
  holder->addChild(in);
  EXPECT_EQ(runs, 0);  // not under the stage yet
  // Adding the holder brings the nested input onto the stage too, and the initializer runs during
  // this call, before any frame.
  stage().addChild(holder);
  EXPECT_EQ(runs, 1);
  frame();
  EXPECT_EQ(in->fontFamily(), "StandardEnglishFont");
  EXPECT_EQ(in->textRenderer()->fontName(), "StandardEnglishFont");
  EXPECT_EQ(factoryCalls, 2);  // text and prompt renderers
  // A second arrival on the stage must not run the initializer again, or it would overwrite what
  // was set on the control since.
  holder->removeFromParent();
  stage().addChild(holder);
  EXPECT_EQ(runs, 1);
  // The factory is a static setting of Theme and captures the local factoryCalls by reference;
  // left in place, it would be called by later tests after that variable is gone.
  Theme::setDefaultTextRendererFactory(nullptr);
}
