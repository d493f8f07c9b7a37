/*
 * Shows a framed, scrolling list of key phrases with two buttons under it. setContents draws the
 * rows from top to bottom, each drawPhrase giving the offset where the next one begins, and the
 * last offset becomes the scroll height. A push on a lower button goes through leave before the
 * owner's callback runs. start needs the screen to have a parent already, since it listens there
 * for the scroll lock events. A subclass with more buttons per row extends drawPhrase,
 * switchRowButtons and forgetRowButtons together.
 */
#include "scenes/rehearsal/RehearsalScreen.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/ModalDialog.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "config/LessonResults.h"

namespace lexoria {

using namespace platform;

namespace {

// Lets a callback without arguments serve as an event listener; the event is dropped.
Listener listenerOf(std::function<void()> f) {
  return std::make_shared<std::function<void(Event&)>>([f = std::move(f)](Event&) { f(); });
}

// Where a phrase row's parts stand (from the row's top): its two lines right of the play button,
// and the gap between the buttons under the list.
constexpr struct {
  double textRightMargin = 30;
  // The English box ends at 10 + 100 = 110, where the Japanese one begins, and that one ends at
  // 190, inside the 200 of ROW_HEIGHT. A change to one value must keep this sum.
  double englishDy = 10, englishHeight = 100, japaneseDy = 110, japaneseHeight = 80;
  double playX = 30;
  double buttonsGap = 60;
} AT;

}  // namespace

RehearsalScreen::RehearsalScreen(JugglerPtr scheduler) {
  auto panel = ModalDialog::makeFrame(PANEL_WIDTH, PANEL_HEIGHT);
  panel->setPosition(PANEL_X, PANEL_Y);
  addChild(panel);

  // The margin comes off at top and bottom: 860 - 2 * 40 = 780. listWidth does the same for the
  // sides and gives 1760.
  const double listHeight = PANEL_HEIGHT - 2 * LIST_MARGIN;
  _scrollField = ScrollField::create(listWidth(), listHeight, listWidth(), listHeight, 0xFFFFFF, 0, scheduler);
  _scrollField->setPosition(PANEL_X + LIST_MARGIN, PANEL_Y + LIST_MARGIN);
  addChild(_scrollField);
  // The rows have a sprite of their own, so clear can empty it without touching anything else in
  // the scroll field.
  _contents = make<Sprite>();
  _scrollField->content()->addChild(_contents);

  _nextButton = button("btn_rehearsal_next");
  _resultButton = button("v2_btn_to_result");
  // Besides hiding the button, this call gives both buttons their first position.
  setResultButtonVisibility(false);
  addChild(_nextButton);
  addChild(_resultButton);
  _nextButton->setListener(listenerOf([this] {
    leave();
    if (onNextButtonPushed) onNextButtonPushed();
  }));
  _resultButton->setListener(listenerOf([this] {
    leave();
    if (onResultButtonPushed) onResultButtonPushed();
  }));
}

// The lock listeners hold a plain pointer to the scroll field, so they must leave the source
// before the field dies. If the source has gone first, there is nothing to remove.
RehearsalScreen::~RehearsalScreen() {
  if (auto source = _lockSource.lock()) {
    source->removeEventListener(CommonHeaderBar::EVENT_SCROLL_LOCK, _onLock);
    source->removeEventListener(CommonHeaderBar::EVENT_SCROLL_UNLOCK, _onUnlock);
  }
}

ActivatableButtonPtr RehearsalScreen::button(const char* texture) {
  return make<ActivatableButton>(AssetLookup::getTexture(texture));
}

// Replaces the whole list. Three phrases start at 0, 202 and 404 and give a height of 604: three
// rows of 200 and two separators of 2. An empty list gives 0.
void RehearsalScreen::setContents(const Value& phrases) {
  clear();
  double offset = 0;
  for (const auto& phrase : phrases.arr()) offset = drawPhrase(phrase, *_contents, offset);
  _scrollField->setContentsHeight(offset);
}

// Takes the first child until none is left, because each removal shifts the indices. The button
// lists are emptied too, or a later activate would reach disposed buttons.
void RehearsalScreen::clear() {
  while (_contents->numChildren() > 0) _contents->getChildAt(0)->removeFromParent(true);
  forgetRowButtons();
}

void RehearsalScreen::forgetRowButtons() { _playButtons.clear(); }

double RehearsalScreen::drawPhrase(const Value& item, DisplayObjectContainer& container, double offset) {
  // A separator goes above every row but the first, and moves the rest of the row down by its
  // height.
  if (offset > 0) {
    auto line = make<Quad>(listWidth(), SEPARATOR_HEIGHT, 0xD9D9D9);
    line->setPosition(0, offset);
    container.addChild(line);
    offset += SEPARATOR_HEIGHT;
  }
  const Value& phrase = item["phrase"];
  // 1760 - 170 - 30 leaves 1560 for the text.
  const double textWidth = listWidth() - TEXT_LEFT - AT.textRightMargin;
  // A phrase row's two lines, each cut at its box.
  auto en = UIFactory::label(phrase["enText"].asString(),
                             {.size = 46,
                              .color = 0x333333,
                              .hAlign = "left",
                              .vAlign = "center",
                              .font = FontRegistry::kEnglish,
                              .touchable = true},
                             {textWidth, AT.englishHeight}, Fit::Clip);
  en->setPosition(TEXT_LEFT, offset + AT.englishDy);
  container.addChild(en);
  auto jp = UIFactory::label(phrase["jpText"].asString(),
                             {.size = 34,
                              .color = 0x666666,
                              .hAlign = "left",
                              .vAlign = "center",
                              .font = FontRegistry::kJapanese,
                              .touchable = true},
                             {textWidth, AT.japaneseHeight}, Fit::Clip);
  jp->setPosition(TEXT_LEFT, offset + AT.japaneseDy);
  container.addChild(jp);

  const std::string sound = phrase["soundFile"].asString();
  // A phrase without a sound gets no play button, but its row keeps the same height.
  if (!sound.empty()) {
    auto play = button("btn_rehearsal_play");
    play->setPosition(AT.playX, offset + (ROW_HEIGHT - play->height()) / 2);
    const std::string name = SoundManager::soundNameFromPath(sound);
    play->setListener(listenerOf([name] { SoundManager::playSpeech(name); }));
    // On a screen that is already active, activate has run before this button existed, so it is
    // switched on here.
    if (isActive()) play->activate();
    container.addChild(play);
    _playButtons.push_back(play);
  }
  return offset + ROW_HEIGHT;
}

void RehearsalScreen::switchRowButtons(bool active, bool changeLook) {
  for (const auto& b : _playButtons) active ? b->activate(changeLook) : b->deactivate(changeLook);
}

void RehearsalScreen::activate(bool changeLook) {
  _nextButton->activate(changeLook);
  _resultButton->activate(changeLook);
  switchRowButtons(true, changeLook);
}

void RehearsalScreen::deactivate(bool changeLook) {
  _nextButton->deactivate(changeLook);
  _resultButton->deactivate(changeLook);
  switchRowButtons(false, changeLook);
}

// The next button stands for the whole screen, as activate and deactivate switch it with all the
// others. It must therefore exist even where it is not shown.
bool RehearsalScreen::isActive() const { return _nextButton && _nextButton->isActive(); }

// The visible buttons stand centred as a group under the list.
void RehearsalScreen::setResultButtonVisibility(bool visible) {
  _resultButton->setVisible(visible);
  const double gap = AT.buttonsGap;
  // A hidden result button counts neither its width nor the gap. With widths of 400 and 300 the
  // group is 760 wide when both show, so it starts 380 left of the centre; alone, the next button
  // starts 200 left of it.
  const double total = _nextButton->width() + (visible ? gap + _resultButton->width() : 0);
  const double left = ApplicationView::kLogicalWidth / 2.0 - total / 2;
  _nextButton->setPosition(left, BUTTONS_Y - _nextButton->height() / 2);
  _resultButton->setPosition(left + _nextButton->width() + gap, BUTTONS_Y - _resultButton->height() / 2);
}

// Switching off comes before the callback, so a second push cannot start the next step twice.
void RehearsalScreen::leave() {
  deactivate(true);
  SoundManager::stopSpeech();
}

// Does from code what a tap on the next button does, in the same order.
void RehearsalScreen::pushNextButton() {
  leave();
  if (onNextButtonPushed) onNextButtonPushed();
}

void RehearsalScreen::listenForScrollLock() {
  // Without a parent there is nothing to listen to yet. Once _onLock is set, a repeated start does
  // not add the listeners again.
  if (!parent() || _onLock) return;
  auto source = std::dynamic_pointer_cast<DisplayObjectContainer>(parent()->self());
  if (!source) return;
  // Held weakly, because the parent already owns this screen as its child and a strong pointer
  // would close a cycle.
  _lockSource = source;
  ScrollField* field = _scrollField.get();
  _onLock = source->addEventListener(CommonHeaderBar::EVENT_SCROLL_LOCK, [field](Event&) {
    trace("スクロールロックします");
    field->scrollLock();
  });
  _onUnlock = source->addEventListener(CommonHeaderBar::EVENT_SCROLL_UNLOCK, [field](Event&) {
    trace("スクロールアンロックします");
    field->scrollUnlock();
  });
}

void RehearsalScreen::start(const std::optional<std::string>& uniqueId, const std::string& screenName,
                            std::function<void()> openHelp) {
  listenForScrollLock();
  // The same screen may be started again, so the list goes back to its top.
  _scrollField->setScrollY(0);
  // Without openHelp nothing is saved either, so the help is still due at a later start.
  if (!openHelp || LessonResults::isHelpDialogShowed(uniqueId, screenName)) return;
  // Written before the dialog opens, so that a lesson left from the dialog does not show it again.
  LessonResults::saveHelpDialogShowed(uniqueId, screenName);
  ModalLayer::waitModalLayerDismissed(std::move(openHelp));
}

}  // namespace lexoria
