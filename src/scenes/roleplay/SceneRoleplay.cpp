/*
 * Runs a roleplay lesson on three screens that slide sideways: the rehearsal, the dialogue and the
 * result board. createScene builds the parts, willEnterScene resets them for a visit, and
 * onScenePrepared starts the rehearsal, from which the player is started. The step methods each
 * show one stage and hand control on by calling next. Listening turns store accepted recordings by
 * turn number, and the replay pass plays them back. At the end the board slides in and the record
 * is posted.
 */
#include "scenes/roleplay/SceneRoleplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lesson/Shade.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/HelpDialog.h"
#include "scenes/reading/PanelMotion.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/roleplay/MicIndicatorLink.h"
#include "scenes/roleplay/SpeakingLesson.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/animation/Tween.h"
#include "config/Preference.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using namespace panelmotion;

namespace {

constexpr double kSkitWidth = 1600;
// Distance from one row's top to the next, so the row with index 2 starts at twice this value.
constexpr double kRowPitch = SceneRoleplay::phrasesTableCellHeight + SceneRoleplay::phrasesTableCellSpacing;

// Where the scene's parts stand: the scene picture's white panel (its border around the picture)
// right of the dialogue, the microphone below it, the replay button in the bottom right corner,
// the intertitle band across the middle, and each dialogue row's face and line.
constexpr struct {
  // The panel is panelBorder larger than the picture in each direction and panelInset is half of
  // that, which leaves an even 5 on all four sides. pictureBelowBand follows from it as 30 + 5, so
  // these values change together.
  double panelBorder = 10, panelInset = 5, panelBelowBand = 30, pictureBelowBand = 35, micBelowPicture = 250;
  double replayMargin = 30;
  double intertitleHeight = 200, intertitlePivotY = 100;
  double faceCentreX = 85, faceBottom = 170;
  Box lineBox{1440, 238};
  // Half of the line box height of 238, so a line scaled up by highlight grows evenly up and down.
  double linePivotY = 119;
  Placement line{154, 113};
  double rowCentreY = 115.5;
} AT;

// An empty id is turned into no value, so the caller need not know that an empty string means
// there is none.
std::optional<std::string> uniqueId() {
  const std::string& id = LXQVServerAPIClient::getInstance().unique_id();
  if (id.empty()) return std::nullopt;
  return id;
}

bool present(const Value& v) { return !v.isUndefined() && !v.isNull(); }

}  // namespace

