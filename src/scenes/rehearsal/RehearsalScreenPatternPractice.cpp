/*
 * Adds to each phrase row a start button that reports the phrase's number, and a mark where the
 * phrase is flagged. The base class draws the row first, and the additions are placed from the
 * offset it returns. The start buttons have their own list beside the base's play buttons, so each
 * override calls the base and then treats that list the same way.
 */
#include "scenes/rehearsal/RehearsalScreenPatternPractice.h"

#include <cmath>

#include "WyPlatform/AssetLookup.h"
#include "content/sound/SoundManager.h"

namespace lexoria {

using namespace platform;

namespace {
// A row's important mark below its top, and its start button's margin from the list's right edge.
constexpr struct {
  double markDy = 8, startRightMargin = 30;
} AT;
}  // namespace

RehearsalScreenPatternPractice::RehearsalScreenPatternPractice(JugglerPtr scheduler) : RehearsalScreen(scheduler) {
  // The next button stays built so that activation and pushNextButton still work, but off the screen.
  _nextButton->removeFromParent();
}

double RehearsalScreenPatternPractice::drawPhrase(const Value& item, DisplayObjectContainer& container,
                                                  double offset) {
  const double next = RehearsalScreen::drawPhrase(item, container, offset);
  // The offset passed in may lie above a separator, so the row's top is worked back from the
  // result: offset 200 gives next 402 and top 202.
  const double top = next - ROW_HEIGHT;
  if (item["pronunciationFlag"].toNumber() == 1) {
    auto mark = AssetLookup::getImage("important_mark");
    mark->setPosition(0, top + AT.markDy);
    container.addChild(mark);
    ++importantMarks_;
  }
  auto start = button("btn_start_small");
  start->setPosition(listWidth() - start->width() - AT.startRightMargin, top + (ROW_HEIGHT - start->height()) / 2);
  const double number = item["phraseNo"].toNumber();
  // Casting NaN to int is undefined, so a phrase number that cannot be read becomes 0.
  const int phraseNo = std::isnan(number) ? 0 : static_cast<int>(number);
  start->setListener(std::make_shared<std::function<void(Event&)>>([this, phraseNo](Event&) {
    leave();
    if (onStartButtonPushed) onStartButtonPushed(phraseNo);
  }));
  // As with the play button, a row drawn on an active screen has missed activate.
  if (isActive()) start->activate();
  container.addChild(start);
  _startButtons.push_back(start);
  return next;
}

void RehearsalScreenPatternPractice::switchRowButtons(bool active, bool changeLook) {
  RehearsalScreen::switchRowButtons(active, changeLook);
  for (const auto& b : _startButtons) active ? b->activate(changeLook) : b->deactivate(changeLook);
}

// Runs from clear, after the rows are removed. The mark count goes back to 0 as well, so it covers
// only the rows drawn next.
void RehearsalScreenPatternPractice::forgetRowButtons() {
  RehearsalScreen::forgetRowButtons();
  _startButtons.clear();
  importantMarks_ = 0;
}

}  // namespace lexoria
