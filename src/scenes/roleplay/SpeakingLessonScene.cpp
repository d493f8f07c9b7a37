#include "scenes/roleplay/SpeakingLessonScene.h"

#include "WyPlatform/Util.h"
#include "chrome/CommonHeaderBar.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "platform/display/animation/Tween.h"
#include "scenes/reading/PanelMotion.h"
#include "scenes/roleplay/MicIndicatorLink.h"
#include "scenes/roleplay/SpeakingLesson.h"

namespace lexoria {

using namespace platform;

SpeakingLessonScene::SpeakingLessonScene() {
  auto& pref = Preference::current();
  if (pref.debug() && pref.debugDummyAudioFile()) SpeakingJudgeAgent::dummyAudioSource(pref.debugDummyAudioFile());
}

Value SpeakingLessonScene::speakingAssets(std::initializer_list<const char*> atlases,
                                          std::initializer_list<const char*> files,
                                          std::initializer_list<const char*> sounds) {
  Value resources = Value::array();
  for (const char* atlas : atlases) {
    resources.push(Value(std::string(atlas) + ".atf"));
    resources.push(Value(std::string(atlas) + ".xml"));
  }
  for (const char* f : files) resources.push(Value(f));
  for (const char* s : sounds) resources.push(Value(s));
  for (const auto& r : HelpDialog::assetList.arr()) resources.push(r);
  return Value::array({Value::object({{"resources", resources}, {"scaleFactor", 1}})});
}

Value SpeakingLessonScene::lessonDocument(const Value& params, std::string& lessonId) {
  lessonId = params["lessonData"].toString();
  return LessonDataManager::getLessonData(lessonId);
}

Value SpeakingLessonScene::playerAssets(const std::shared_ptr<LessonDataPlayer>& old,
                                        const std::shared_ptr<LessonDataPlayer>& made) {
  if (old) {
    pauseManager->remove(old);
    old->dispose();
  }
  pauseManager->add(made);
  Value resources = Value::array();
  for (const auto& r : made->getResourcesList()) resources.push(Value(r));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

CommonHeaderBar* SpeakingLessonScene::bar() const { return dynamic_cast<CommonHeaderBar*>(_headerBar.get()); }

void SpeakingLessonScene::tween(const DisplayObjectPtr& target, double time, const Value& props,
                                std::function<void()> done, Juggler* on) {
  JugglerPtr global = panelmotion::globalJuggler();
  Juggler* j = on ? on : global.get();
  if (!j) return;
  auto t = make<Tween>(target, time);
  for (const auto& [key, value] : props.obj()) {
    if (key == "transition") t->setTransition(value.asString());
    else t->animate(key, value.toNumber());
  }
  std::weak_ptr<bool> alive = alive_;
  if (done) t->setOnComplete([alive, done = std::move(done)] {
    if (!alive.expired()) done();
  });
  j->add(t);
}

void SpeakingLessonScene::openVisit(const char* pageName) {
  Util::disableSleep();
  lessonFinishButtons_ = make<LessonFinishButtons>(*this, sceneParameter, pageName);
  lessonFinishButtons_->setVisible(false);
}

void SpeakingLessonScene::awaitMicrophone() {
  std::weak_ptr<bool> alive = alive_;
  startCondition_ = std::make_unique<MultiCondition>(std::vector<std::string>{"enterScene", "judgeAgent"}, [this, alive] {
    if (!alive.expired()) onScenePrepared();
  });
  SpeakingLesson::checkMicrophone(
      [this, alive](std::shared_ptr<SpeakingJudgeAgent> agent) {
        if (alive.expired()) return agent->dispose();
        if (judgeAgent_) judgeAgent_->dispose();
        judgeAgent_ = std::move(agent);
        if (startCondition_) startCondition_->unlock("judgeAgent");
      },
      [this, alive] {
        if (!alive.expired() && lessonFinishButtons_) lessonFinishButtons_->retryScene();
      },
      [this, alive] {
        if (!alive.expired() && lessonFinishButtons_) lessonFinishButtons_->gotoHome();
      });
}

void SpeakingLessonScene::enterScene(Event& e) {
  SceneContents::enterScene(e);
  if (startCondition_) startCondition_->unlock("enterScene");
}

void SpeakingLessonScene::delayForIOS(Continuation next) { SpeakingLesson::delayForIOS(juggler, std::move(next)); }

std::shared_ptr<SpeakingJudgeUtil> SpeakingLessonScene::newJudge() {
  micIndicator_->reset();
  finishedJudge_.reset();
  auto judge = std::make_shared<SpeakingJudgeUtil>(std::static_pointer_cast<DisplayObject>(shared_from_this()),
                                                   judgeAgent_, micLink_);
  currentJudge_ = judge;
  pauseManager->add(judge);
  return judge;
}

void SpeakingLessonScene::judgeFinished(const std::shared_ptr<SpeakingJudgeUtil>& judge) {
  pauseManager->remove(judge);
  finishedJudge_ = currentJudge_;
  currentJudge_.reset();
}

void SpeakingLessonScene::setFeedback(SpeakingJudgeUtil::Callbacks& c, std::function<void()> onSuccess) {
  std::weak_ptr<bool> alive = alive_;
  c.onResultSuccess = [this, alive, onSuccess](const std::string&, SpeakingJudgeUtil::Continuation finish) {
    if (alive.expired()) return;
    if (onSuccess) onSuccess();
    delayForIOS([finish] { SoundManager::playSpeech("se_tryAgain", [finish](bool) { finish(); }); });
  };
  c.onResultFail = [this, alive](const std::string&, SpeakingJudgeUtil::Continuation retry) {
    if (alive.expired()) return;
    delayForIOS([retry] { SoundManager::playSpeech("se_Wrong", [retry](bool) { retry(); }); });
  };
  c.onResultGameOver = [this, alive](const std::string&, SpeakingJudgeUtil::Continuation finish) {
    if (alive.expired()) return;
    delayForIOS([finish] { SoundManager::playSpeech("se_Wrong", [finish](bool) { finish(); }); });
  };
  c.onResultFatal = [this, alive](const std::string&, SpeakingJudgeUtil::Continuation retry) {
    if (alive.expired()) return;
    SpeakingJudgeUtil::showSonarikFatalErrorDialog(retry, [this, alive] {
      if (!alive.expired()) leaveToDoor();
    });
  };
}

void SpeakingLessonScene::leaveToDoor() {
  if (lessonFinishButtons_) lessonFinishButtons_->gotoHomeWithParams(Value{{"endLesson", true}});
}

void SpeakingLessonScene::endVisit(const std::shared_ptr<LessonDataPlayer>& player) {
  if (player) {
    pauseManager->remove(player);
    player->dispose();
  }
  if (lessonFinishButtons_) {
    lessonFinishButtons_->dispose();
    lessonFinishButtons_.reset();
  }
  Util::enableSleep();
  if (currentJudge_) pauseManager->remove(currentJudge_);
  currentJudge_.reset();
  finishedJudge_.reset();
  if (judgeAgent_) {
    judgeAgent_->dispose();
    judgeAgent_.reset();
  }
  startCondition_.reset();
}

void SpeakingLessonScene::exitScene(Event& e) {
  SoundManager::resetSpeeches(true);
  SceneContents::exitScene(e);
}

void SpeakingLessonScene::didExitScene(Event& e) { SceneContents::didExitScene(e); }

void SpeakingLessonScene::destroyScene(Event& e) {
  *alive_ = false;
  for (const DisplayObjectPtr& o : disposables())
    if (o) o->dispose();
  SceneContents::destroyScene(e);
}

void SpeakingLessonScene::pauseScene(Event& e) {
  SceneContents::pauseScene(e);
  SoundManager::pauseSpeech();
}

void SpeakingLessonScene::resumePausedScene(Event& e) {
  SceneContents::resumePausedScene(e);
  SoundManager::resumeSpeech();
}

}  // namespace lexoria