void SceneRoleplay::registerClass() {
  ClassRegistry::instance().add(SceneNames::ROLEPLAY, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneRoleplay::className() const { return SceneNames::ROLEPLAY; }

SceneRoleplay::SceneRoleplay() : SpeakingLessonSceneOf({}) {}

Value SceneRoleplay::requiredAssetsList() const {
  return speakingAssets({"images/v1/v1_roleplay_0", "images/v1/v1_lesson_result_0", "images/v1/v1_rehearsal_screen_0",
                         "images/v2/v2_rehearsal_screen_0"},
                        {},
                        {"sounds/common/questions_a.mp3", "sounds/common/questions_b.mp3", "sounds/common/questions_c.mp3",
                         "sounds/common/se_tryAgain.mp3", "sounds/common/se_Correct.mp3",
                         "sounds/common/se_speaking_start.mp3", "sounds/common/se_Wrong.mp3", "sounds/result/decision24.mp3"});
}

std::string SceneRoleplay::title() const {
  if (!player_) return "";
  return player_->lessonData().keyPhrase.title.jpText;
}

void SceneRoleplay::createScene(Event& e) {
  SpeakingLessonSceneOf::createScene(e);
  background_ = make<Quad>(kViewWidth, kViewHeight, 0xFFF7C9);
  backgroundYellow_ = make<Quad>(kViewWidth, kViewHeight, 0xFFD441);
  backgroundYellow_->setAlpha(0);

  lessonMain_ = make<Sprite>();
  directiveText_ = addDirectiveBand(*lessonMain_);
  directiveText_->setPivotY(directiveText_->height() / 2);
  directiveText_->setY(kBandY + kBandHeight / 2);
  const double skitTop = kBandY + kBandHeight;
  // The content height starts at 0; drawRows sets it once the number of rows is known.
  skitView_ = ScrollField::create(kSkitWidth, kViewHeight - skitTop, kSkitWidth, 0, 0xFFFFFF, 0, juggler);
  skitView_->setPosition(0, skitTop);
  lessonMain_->addChild(skitView_);
  // Given no parent here: drawRows places it between the rows' white cells and their text.
  phraseHilight_ = make<Quad>(kSkitWidth, phrasesTableCellHeight, 0xFFFBD4);
  phraseHilight_->setVisible(false);
  phraseHilight_->setAlpha(0);
  phraseHilight_->setTouchable(false);
  // Centres the panel in the strip right of the dialogue, by halving what the dialogue width and
  // the panel width leave of the view.
  const double panelX = kSkitWidth + (kViewWidth - kSkitWidth - sceneImageFrameWidth - AT.panelBorder) / 2;
  auto panel = make<Quad>(sceneImageFrameWidth + AT.panelBorder, sceneImageFrameHeight + AT.panelBorder, 0xFFFFFF);
  panel->setPosition(panelX, skitTop + AT.panelBelowBand);
  lessonMain_->addChild(panel);
  sceneImageFrame_ = make<Sprite>();
  sceneImageFrame_->setPosition(panelX + AT.panelInset, skitTop + AT.pictureBelowBand);
  // changeScene scales a picture to cover the frame, so whatever sticks out has to be clipped.
  sceneImageFrame_->setClipRect(Rectangle{0, 0, sceneImageFrameWidth, sceneImageFrameHeight});
  lessonMain_->addChild(sceneImageFrame_);
  micIndicator_ = make<SpeakingMicIndicator>(this);
  micIndicator_->setPosition(panelX + (sceneImageFrameWidth + AT.panelBorder) / 2,
                             skitTop + AT.panelBelowBand + sceneImageFrameHeight + AT.micBelowPicture);
  lessonMain_->addChild(micIndicator_);
  micLink_ = std::make_shared<MicIndicatorLink>(micIndicator_);
  buttonReplay_ = make<ActivatableButton>(AssetLookup::getTexture("btn_retry"));
  buttonReplay_->setPosition(kViewWidth - buttonReplay_->width() - AT.replayMargin,
                             kViewHeight - buttonReplay_->height() - AT.replayMargin);
  buttonReplay_->setListener(listenerOf([this] {
    if (replayAction_) {
      // Copied before the call, because the action may replace or clear replayAction_ and would
      // then destroy the function that is running.
      auto action = replayAction_;
      action();
    }
  }));
  lessonMain_->addChild(buttonReplay_);
  registerButtons(buttonReplay_);

  intertitleBackground_ = make<Quad>(kViewWidth, kViewHeight, 0x000000);
  takeTouches(*intertitleBackground_);
  intertitleText_ = UIFactory::label("",
                                     {.style = &TypeWriter::STYLE_DIRECTIVETEXT_JAPANESE,
                                      .size = 86,
                                      .hAlign = "center",
                                      .vAlign = "center",
                                      .touchable = true},
                                     {kViewWidth, AT.intertitleHeight}, Fit::Clip);
  // Half of the band height, so scaling in y opens and closes the text from its middle line. The
  // plate below uses the same pivot and position to move with it.
  intertitleText_->setPivotY(AT.intertitlePivotY);
  intertitleText_->setTouchable(false);
  intertitleText_->setPosition(0, kViewHeight / 2);
  // The veil only dims: without a plate of its own the intertitle would stand on the dialogue
  // lines that show through it.
  intertitlePlate_ = make<Quad>(kViewWidth, AT.intertitleHeight, INTERTITLE_PLATE_COLOR);
  intertitlePlate_->setPivotY(AT.intertitlePivotY);
  intertitlePlate_->setTouchable(false);
  intertitlePlate_->setPosition(0, kViewHeight / 2);

  rehearsalScreen_ = make<RehearsalScreen>(juggler);
  resultBoard_ = make<ResultBoard>(juggler,
                                   guard([this](const Value& data, const std::string& rank) {
                                     return resultBoardCallback(data, rank);
                                   }),
                                   0xFFD441);
  // Listed from back to front: the veil, plate and intertitle cover the lesson, and the rehearsal
  // and the board lie above them.
  int at = 0;
  for (const DisplayObjectPtr& o : std::initializer_list<DisplayObjectPtr>{
           background_, backgroundYellow_, lessonMain_, intertitleBackground_, intertitlePlate_, intertitleText_,
           rehearsalScreen_, resultBoard_})
    addChildAt(o, at++);
}

void SceneRoleplay::willEnterScene(Event& e) {
  SpeakingLessonSceneOf::willEnterScene(e);
  lessonfinished_ = false;
  indicatorHaveResult_ = false;
  recordedUserSpeeches_.clear();
  backgroundYellow_->setAlpha(0);
  // The lesson and the board wait one view width to the right while the rehearsal fills the view;
  // startLessonScreen and bringBoardIn slide them in from there.
  lessonMain_->setX(kViewWidth);
  rehearsalScreen_->setX(0);
  resultBoard_->setX(kViewWidth);
  // Pausing stays off until onScenePrepared has set everything up.
  setIsPausable(false);
  openVisit(PAGE_NAME);
  if (auto* b = bar()) {
    b->show(false);
    b->setGlittering(false);
    b->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    b->setProgress(0, 0);
    b->hideTimer(false);
    b->showTitle(title(), "center", false);
    // Worked out now and captured by value, so the help handler does not depend on player_ when it
    // runs.
    const std::string type = player_ ? HelpDialog::typeFromLessonID(player_->lessonId()) : "";
    b->setCustomHelpButtonHandler([type] { return HelpDialog::create(type); });
  }
  rehearsalScreen_->setContents(player_ ? player_->lessonData().keyPhrase.phraseList() : Value::array());
  awaitMicrophone();
  resultBoard_->clear();
  for (const DisplayObjectPtr& o : std::initializer_list<DisplayObjectPtr>{intertitleBackground_, intertitlePlate_, intertitleText_,
                                                                           directiveText_})
    o->setVisible(false);
}

void SceneRoleplay::onScenePrepared() {
  activateButtons();
  // Has to follow activateButtons, which covers the registered replay button as well. It stays off
  // until a speaking turn gives it an action.
  buttonReplay_->deactivate();
  rehearsalScreen_->onNextButtonPushed = guard([this] {
    if (auto* b = bar()) b->hideTitle(true);
    startLessonScreen();
  });
  // showRehearsalResult switches the board to its back button, so the normal ones are brought back
  // for the end of the lesson.
  resultBoard_->showNormalBtn();
  rehearsalScreen_->onResultButtonPushed = bind(&SceneRoleplay::showRehearsalResult);
  rehearsalScreen_->activate(true);
  rehearsalScreen_->setResultButtonVisibility(true);
  CommonHeaderBar* b = bar();
  rehearsalScreen_->start(uniqueId(), LessonID::TYPE_ROLEPLAY, guard([b] {
    if (b) b->helpButtonPushed();
  }));
  setIsPausable(true);
  auto& pref = Preference::current();
  // Comes last, because the push needs onNextButtonPushed set and the rehearsal started.
  if (pref.debug() && pref.debugSkipTitle()) rehearsalScreen_->pushNextButton();
}

void SceneRoleplay::startLessonScreen() {
  tween(backgroundYellow_, 0.3, {.alpha = 1});
  tween(rehearsalScreen_, 0.3, {.x = -kViewWidth});
  tween(lessonMain_, 0.3, {.x = 0});
  // The player starts together with the slides and does not wait for their 0.3 seconds.
  if (player_) player_->start();
}

// --- rows, view and directive ---------------------------------------------------------------

void SceneRoleplay::drawRows(const LessonPart& part) {
  // Taken out ahead of the loop, which removes each child with removeFromParent(true) and would
  // treat the band the same way.
  phraseHilight_->removeFromParent();  // kept for the scene's life
  while (skitView_->content()->numChildren() > 0) skitView_->content()->getChildAt(0)->removeFromParent(true);
  // These entries refer to the rows just removed.
  phrases_.clear();
  // The rows' white cells lie under the highlight band, their pictures and lines above it.
  auto backs = make<Sprite>();
  skitView_->content()->addChild(backs);
  skitView_->content()->addChild(phraseHilight_);
  std::size_t n = 0;
  for (const LessonTurn& turn : part.turns()) {
    Row r;
    r.top = kRowPitch * static_cast<double>(n);
    r.row = make<Sprite>();
    r.row->setY(r.top);
    backs->addChild(make<Quad>(kSkitWidth, phrasesTableCellHeight, 0xFFFFFF))->setY(r.top);
    const std::string& speaker = turn.speaker.imageFile;
    DisplayObjectPtr face;
    // A turn without a speaker picture gets a tiny white quad that does not show on the white
    // cell, so the placing below needs no special case.
    if (!speaker.empty())
      face = AssetLookup::getImage(SoundManager::soundNameFromPath(speaker));
    else
      face = make<Quad>(1, 1, 0xFFFFFF);
    // Centres the face on x 85 and stands it on y 170: a picture of 120 by 150 goes to x 25, y 20.
    face->setPosition(AT.faceCentreX - face->width() / 2, AT.faceBottom - face->height());
    r.row->addChild(face);
    r.text = UIFactory::label(
        turn.speechText,
        {.style = &TypeWriter::STYLE_REHERSAL_ENGLISH, .vAlign = "center", .leading = 2, .touchable = true},
        AT.lineBox, Fit::Clip);
    r.text->setPivot(0, AT.linePivotY);
    place(*r.text, AT.line);
    r.row->addChild(r.text);
    skitView_->content()->addChild(r.row);
    const double no = turn.turnNo;
    // If a turn number occurs twice, the first row keeps it, and highlight goes to that row.
    if (!phrases_.count(no)) phrases_[no] = r;
    ++n;
  }
  // The last row has no spacing below it: three rows take three cells and two spacings. Without
  // rows the height is 0, where the formula would go negative.
  skitView_->setContentsHeight(n == 0 ? 0 : kRowPitch * static_cast<double>(n) - phrasesTableCellSpacing);
}

void SceneRoleplay::resetView() {
  skitView_->setScrollY(0);
  highlightedTurn_ = -1;
  // A hidden band can be moved at once; a visible one is first faded out below, so that it is not
  // seen jumping to the top.
  if (!phraseHilight_->visible()) {
    phraseHilight_->setY(0);
    return;
  }
  tween(phraseHilight_, 0.2, {.alpha = 0}, [this] {
    phraseHilight_->setVisible(false);
    phraseHilight_->setY(0);
  });
}

void SceneRoleplay::highlight(const LessonTurn& turn) {
  const double no = turn.turnNo;
  auto it = phrases_.find(no);
  // Leaves the view as it is for a turn without a row or with a number not above 0. Written as a
  // negation, the test also turns away NaN.
  if (!(no > 0) || it == phrases_.end()) return;
  highlightedTurn_ = no;
  const Row& r = it->second;
  // Aims to bring the row's centre to the middle of the view. With a frame height of 800, a row at
  // 500 gives 500 + 115.5 - 400 = 215.5, while the first row gives -284.5, hence the range step.
  const double target = skitView_->scrollYInRange(r.top + AT.rowCentreY - skitView_->frameHeight() / 2);
  skitView_->setScrollY(target);
  // Stops a fade still running from resetView, whose end would hide the band and move it to the
  // top after this row was chosen.
  juggler->removeTweens(phraseHilight_.get());
  phraseHilight_->setVisible(true);
  tween(phraseHilight_, 0.3, {.y = r.top, .alpha = 1});
  // The closure holds the text itself, since drawRows may clear phrases_ before the pulse is over.
  auto text = r.text;
  tween(text, 0.3, {.scaleX = 1.1, .scaleY = 1.1, .transition = Transitions::EASE_OUT},
        [this, text] { tween(text, 0.3, {.scaleX = 1, .scaleY = 1}); });
}

// Opens the intertitle in 0.25 seconds, holds it for 2.7, closes it in 0.25, then opens the line
// in the band in 0.2 and calls next, about 3.4 seconds in all. Both texts are set at the start,
// but the band's line stays hidden until the intertitle has gone.
void SceneRoleplay::showDirective(const std::string& text, Continuation next) {
  intertitleText_->setText(text);
  directiveText_->setText(text);
  intertitleBackground_->setVisible(true);
  intertitleBackground_->setAlpha(0);
  intertitleText_->setVisible(true);
  intertitleText_->setScaleY(0);
  intertitlePlate_->setVisible(true);
  intertitlePlate_->setScaleY(0);
  directiveText_->setVisible(false);
  tween(intertitleBackground_, 0.25, {.alpha = 0.65});
  tween(intertitlePlate_, 0.25, {.scaleY = 1});
  tween(intertitleText_, 0.25, {.scaleY = 1}, guard([this, next] {
    juggler->delayedCall(
        guard([this, next] {
          tween(intertitleBackground_, 0.25, {.alpha = 0});
          tween(intertitlePlate_, 0.25, {.scaleY = 0});
          tween(intertitleText_, 0.25, {.scaleY = 0}, [this, next] {
            intertitleBackground_->setVisible(false);
            intertitlePlate_->setVisible(false);
            intertitleText_->setVisible(false);
            directiveText_->setVisible(true);
            directiveText_->setScaleY(0);
            tween(directiveText_, 0.2, {.scaleY = 1}, next);
          });
        }),
        2.7);
  }));
}

void SceneRoleplay::hideDirective(Continuation next) {
  tween(directiveText_, 0.2, {.scaleY = 0}, [this, next] {
    directiveText_->setVisible(false);
    next();
  });
}

void SceneRoleplay::setReplayAction(std::function<void()> action) { replayAction_ = std::move(action); }

// Drops the turn's closures and the replay action together, so a later tap on the replay button
// finds nothing to run.
void SceneRoleplay::endSpeechTurn() {
  speechTurn_.reset();
  replayAction_ = nullptr;
}

// --- steps ----------------------------------------------------------------------------------

void SceneRoleplay::startPart(const LessonPart& part, Continuation next) {
  // Recordings are keyed by turn number alone, so those of an earlier part must go before a turn
  // with the same number is replayed.
  recordedUserSpeeches_.clear();
  drawRows(part);
  resetView();
  SoundManager::play("questions_a");
  buttonReplay_->deactivate();
  showDirective(part.directiveText, std::move(next));
}

void SceneRoleplay::changeScene(const BackgroundChange& entry, Continuation next) {
  // A change without a picture keeps the current one and goes on at once.
  if (entry.imageFile.empty()) return next();
  auto img = AssetLookup::getImage(SoundManager::soundNameFromPath(entry.imageFile));
  // The larger ratio makes the picture cover the frame: at 400 by 300, a picture of 800 by 300 has
  // the ratios 0.5 and 1, so it keeps its size and loses its sides to the clip. The lower bound of
  // 1 prevents a division by zero.
  const double scale = std::max(sceneImageFrameWidth / std::max(1.0, img->width()),
                                sceneImageFrameHeight / std::max(1.0, img->height()));
  img->setScale(scale);
  img->setPosition((sceneImageFrameWidth - img->width()) / 2, (sceneImageFrameHeight - img->height()) / 2);
  img->setAlpha(0);
  sceneImageFrame_->addChild(img);
  // Older pictures are removed only once the new one is opaque, so the frame does not flash empty.
  // The loop stops at this picture and so spares one added above it meanwhile.
  tween(img, 0.2, {.alpha = 1}, [this, img, next] {
    while (sceneImageFrame_->numChildren() > 1 && sceneImageFrame_->getChildAt(0) != img)
      sceneImageFrame_->getChildAt(0)->removeFromParent(true);
    next();
  });
}

void SceneRoleplay::playTurn(const LessonTurn& turn, Continuation next) {
  highlight(turn);
  const std::string voice = SoundManager::soundNameFromPath(turn.speech.soundFile);
  // The flag passed to the callback is ignored, so the lesson goes on even if the voice was cut
  // short.
  SoundManager::playSpeechSequence({SoundManager::SpeechStep{turn.speechDelay, voice, {}, [next](bool) { next(); }}});
}

void SceneRoleplay::endPhase(const LessonPart&, Continuation next) {
  SoundManager::play("questions_b");
  // next waits for the directive to close and for 1.5 seconds more, while the sound plays
  // alongside.
  hideDirective(guard([this, next] {
    juggler->delayedCall(next, 1.5);
  }));
}

void SceneRoleplay::startPartQuestion(const LessonPart& part, Continuation next) {
  resetView();
  SoundManager::play("questions_a");
  showDirective(part.directiveText2nd, std::move(next));
}

void SceneRoleplay::startReplay(const LessonPart& part, Continuation next) {
  resetView();
  SoundManager::play("questions_a");
  showDirective(part.directiveText3rd, std::move(next));
}

void SceneRoleplay::playUsersSpeechTurn(const LessonTurn& turn, Continuation next) {
  highlight(turn);
  auto it = recordedUserSpeeches_.find(turn.turnNo);
  if (it != recordedUserSpeeches_.end() && it->second) {
    SoundManager::playSpeechFromSound(it->second, [next](bool) { next(); });
  } else {
    // A turn without an accepted recording plays this sound in its place, so the replay still
    // reaches next.
    SoundManager::playSpeech("se_Wrong", [next](bool) { next(); });
  }
}

void SceneRoleplay::endPart(const LessonPart&, Continuation next) {
  SoundManager::play("questions_c");
  hideDirective(guard([this, next] {
    juggler->delayedCall(next, 3);
  }));
}

// Plays the model voice and a chime, then lets the judge listen; next is called from onFinish. The
// replay action changes with the stage: before listening it repeats voice and chime, during
// listening it pauses the microphone first, and during that pause it only repeats the voice.
void SceneRoleplay::listenUsersSpeechTurn(const LessonTurn& turn, Continuation next) {
  const LessonTurn t = turn;  // a copy: the callbacks outlive this call
  const double turnNo = t.turnNo;
  const std::string voice = SoundManager::soundNameFromPath(t.speech.soundFile);
  // Calls off the dial reset that the previous turn may still have pending, since that checks this
  // flag after its delay.
  indicatorHaveResult_ = false;
  auto judge = newJudge();
  if (auto* b = bar()) b->setGlittering(true);
  const double limit = SpeakingLesson::timeLimit(t.spoken);
  const std::int32_t words = SpeakingLesson::expectedWordCount(t.spoken, t.speechText);
  const std::string grammar = t.spoken.grammarFile;

  // The turn's closures reach one another through the turn the scene holds, never by owning
  // each other: the scene drops the turn when it ends or the scene leaves, and with it their life.
  speechTurn_ = std::make_unique<SpeechTurn>();
  auto callbacks = std::make_shared<SpeakingJudgeUtil::Callbacks>();
  auto startListening = turnGuard([this](bool stopped) {
    if (stopped || !speechTurn_->listen) return;
    // Copied, because the call may end the turn, and resetting speechTurn_ would destroy the
    // closure while it runs.
    auto listen = speechTurn_->listen;
    listen();
  });
  auto modelAndChime = guard([this, t, voice, startListening] {
    highlight(t);
    SoundManager::playSpeechSequence(
        {SoundManager::SpeechStep{0, voice, {},
                                  guard([this](bool stopped) {
                                    // Once the chime is due, a tap must not start the model voice
                                    // again, so the button goes off here; onStart turns it back
                                    // on.
                                    if (!stopped) buttonReplay_->deactivate();
                                  })},
         SoundManager::SpeechStep{DELAY_BEFORE_SPEECH, "se_speaking_start", {}, startListening}});
  });
  speechTurn_->listen = turnGuard(withJudge(judge, [this, callbacks, grammar, words, limit](const auto& j) {
    // The callbacks are filled in further down. That works because this closure reads them only
    // when it runs, after the method has set them all.
    j->start(1, grammar, words, limit, *callbacks);
    // From now on a tap has to pause the judge first, which modelAndChime does not do.
    setReplayAction(speechTurn_->pauseAndReplay);
  }));
  // The replay button while the member speaks: the microphone pauses, the model voice plays
  // again, then the judge listens anew.
  auto afterVoice = turnGuard([this, retry = withJudge(judge, [](const auto& j) { j->retry(); })](bool stopped) {
    if (stopped) return;
    buttonReplay_->deactivate();
    // The judge is about to listen again, so the action that pauses it comes back before the
    // retry.
    setReplayAction(speechTurn_->pauseAndReplay);
    retry();
  });
  auto voiceReplay = guard([this, t, voice, afterVoice] {
    highlight(t);
    SoundManager::playSpeech(voice, afterVoice);
  });
  auto replayWhenPaused = turnGuard([this, voiceReplay] {
    // The microphone is already paused here, so a further tap just starts the voice again.
    setReplayAction(voiceReplay);
    voiceReplay();
    buttonReplay_->activate();
  });
  speechTurn_->pauseAndReplay = withJudge(judge, [this, replayWhenPaused](const auto& j) {
    // Off while the pause is pending, so a second tap cannot ask for it again; replayWhenPaused
    // turns it back on.
    buttonReplay_->deactivate();
    j->pauseAndWaitMicrophoneDeactivation(replayWhenPaused);
  });

  callbacks->onStart = guard([this] {
    buttonReplay_->activate();
  });
  callbacks->onStop = guard([this] {
    buttonReplay_->deactivate();
  });
  // Set to a function that does nothing, because calling an empty std::function throws. The
  // outcome is read from the judge in onFinish.
  callbacks->onResult = [](const std::string&, double, double) {};
  // An accepted attempt's recording replaces the model voice of its turn in the replay pass.
  setFeedback(*callbacks, [this, turnNo] {
    if (judgeAgent_)
      if (auto rec = judgeAgent_->getLastRecording()) recordedUserSpeeches_[turnNo] = rec;
  });
  callbacks->onFinish = withJudge(judge, [this, next](const auto& j) {
    if (player_) player_->addResultForSpeech(j->confidence(), j->tried());
    judgeFinished(j);
    // Must come before next, which may begin another listening turn; done afterwards, this would
    // drop that turn's closures and replay action.
    endSpeechTurn();
    if (auto* b = bar()) {
      b->setGlittering(false);
      b->addProgress(1, 0.2);
    }
    // The dial keeps showing the result for 2 seconds, unless the next speaking turn begins sooner
    // and clears the flag.
    indicatorHaveResult_ = true;
    juggler->delayedCall(
        guard([this] {
          if (!indicatorHaveResult_) return;
          indicatorHaveResult_ = false;
          micIndicator_->reset();
        }),
        2);
    next();
  });

  // Started last, when the listening and replay closures and the judge's callbacks are all in
  // place.
  modelAndChime();
  setReplayAction(modelAndChime);
  buttonReplay_->activate();
}

// --- finish ---------------------------------------------------------------------------------

void SceneRoleplay::restart() {
  lessonfinished_ = false;
  if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
}

// Sends both the rehearsal and the lesson to the left, whichever of them was on screen, so the end
// of the lesson and the rehearsal review can share it. The slides take equally long, so the end of
// the board's slide stands for all.
void SceneRoleplay::bringBoardIn(std::function<void()> arrived) {
  tween(backgroundYellow_, 0.3, {.alpha = 0});
  tween(lessonMain_, 0.3, {.x = -kViewWidth});
  tween(rehearsalScreen_, 0.3, {.x = -kViewWidth});
  tween(resultBoard_, 0.3, {.x = 0}, std::move(arrived));
  if (auto* b = bar()) b->showTitle(title(), "center", true);
  setIsPausable(false);
}

void SceneRoleplay::performFinish() {
  resultBoard_->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  resultBoard_->onQuitButtonPushed = UIFactory::tapped(bind(&SceneRoleplay::leaveToDoor));
  resultBoard_->onRetryButtonPushed = UIFactory::tapped(bind(&SceneRoleplay::restart));
  // The post goes out after the board has arrived. The board and the buttons become active only
  // with its outcome, whichever that is, so they do not respond while the post is under way.
  bringBoardIn(guard([this] {
    if (!player_) return;
    LessonRecordPost::postRegular(sceneParameter, player_->getResultAsLessonInfo(), guard([this](LessonRecordPost::Outcome outcome) {
      // With another outcome the flag stays false, so the lesson does not count as finished.
      if (outcome == LessonRecordPost::Outcome::Posted) lessonfinished_ = true;
      resultBoard_->activate();
      activateButtons();
    }));
  }));
}

// Shows the member's turns for review without posting a record. The way back goes through restart,
// like a retry after the lesson.
void SceneRoleplay::showRehearsalResult() {
  if (auto* b = bar()) b->hideTitle(true);
  if (player_) resultBoard_->setContents(player_->getResultForRehearsalBoardContent(player_->memberTurnsForReview()));
  resultBoard_->onBackToRehearsalPushed = UIFactory::tapped(bind(&SceneRoleplay::restart));
  resultBoard_->showBackToRehearsalBtn();
  bringBoardIn(guard([this] {
    resultBoard_->activate();
    activateButtons();
  }));
}

// Turns one turn of the lesson data into a board row. Without a sound file or commentary, the
// row's speech or popup keeps its default.
ResultBoard::RowLine SceneRoleplay::resultBoardCallback(const Value& turn, const std::string&) const {
  ResultBoard::RowLine line;
  line.text = ResultBoard::rowText(turn["speech"]["text"].toString(), true);
  if (present(turn["speech"]["soundFile"])) line.speech = turn["speech"]["soundFile"].toString();
  if (present(turn["commentary"])) line.popup = turn["commentary"];
  return line;
}

// --- leaving and pausing --------------------------------------------------------------------

void SceneRoleplay::visitEnded() {
  recordedUserSpeeches_.clear();
  // Ends a speaking turn that was still open when the scene was left.
  endSpeechTurn();
}

std::vector<DisplayObjectPtr> SceneRoleplay::disposables() const { return {rehearsalScreen_, lessonMain_, micIndicator_}; }

}  // namespace lexoria
