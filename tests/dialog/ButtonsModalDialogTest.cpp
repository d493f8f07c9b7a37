// The message, the button row and the answers of the buttons dialog and the pause dialog.
#include <string>
#include <vector>

#include "dialog/ButtonsModalDialog.h"
#include "dialog/PauseModalDialog.h"
#include "dialog/TextModalDialog.h"
#include "dialog/Utf16Text.h"
#include "dialog/DialogFixture.h"

using namespace lexoria;
using platform::make;

namespace {

// Checks the dialogs from construction to removal. A dialog is built with its buttons and an
// answer callback, started, and run on with settle() until the opening ends and the buttons accept
// taps. A tap passes the button's index to the callback, whose answer decides whether the dialog
// closes or goes on waiting. Hooks set by the owner can refuse a start or a close, and another
// settle() finishes the closing.
std::string repeat(const char* unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

}  // namespace

TEST_F(DialogFixture, MessageWrapsFromFortyUnitsUnlessForcedCentring) {
  // The limit lies between 39 and 40 units: from 40 the text drops from 46.3 to 38 and takes a
  // fixed width of 1500, unless centring is forced.
  struct Case {
    int length;
    bool forced;
    double size;
    double width;  // 0: grows to fit
  } cases[] = {{39, false, 46.3, 0}, {40, false, 38, 1500}, {40, true, 46.3, 0}, {1, false, 46.3, 0}};
  for (const auto& c : cases) {
    auto d = make<ButtonsModalDialog>(repeat("あ", c.length), std::vector<std::string>{"OK"}, [](int) { return true; },
                                      -1, platform::Value::object({{"isForcedCentering", c.forced}}));
    const auto& f = d->messageField();
    ASSERT_TRUE(f) << c.length;
    EXPECT_DOUBLE_EQ(f->fontSize(), c.size) << c.length << " forced " << c.forced;
    if (c.width > 0) EXPECT_DOUBLE_EQ(f->width(), c.width);
    else EXPECT_LE(f->width(), 1556 - 80) << "never wider than the panel allows";
    EXPECT_DOUBLE_EQ(f->y(), -131);
  }
  // A character outside the basic plane counts two units: 20 of them wrap.
  EXPECT_EQ(Utf16Text::length(repeat("\xF0\x9F\x98\x80", 20)), 40u);
  // The character after "a" takes two units, so a limit of 2 would split it and it is left out
  // whole. The literal is broken before "b" because the hex escape would otherwise swallow it as
  // another digit.
  EXPECT_EQ(Utf16Text::prefix("a\xF0\x9F\x98\x80" "b", 2), "a");
}

TEST_F(DialogFixture, TwoStandardButtonsLieInACentredRowWithTheGivenGap) {
  auto d = make<ButtonsModalDialog>("", std::vector<std::string>{"はい", "いいえ"}, [](int) { return true; }, 1);
  ASSERT_EQ(d->buttons().size(), 2u);
  EXPECT_FALSE(d->messageField());
  const auto& a = d->buttons()[0];
  const auto& b = d->buttons()[1];
  EXPECT_DOUBLE_EQ(a->width(), 512);
  // Two buttons and the gap make 512 + 80 + 512 = 1104, so the row starts half of that left of the
  // centre; the second begins at 40.
  EXPECT_DOUBLE_EQ(a->x(), -552);
  EXPECT_DOUBLE_EQ(b->x(), -552 + 512 + 80);
  EXPECT_DOUBLE_EQ(a->y(), 219);
  EXPECT_DOUBLE_EQ(a->pivotY(), a->height() / 2);
  EXPECT_FALSE(a->highLighted());
  EXPECT_TRUE(b->highLighted());
  // Four buttons do not fit at 80: the gap shrinks to share what is left.
  auto four = make<ButtonsModalDialog>("", std::vector<std::string>{"1", "2", "3", "4"}, [](int) { return true; });
  // Here the share is negative, (1556 - 2048) / 5 = -98.4, so the buttons start 413.6 apart and
  // overlap.
  EXPECT_NEAR(four->buttons()[1]->x() - four->buttons()[0]->x(), 512 + (1556 - 4 * 512) / 5.0, 1e-9);
}

TEST_F(DialogFixture, ButtonsAreActiveOnlyWhileOpenAndAFalseAnswerKeepsThem) {
  std::vector<int> pushed;
  bool close = false;
  // close is captured by reference, so the test can change the answer between two taps on the same
  // dialog.
  auto d = make<ButtonsModalDialog>("確認", std::vector<std::string>{"はい", "いいえ"}, [&](int i) {
    pushed.push_back(i);
    return close;
  });
  EXPECT_FALSE(d->buttons()[0]->isActive());
  d->start();
  EXPECT_FALSE(d->buttons()[0]->isActive()) << "inactive while opening";
  settle();
  ASSERT_TRUE(d->buttons()[0]->isActive());
  tap(*d->buttons()[1]);
  EXPECT_EQ(pushed, std::vector<int>{1});
  EXPECT_TRUE(d->buttons()[1]->isActive());
  EXPECT_FALSE(d->isDismissing());
  close = true;
  tap(*d->buttons()[0]);
  EXPECT_EQ(pushed, (std::vector<int>{1, 0}));
  EXPECT_TRUE(d->isDismissing());
  // Both buttons go dead as soon as the closing begins, so a second answer cannot come in during
  // it.
  EXPECT_FALSE(d->buttons()[0]->isActive());
  EXPECT_FALSE(d->buttons()[1]->isActive());
  settle();
  EXPECT_TRUE(d->isDismissed());
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
}

TEST_F(DialogFixture, PauseDialogWithoutExitLeavesQuitInactive) {
  int resumed = 0, quit = 0;
  auto d = make<PauseModalDialog>(platform::Value::object({{"isExitable", false}}), [&] { ++resumed; },
                                  [&] { ++quit; }, true);
  ASSERT_TRUE(d->messageField());
  EXPECT_EQ(d->messageField()->text(), "トレーニングを終了しますか？");
  EXPECT_EQ(d->buttons()[0]->labelField()->text(), "終了");
  EXPECT_TRUE(d->buttons()[1]->highLighted());
  d->start();
  settle();
  EXPECT_FALSE(d->buttons()[0]->isActive());
  EXPECT_TRUE(d->buttons()[1]->isActive());
  tap(*d->buttons()[0]);
  EXPECT_EQ(quit, 0);
  tap(*d->buttons()[1]);
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(d->isDismissing());
}

TEST_F(DialogFixture, PauseDialogQuitCallsTheOwnerAndStaysOpen) {
  int quit = 0;
  // Neither options nor a resume callback are given; the last argument picks the question,
  // training for true, app for false.
  auto d = make<PauseModalDialog>(platform::Value(), nullptr, [&] { ++quit; }, false);
  EXPECT_EQ(d->messageField()->text(), "アプリを終了しますか？");
  d->start();
  settle();
  tap(*d->buttons()[0]);
  EXPECT_EQ(quit, 1);
  // Unlike resume, quitting leaves the closing to the owner, so the dialog must remain usable.
  EXPECT_FALSE(d->isDismissing());
  EXPECT_TRUE(d->buttons()[0]->isActive());
  EXPECT_TRUE(d->buttons()[1]->isActive());
}

TEST_F(DialogFixture, HooksVetoOnlyWithFalse) {
  auto d = make<ButtonsModalDialog>("", std::vector<std::string>{"OK"}, [](int) { return true; }, -1,
                                    platform::Value::object({{"setCloseButton", true}}));
  d->setOnStart([] { return platform::Value(false); });
  d->start();
  EXPECT_FALSE(d->isStarted());
  EXPECT_EQ(ModalLayer::modalCount(), 0);
  // An empty value is not a refusal, so the same dialog can be started now.
  d->setOnStart([] { return platform::Value(); });
  bool veto = true;
  d->setOnClosePushed([&] { return veto ? platform::Value(false) : platform::Value(); });
  d->start();
  settle();
  ASSERT_TRUE(d->closeButton());
  EXPECT_DOUBLE_EQ(d->closeButton()->x(), 1556 / 2.0 - 56);
  // The bottom edge: 56 below the panel's top at -413.5 is the button's centre, and half its
  // height is added.
  EXPECT_DOUBLE_EQ(d->options()["closeBtnBottom"].toNumber(),
                   -827 / 2.0 + 56 + d->closeButton()->height() / 2);
  ASSERT_TRUE(d->closeButton()->isActive());
  tap(*d->closeButton());
  EXPECT_FALSE(d->isDismissing());
  EXPECT_TRUE(d->closeButton()->isActive());
  veto = false;
  tap(*d->closeButton());
  EXPECT_TRUE(d->isDismissing());
}

TEST_F(DialogFixture, AnOwnerThatTakesOnStartedOverActivatesTheButtonsItself) {
  auto d = make<ButtonsModalDialog>("", std::vector<std::string>{"OK"}, [](int) { return true; });
  // Even an empty handler replaces the default one, which is what activates the buttons.
  d->setOnStarted([] {});
  d->start();
  settle();
  EXPECT_FALSE(d->buttons()[0]->isActive());
  auto t = make<TextModalDialog>("お待ちください");
  t->start();
  settle();
  EXPECT_TRUE(t->isStarted());
  EXPECT_DOUBLE_EQ(t->messageField()->x(), 0);
}

TEST_F(DialogFixture, PanelOpensWithAZoomFadeAndClosesTheSameWay) {
  auto d = make<ButtonsModalDialog>("", std::vector<std::string>{"OK"}, [](int) { return true; });
  auto panel = d->contents();
  EXPECT_DOUBLE_EQ(panel->alpha(), 0);
  EXPECT_DOUBLE_EQ(panel->scaleX(), 1.05);
  EXPECT_DOUBLE_EQ(panel->x(), 1104);
  EXPECT_DOUBLE_EQ(panel->y(), 621 + 17);
  d->start();
  headless->step(0.125);
  EXPECT_GT(panel->alpha(), 0.2);
  EXPECT_LT(panel->alpha(), 0.8);
  settle();
  EXPECT_DOUBLE_EQ(panel->alpha(), 1);
  EXPECT_DOUBLE_EQ(panel->scaleX(), 1);
  d->dismiss();
  settle();
  EXPECT_TRUE(d->isDismissed());
  // Climbs to the root, since the panel may hang inside a detached parent instead of having no
  // parent itself.
  const platform::DisplayObject* top = panel.get();
  while (top->parent()) top = top->parent();
  EXPECT_NE(top, &headless->stage()) << "taken off the screen";
}
