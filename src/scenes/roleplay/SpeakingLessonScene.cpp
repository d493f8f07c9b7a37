/*
 * Carries a spoken lesson scene from its asset lists through the microphone check and the judging
 * of each question to its teardown. The lesson starts when two events have both happened, the
 * scene's entry and the arrival of a judge agent. Each question then gets its own judge, which
 * shares that agent and sits in the pause manager until it finishes or the visit ends. Callbacks
 * that reach the scene are wrapped in guards, since the microphone's answer or a judge's result
 * may come after the scene has gone.
 */
#include "scenes/roleplay/SpeakingLessonScene.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/text/TypeWriter.h"
#include "chrome/CommonHeaderBar.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Quad.h"
#include "scenes/reading/PanelMotion.h"
#include "scenes/roleplay/MicIndicatorLink.h"
#include "scenes/roleplay/SpeakingLesson.h"

namespace lexoria {

using namespace platform;

namespace {
// The directive's box on the band, in from its left end.
constexpr struct {
  double directiveX = 30, directiveWidth = 2100;
} AT;
}  // namespace

SpeakingLessonScene::SpeakingLessonScene(PausedExit pausedExit) : LessonScene(pausedExit) {
  auto& pref = Preference::current();
  if (pref.debug() && pref.debugDummyAudioFile()) SpeakingJudgeAgent::dummyAudioSource(pref.debugDummyAudioFile());
}

Value SpeakingLessonScene::speakingAssets(std::initializer_list<const char*> atlases,
                                          std::initializer_list<const char*> files,
                                          std::initializer_list<const char*> sounds) {
  Value resources = Value::array();
  for (const char* atlas : atlases) {
    // An atlas is named without extension and adds two entries: "a" gives "a.atf" and "a.xml".
    resources.push(Value(std::string(atlas) + ".atf"));
    resources.push(Value(std::string(atlas) + ".xml"));
  }
  for (const char* f : files) resources.push(Value(f));
  for (const char* s : sounds) resources.push(Value(s));
  for (const auto& r : HelpDialog::assetList.arr()) resources.push(r);
  return Value::array({Value::object({{"resources", resources}, {"scaleFactor", 1}})});
}

Value SpeakingLessonScene::lessonDocument(const Value& params, std::string& lessonId) {
  // Also hands the id back through `lessonId`, which getDisplayAssetsList passes on to the player
  // it creates.
  lessonId = params["lessonData"].toString();
  return LessonDataManager::getLessonData(lessonId);
}

Value SpeakingLessonScene::playerAssets(LessonDataPlayer& player) {
  Value resources = Value::array();
  for (const auto& r : player.getResourcesList()) resources.push(Value(r));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

TextFieldPtr SpeakingLessonScene::addDirectiveBand(Sprite& lessonMain) {
  lessonMain.addChild(make<Quad>(kViewWidth, kBandHeight, 0x747474))->setPosition(0, kBandY);
  auto text = TypeWriter::textField("", TypeWriter::STYLE_DIRECTIVETEXT_JAPANESE, {}, AT.directiveWidth, kBandHeight);
  text->setPosition(AT.directiveX, kBandY);
  lessonMain.addChild(text);
  return text;
}

void SpeakingLessonScene::awaitMicrophone() {
  // Must be in place before the check below, whose answer unlocks "judgeAgent", and before
  // enterScene, which skips its unlock when there is no condition; a key missed that way would
  // keep onScenePrepared from running.
  startCondition_ = std::make_unique<MultiCondition>(std::vector<std::string>{"enterScene", "judgeAgent"},
                                                     bind(&SpeakingLessonScene::onScenePrepared));
  // Takes the pointer by reference so that the caller can tell whether it was used: moving it out
  // leaves the caller's copy null, while a guard that skips the call leaves it set.
  auto take = guard([this](std::shared_ptr<SpeakingJudgeAgent>& agent) {
    // An agent left from an earlier check is disposed before its replacement is stored.
    if (judgeAgent_) judgeAgent_->dispose();
    judgeAgent_ = std::move(agent);
    if (startCondition_) startCondition_->unlock("judgeAgent");
  });
  SpeakingLesson::checkMicrophone(
      [take](std::shared_ptr<SpeakingJudgeAgent> agent) mutable {
        take(agent);
        if (agent) agent->dispose();  // not taken: the scene has gone
      },
      guard([this] {
        if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
      }),
      guard([this] {
        if (lessonFinishButtons_) lessonFinishButtons_->gotoHome();
      }));
}

void SpeakingLessonScene::enterScene(Event& e) {
  LessonScene::enterScene(e);
  if (startCondition_) startCondition_->unlock("enterScene");
}

void SpeakingLessonScene::delayForIOS(Continuation next) { SpeakingLesson::delayForIOS(juggler, std::move(next)); }

std::shared_ptr<SpeakingJudgeUtil> SpeakingLessonScene::newJudge() {
  micIndicator_->reset();
  // The previous judge was kept for late reports; the next question is where it is let go.
  finishedJudge_.reset();
  auto judge = std::make_shared<SpeakingJudgeUtil>(self(), judgeAgent_, micLink_);
  currentJudge_ = judge;
  // Paired with the removal in judgeFinished, or in endVisit when the visit ends in the middle of
  // a question.
  pauseManager->add(judge);
  return judge;
}

void SpeakingLessonScene::judgeFinished(const std::shared_ptr<SpeakingJudgeUtil>& judge) {
  pauseManager->remove(judge);
  finishedJudge_ = currentJudge_;
  currentJudge_.reset();
}

void SpeakingLessonScene::setFeedback(SpeakingJudgeUtil::Callbacks& c, std::function<void()> onSuccess) {
  // `onSuccess` runs first, ahead of the iOS wait and the sound. `finish` is called from the
  // sound's completion callback whatever its flag says, so the judge goes on only after the
  // feedback.
  c.onResultSuccess = guard([this, onSuccess](const std::string&, SpeakingJudgeUtil::Continuation finish) {
    if (onSuccess) onSuccess();
    delayForIOS([finish] { SoundManager::playSpeech("se_tryAgain", [finish](bool) { finish(); }); });
  });
  c.onResultFail = guard([this](const std::string&, SpeakingJudgeUtil::Continuation retry) {
    delayForIOS([retry] { SoundManager::playSpeech("se_Wrong", [retry](bool) { retry(); }); });
  });
  // Sounds the same as a failure, but the continuation ends the question instead of trying again.
  c.onResultGameOver = guard([this](const std::string&, SpeakingJudgeUtil::Continuation finish) {
    delayForIOS([finish] { SoundManager::playSpeech("se_Wrong", [finish](bool) { finish(); }); });
  });
  c.onResultFatal = guard([this](const std::string&, SpeakingJudgeUtil::Continuation retry) {
    SpeakingJudgeUtil::showSonarikFatalErrorDialog(retry, bind(&SpeakingLessonScene::leaveToDoor));
  });
}

void SpeakingLessonScene::leaveToDoor() { gotoDoor(Value{{"endLesson", true}}); }

// The running judge leaves the pause manager before its pointer is dropped; a finished one was
// already removed by judgeFinished. The agent is disposed explicitly because judges were handed
// shared pointers to it, so resetting this one alone need not release it.
void SpeakingLessonScene::endVisit() {
  closeVisit();
  if (currentJudge_) pauseManager->remove(currentJudge_);
  currentJudge_.reset();
  finishedJudge_.reset();
  if (judgeAgent_) {
    judgeAgent_->dispose();
    judgeAgent_.reset();
  }
  startCondition_.reset();
}

void SpeakingLessonScene::destroyScene(Event& e) {
  // Entries may be null, so a subclass can list its members without checking them. They go before
  // the base class tears down the scene.
  for (const DisplayObjectPtr& o : disposables())
    if (o) o->dispose();
  LessonScene::destroyScene(e);
}

}  // namespace lexoria
