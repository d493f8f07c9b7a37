/*
 * Builds the panel shown before the listening test and reports the press that starts it. The
 * constructor lays out the frame, button, logo and texts once, and the owner then sets
 * onNextButtonPushed, activates the button and calls start. start decides whether the help dialog
 * opens, and pushNextButton ends the screen's part by calling the owner's handler.
 */
#include "scenes/listening/rehearsal/ListeningTestInfoScreen.h"

#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/LessonResults.h"
#include "content/sound/SoundManager.h"
#include "dialog/ModalDialog.h"
#include "scenes/listening/subControls/PanelPlan.h"

namespace lexoria {

using namespace platform;

namespace {

// The information's lines: dark ink, wrapped to the panel's width.
TextLook infoLook(double size, const char* align) {
  return {.size = size, .color = TypeWriter::COLOR_BLACK2, .hAlign = align, .leading = 8};
}

// Where the panel's parts stand: the course logo in its top left corner, the title below it, then
// the body and the notes (kept in from the panel's sides), each below the one before.
constexpr struct {
  double logoDx = 48, logoDy = 44;
  double titleDy = 110, titleHeight = 120;
  double bodyGap = 30, bodyHeight = 240;
  double notesInset = 140, notesGap = 40, notesHeight = 180;
} AT;

}  // namespace

std::string ListeningTestInfoScreen::logoTexture(double courseId) {
  static const char* names[] = {"rookie", "primary", "intermediate", "advanced"};
  // Only whole numbers from 1 to 4 pass, which keeps the index between 0 and 3: 3 gives names[2],
  // "intermediate", while 0, 2.5, 5 and not a number all fall through to primary. The finite test
  // comes first because the cast below has no defined result for such values.
  if (std::isfinite(courseId) && courseId >= 1 && courseId <= 4 && courseId == std::floor(courseId))
    return std::string("rehearsal_logo_") + names[static_cast<int>(courseId) - 1];
  return "rehearsal_logo_primary";
}

ListeningTestInfoScreen::ListeningTestInfoScreen(double courseId) {
  const double viewWidth = ApplicationView::kLogicalWidth;
  const double panelX = (viewWidth - PANEL_WIDTH) / 2;
  auto panel = ModalDialog::makeFrame(PANEL_WIDTH, PANEL_HEIGHT);
  panel->setPosition(panelX, PANEL_Y);
  addChild(panel);

  _nextButton = make<ActivatableButton>(AssetLookup::getTexture("btn_rehearsal_next"));
  // BUTTONS_Y is the button's middle, hence the half height taken off. The panel ends at 190 + 779
  // = 969, so the middle at 1130 stands 161 below it.
  _nextButton->setPosition((viewWidth - _nextButton->width()) / 2, BUTTONS_Y - _nextButton->height() / 2);
  _nextButton->setListener(panelplan::listener([this] { pushNextButton(); }));
  addChild(_nextButton);

  logo_ = AssetLookup::getImage(logoTexture(courseId));
  logo_->setPosition(panelX + AT.logoDx, PANEL_Y + AT.logoDy);
  addChild(logo_);

  // Title and body are as wide as the view and start at x 0, so centring their text also centres
  // it on the panel, which itself stands in the middle of the view.
  auto title = UIFactory::label(TITLE, infoLook(80, "center"), {viewWidth, AT.titleHeight}, Fit::Wrap);
  title->setPosition(0, PANEL_Y + AT.titleDy);
  addChild(title);
  auto body = UIFactory::label("このテストはPartAからPartDまであるよ。\nきみの今のリスニング力をためしてみよう。\n最後まで集中してがんばろう！",
                               infoLook(53, "center"), {viewWidth, AT.bodyHeight}, Fit::Wrap);
  // Placed from the title's own height, as the notes are from the body's; a change to one text's
  // height moves those below it.
  body->setPosition(0, title->y() + title->height() + AT.bodyGap);
  addChild(body);
  auto notes = UIFactory::label("●はじめの練習問題で、音の大きさを調整しましょう。\n"
                                "●テストは中断できません。中断すると、次回ははじめから開始となります。\n"
                                "●受け直しは可能です。レポートには、最新の結果が表示されます。",
                                infoLook(36, "left"), {PANEL_WIDTH - 2 * AT.notesInset, AT.notesHeight}, Fit::Wrap);
  // The inset is taken off twice in the width, 2065 - 2 * 140 = 1785, and added once here, so the
  // margins left and right are equal.
  notes->setPosition(panelX + AT.notesInset, body->y() + body->height() + AT.notesGap);
  addChild(notes);
}

// The button is switched off first, so a second press cannot start the lesson again; it needs
// activate() before it can be used anew. Speech is stopped before the handler runs, so that it
// does not stop sounds the lesson has begun. An unset handler is passed over.
void ListeningTestInfoScreen::pushNextButton() {
  deactivate(true);
  SoundManager::stopSpeech();
  if (onNextButtonPushed) onNextButtonPushed();
}

// Opens the help once for each pair of member and screen name; later calls return at once. The
// pair is marked as shown even when openHelp is empty.
void ListeningTestInfoScreen::start(const std::optional<std::string>& uniqueId, const std::string& screenName,
                                    std::function<void()> openHelp) {
  if (LessonResults::isHelpDialogShowed(uniqueId, screenName)) return;
  // Written first, so that a test left from the dialog does not show it again.
  LessonResults::saveHelpDialogShowed(uniqueId, screenName);
  if (openHelp) openHelp();
}

}  // namespace lexoria
