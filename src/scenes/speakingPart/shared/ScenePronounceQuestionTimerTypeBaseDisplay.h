#pragma once
// The common base of the question displays of the timed speaking tasks. For each question it
// resets the screen, decides whether the start popup shows, plays the start sounds, shows the
// question's content and directive and runs the preparation countdown; the answer phase belongs
// to the subclass. The close and help dialogs pause the display while they are open. It owns the part's question controller and record lists, the bottom buttons
// of the free answers, the close and help buttons, and the process-wide microphone gate.
//
// Made through create(), which builds the stage from the plan lists of the concrete kind and
// resets it once constructed, so a subclass's references are set before its hooks run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/flow/LessonTimer.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "dialog/PauseModalDialog.h"
#include "lesson/speakingResult/BPartResultModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/speakingPart/shared/DisplayQuestionArea.h"
#include "scenes/speakingPart/shared/LessonStartPopup.h"
#include "scenes/speakingPart/shared/PronounceQuestionController.h"

namespace lexoria {

class PronouncingJudgeAgent;

class ScenePronounceQuestionTimerTypeBaseDisplay : public platform::Sprite,
                                                   public OwnedCallbacks<ScenePronounceQuestionTimerTypeBaseDisplay>,
                                                   public IPausable {
public:
  using SceneCallback = std::function<void(const std::string& type)>;

  static constexpr const char* TYPE_CALL_NEXT_LESSON = "nextLesson";
  static constexpr const char* TYPE_CALL_CLOSE = "callClose";
  static constexpr const char* TYPE_CALL_RETRY_NEXT = "result_retry_next";
  static constexpr int POPUP_TYPE_ID_ONE = 1;
  static constexpr int POPUP_TYPE_ID_ALL = 2;
  static constexpr int POPUP_TYPE_ID_NONE = 3;
  static constexpr double TIMER_BAR_DEFAULT_HEIGHT = 500;

  // While false no question starts (the microphone dialog is up).
  static inline bool micEnable = true;

  template <class T, class... A>
  static std::shared_ptr<T> create(A&&... args) {
    auto display = platform::make<T>(std::forward<A>(args)...);
    ScenePronounceQuestionTimerTypeBaseDisplay& base = *display;
    base.setStage();
    base.resetUI();
    return display;
  }

  ScenePronounceQuestionTimerTypeBaseDisplay(PausableJugglerPtr scheduler, SceneCallback callback);
  ~ScenePronounceQuestionTimerTypeBaseDisplay() override;

  // Starts a part: its questions one at a time.
  virtual void updateUI(const platform::Value& part, const std::string& title);
  // Asks one question of a finished part again (the part object holds only that question).
  virtual void retryUpdate(const platform::Value& part, const std::string& title);
  virtual void resetUI();
  void setLessonID(const std::string& lessonId) { _lessonID = lessonId; }
  // Stops the preparation countdown, or starts it again when it stands.
  void pauseTimer();
  virtual void timerDispose();
  bool isPaused() const override { return _isPaused; }
  void pause() override;
  void resume() override;
  void delayForIOS(std::function<void()> next);
  void dispose() override;

  // Read by the scenes and tests.
  int partType() const { return _partType; }
  int partNum() const { return _partNum; }
  int timerPopupType() const { return _timerPopupType; }
  bool questionRetryFlg() const { return _questionRetryFlg; }
  const std::shared_ptr<PronounceQuestionController>& questionController() const { return _questionController; }
  const std::shared_ptr<LessonStartPopup>& lessonStartPopup() const { return _lessonStartPopup; }
  const std::shared_ptr<DisplayQuestionArea>& displayQuestionArea() const { return _displayQuestionArea; }
  const platform::TextFieldPtr& titleText() const { return _titleText; }
  const platform::TextFieldPtr& messageText() const { return _messageText; }
  const platform::DisplayObjectPtr& preTimeLimitBar() const { return _preTimeLimitBar; }
  const std::shared_ptr<BPartResultModel::ChartList>& resultChartTypeModellist() const { return _resultChartTypeModellist; }
  const std::shared_ptr<BPartResultModel::ListList>& resultListTypeModellist() const { return _resultListTypeModellist; }
  ActivatableButtonPtr button(const std::string& id) const;
  const LessonTimer* lessonTimer() const { return _lessonTimer.get(); }

  std::shared_ptr<PauseModalDialog> _pauseDialog;

protected:
  // The plan lists, joined in this order by getStagePlan.
  virtual platform::Value bgImageList();
  virtual platform::Value bgPartsImageList();
  virtual platform::Value bottomAreaImageList();
  virtual platform::Value commonButtonImageList();
  virtual platform::Value lessonNameTextAreaList();
  virtual platform::Value questionMessageTextAreaList();
  virtual platform::Value scrollAreaList();
  virtual platform::Value timeAreaList();
  platform::Value getStagePlan();
  // A question area plan entry of the given size centred at (cx, cy).
  platform::Value questionAreaEntry(double width, double height, double cx, double cy);
  // The directive line in the band from `top` to `bottom`, as wide as the question area; a
  // directive taller than the band is set smaller rather than run into the area below it.
  platform::Value messageLineBetween(double top, double bottom);

  virtual void setStage();
  virtual void setBottomButton();
  virtual void setCommonbutton();
  virtual void setBackGround();
  virtual void setScrollArea();

  virtual void resetQuestionUI();
  virtual void resetQuestionBiuttons();
  virtual void callBackQuestion(platform::Value& question);
  virtual void checkQuestionStartPopup(platform::Value& question);
  virtual void playSEQuestionStart(const platform::Value& question, std::function<void()> show,
                                   std::function<void()> begin);
  virtual void questionUpDateUI(const platform::Value& question);
  virtual void imageUpdate(const platform::Value& qPart);
  virtual void questionStart();
  virtual void startTimer();
  virtual void finishTimer() {}
  virtual void resetTimer();

  virtual void onPushOkButton() {}
  virtual void onPushBtnRec();
  virtual void onPushBtnRecStop();
  virtual void onPushBtnPlay();
  virtual void onPushBtnPlayStop();
  virtual void onPushBtnRetry();
  virtual void onPushQuestionPlaySoundButton() {}
  virtual void questionPlaySoundComplete() {}
  virtual void onPushCloseButton();
  virtual void pauseModalDialogYes();
  virtual void pauseModalDialogNo();
  virtual void onPushHelpButton();
  virtual void helpCloseCallBack() { resume(); }
  virtual void callBackFinish();
  virtual void allQuestionImageDispose();

  void addChartTypeResultModel(int questionNum, std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                               int scorePoint, int addScorePoint, int responseTime, int speechNum,
                               double confidense = -1);
  void addListTypeResultModel(int questionNum, std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                              int scorePoint, int addScorePoint, int responseTime, int speechNum,
                              double confidense = -1);
  void playSEStartSpeaking(std::function<void(bool stopped)> onComplete);
  void playSESpeakingJudgeResult(bool cleared, std::function<void(bool stopped)> onComplete);
  // Plays the question part's own sound (none: nothing to wait for), then makes the question
  // area's sound button active and runs the preparation countdown.
  void startTimerAfterQuestionPartSound(PronouncingJudgeAgent& agent, const std::optional<std::string>& sound);
  // A hint or information line centred on its bar.
  static void setLine(const platform::TextFieldPtr& line, const platform::DisplayObjectPtr& base,
                      const std::string& text);
  // Shows one of the record, record-stop, play and play-stop buttons with its label.
  void showSlot(const std::string& id);
  void sendToScene(const std::string& type);

  PausableJugglerPtr _scheduler;
  SceneCallback _callback;
  std::unique_ptr<ResourcesSplitStageCarpenter> _carpenter;
  int _timerPopupType = -1;
  int _partType = 0;
  int _partNum = 0;
  bool _questionRetryFlg = false;
  bool _isPaused = false;
  std::shared_ptr<BPartResultModel::ChartList> _resultChartTypeModellist;
  std::shared_ptr<BPartResultModel::ListList> _resultListTypeModellist;
  std::shared_ptr<PronounceQuestionController> _questionController;
  std::unique_ptr<LessonTimer> _lessonTimer;
  std::unique_ptr<LessonTimer> _retiredTimer;
  std::shared_ptr<LessonStartPopup> _lessonStartPopup;
  std::shared_ptr<DisplayQuestionArea> _displayQuestionArea;
  std::string _lessonID;
  platform::TextFieldPtr _titleText;
  platform::TextFieldPtr _messageText;
  platform::DisplayObjectPtr _background;
  platform::DisplayObjectPtr _timerBase;
  platform::DisplayObjectPtr _preTimeLimitBar;
  platform::DisplayObjectPtr _btnRetryBase;
};

}  // namespace lexoria
