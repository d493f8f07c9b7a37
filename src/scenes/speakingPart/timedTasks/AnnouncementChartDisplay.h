#pragma once
// The judged question display of the timed speaking tasks. After the base's introduction and
// preparation it plays the speaking start sound (and, except in the situational lesson, the
// question's sound), runs the shared pronouncing judge on the question's grammar under a
// shrinking answer bar, and turns the judge's answers into points, a bonus of 10 for two good
// answers in a row, and at most one new attempt after a failure. It keeps the lesson's running
// total across parts, writes one record per question and updates a stored record when a single
// question is asked again from a result board.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "speech/PronouncingJudgeAgent.h"
#include "speech/PronouncingJudgeUtil.h"

namespace lexoria {

class AnnouncementChartDisplay : public ScenePronounceQuestionTimerTypeBaseDisplay {
public:
  static constexpr std::int32_t RECORD_LIFE = 1;
  static constexpr double ANSWER_BAR_DEFAULT_WIDTH = 1669;
  static constexpr double ANSWER_CURVE_DEFAULT_X = 1941;
  static constexpr double ANSWER_BAR_LEFT_X = 272;
  static constexpr double POINT_MOVE_ANIMATION_TIME = 0.3;
  static constexpr double POINT_FADEOUT_ANIMATION_TIME = 1.3;
  static constexpr int MAX_STAR_DRAW_NUMBER = 6;
  static constexpr int SITUATIONAL_COUNTERMEASURE_MODE = 1;
  static constexpr std::uint32_t COLOR_LIST[] = {0x977DE5, 0xC4A700, 0xB2BABA, 0x68B0DD,
                                                 0xFFFF66, 0x70FFC8, 0xEE8EA0, 0xC71585};

  AnnouncementChartDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                           std::shared_ptr<LessonDataPlayerTimedSpeaking> player);

  // The fixed total the scenes hand to the per-part boards.
  int fixScore() const { return privFixScore; }
  // Before a single-question retry: the running totals start from nothing.
  void scoreReset();
  // Shows the bonus, adds it to the total and animates it, then runs `next`.
  void getPoint(int point, std::function<void()> next);
  void pauseDisplay();
  void pause() override;
  void resume() override;
  void timerDispose() override;
  void dispose() override;

  // Read by the scenes and tests.
  int getTotalScore() const { return totalScore; }
  int getLastScore() const { return lastScore; }
  int getSpeakNum() const { return speakNum; }
  bool examplePlaying() const { return isExamplePlaying; }
  const LessonTimer* answerTimer() const { return _answerTimer.get(); }
  const std::shared_ptr<PronouncingJudgeUtil>& judge() const { return currentJudge; }
  const ActivatableButtonPtr& userVoiceButton() const { return _btnUserVoice; }
  const ActivatableButtonPtr& speakingPanel() const { return _uiSpeakingBase; }
  const platform::DisplayObjectPtr& answerBar() const { return _uiSpeakingMQ; }
  const platform::DisplayObjectPtr& answerBarEnd() const { return _uiSpeakingMR; }
  const platform::TextFieldPtr& recordingText() const { return _recordingText; }
  const platform::TextFieldPtr& scoreText() const { return _scoreText; }
  const platform::TextFieldPtr& pointText() const { return _pointText; }
  const platform::TextFieldPtr& hintText() const { return _hintText; }
  const platform::TextFieldPtr& infoText() const { return _infoText; }

protected:
  platform::Value bottomAreaImageList() override;
  platform::Value questionMessageTextAreaList() override;
  platform::Value scrollAreaList() override;
  void setStage() override;
  void resetQuestionUI() override;
  void resetQuestionBiuttons() override;
  void callBackQuestion(platform::Value& question) override;
  void questionUpDateUI(const platform::Value& question) override;
  void startTimer() override;
  void finishTimer() override;
  void onPushQuestionPlaySoundButton() override;
  void questionPlaySoundComplete() override;
  void pauseModalDialogYes() override;
  void callBackFinish() override;

private:
  void startAnswer();
  void startVoiceRecognization();
  // A new answer countdown of the full time; held at once unless `run`.
  void resetAnswerTimer(bool run);
  void disposeAnswerTimer();
  void cancelJudge();
  void onUserVoice();
  void onResult(double confidence);
  void onResultSuccess(std::int32_t grade, double points);
  void onResultFail(PronouncingJudgeUtil::Continuation retry);
  void closeAnswer();
  void gotoNextScene();
  void setPanelText(const std::string& text, double size, double wrapWidth, double centreX);
  void showScore(int score);
  void stopQuestionSound();
  void setUserVoiceActive(bool active);

  std::shared_ptr<LessonDataPlayerTimedSpeaking> playerInfo;
  int lessonType = 0;
  std::shared_ptr<PronouncingJudgeAgent> judgeAgent;

  int totalScore = 0;
  int privFixScore = 0;
  int lastScore = 0;
  int currentScore = 0;
  int plusScore = 0;
  double confidenceValue = -1;
  bool retryJudge = true;
  int failTime = 0;
  int speakNum = 0;
  std::shared_ptr<platform::Sound> _recordedVoice;
  platform::Value questionData;
  std::optional<std::string> questionPartSound;
  bool isExamplePlaying = false;
  bool isVoieceRecognizationPaused = false;
  // The panel's tap does what the user-voice button does while the answer countdown runs.
  bool panelTapsUserVoice = false;
  bool answerTimerPaused = false;
  bool preparationPaused = false;
  bool judgePausedForQuestionSound = false;
  std::shared_ptr<PronouncingJudgeUtil> currentJudge;
  // A judge or countdown dropped from inside its own callback lives until the next is made.
  std::shared_ptr<PronouncingJudgeUtil> retiredJudge;
  std::unique_ptr<LessonTimer> _answerTimer;
  std::unique_ptr<LessonTimer> _retiredAnswerTimer;
  double answerTimerLimit = 0;

  platform::DisplayObjectPtr _hintBase;
  platform::DisplayObjectPtr _infoBase;
  platform::TextFieldPtr _infoText;
  platform::TextFieldPtr _hintText;
  ActivatableButtonPtr _uiSpeakingBase;
  platform::DisplayObjectPtr _uiSpeakingMQ;
  platform::DisplayObjectPtr _uiSpeakingMR;
  ActivatableButtonPtr _btnUserVoice;
  platform::TextFieldPtr _recordingText;
  platform::TextFieldPtr _totalScoreText;
  platform::TextFieldPtr _scoreText;
  platform::TextFieldPtr _pointText;
};

}  // namespace lexoria
