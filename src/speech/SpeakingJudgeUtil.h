#pragma once
// One judged spoken question: attempts within a time limit through the judge agent, each result
// turned into a rank, the rank into a named callback with a continuation (finish or retry) that
// the screen calls once its own feedback is over. Lives, the best adjusted confidence, the
// total attempt time and the tries are kept for the lesson record; after each attempt with a
// result the recording level is adjusted. Its static side holds the rank rules and the two
// speech dialogs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/flow/LessonTimer.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/display/objects/DisplayObject.h"
#include "speech/ISpeakingMicIndicator.h"
#include "speech/Rank.h"
#include "speech/SoundInputNormalizer.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/sonarik/result/Utterance.h"

namespace lexoria {

class SpeakingJudgeUtil : public IPausable {
public:
  // --- ranks, rules and dialogs -------------------------------------------------------------
  static constexpr const char* RANK_SUPER = "SpeakingJudgeUtility.Rank.Super";
  static constexpr const char* RANK_GOOD = "SpeakingJudgeUtility.Rank.Good";
  static constexpr const char* RANK_OK = "SpeakingJudgeUtility.Rank.Ok";
  static constexpr const char* RANK_NOTGOOD = "SpeakingJudgeUtility.Rank.NotGood";
  static constexpr const char* RANK_TOOLOUD = "SpeakingJudgeUtility.Rank.TooLoud";
  static constexpr const char* RANK_TOOSMALL = "SpeakingJudgeUtility.Rank.TooSmall";
  static constexpr const char* RANK_ERROR = "SpeakingJudgeUtility.Rank.Error";
  static constexpr const char* RANK_FATAL = "SpeakingJudgeUtility.Rank.Fatal";
  static constexpr const char* SIZE_ICON = "SpeakingJudgeUtility.Size.Icon";
  static constexpr const char* SIZE_SMALL = "SpeakingJudgeUtility.Size.Small";
  static constexpr const char* SIZE_BIG = "SpeakingJudgeUtility.Size.Big";

  // The course bands of the member summary, or the built-in ones (4 from 0.7, 3 from 0.5, 2
  // from 0.3, 1 from 0; both bounds inclusive, the first band holding the score wins).
  static bool isOK(double score);
  static Rank getRankFromScore(double score, const SpeakingJudgeAgent* judgeAgent = nullptr);
  static Rank getRankFromError(const std::string& error, const SpeakingJudgeAgent* judgeAgent);
  // What a rejection or error id says about the attempt; both judges name it their own way.
  enum class ErrorKind { TooSmall, TooLoud, NotGood, IgnoredNetworkError, Fatal };
  static ErrorKind errorKind(const std::string& error, const SpeakingJudgeAgent* judgeAgent);
  static std::int32_t calculateTokenScore(double score);
  static std::uint32_t clearedForStudyHistoryFromRank(const std::string& rank);
  static std::int32_t scoreForStudyHistoryFromRank(const std::string& rank);
  static std::string getImageName(const std::string& rank, const std::string& size);
  // The message the microphone dialog shows for a reason of the microphone check.
  static std::string microphoneDialogMessage(const std::string& reason, const std::string& osType);
  static void showMicrophoneNotAvailableDialog(const std::string& reason, std::function<void()> onRetry,
                                               std::function<void()> onAbort);
  static constexpr const char* SONARIK_FATAL_TITLE = "音声認識のエラー";
  static constexpr const char* SONARIK_FATAL_TEXT =
      "サーバーからの応答がありません。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（505）";
  static void showSonarikFatalErrorDialog(std::function<void()> onRetry, std::function<void()> onAbort);
  // Hands the data players' rank rules the course bands (done on first use of the rules too).
  static void installConfidenceBands();

  // --- one judged question ------------------------------------------------------------------
  using Continuation = std::function<void()>;
  using RankCallback = std::function<void(const std::string& rank, Continuation next)>;
  struct Callbacks {
    std::function<void()> onStart;
    std::function<void()> onStop;
    std::function<void(const std::string& rank, double score, double seconds)> onResult;
    RankCallback onResultSuccess;
    RankCallback onResultFail;
    RankCallback onResultGameOver;
    RankCallback onResultFatal;
    std::function<void()> onFinish;
    std::function<void()> onWillFinishTimer;
  };

  // scene: source of the per-frame event (none: no frame subscription); micIndicator optional.
  SpeakingJudgeUtil(std::shared_ptr<platform::DisplayObject> scene, std::shared_ptr<SpeakingJudgeAgent> judgeAgent,
                    std::shared_ptr<ISpeakingMicIndicator> micIndicator = nullptr);
  ~SpeakingJudgeUtil() override;
  SpeakingJudgeUtil(const SpeakingJudgeUtil&) = delete;
  SpeakingJudgeUtil& operator=(const SpeakingJudgeUtil&) = delete;

  void start(std::int32_t life, const std::string& grammerFile, std::int32_t tokenCount, double time,
             Callbacks callbacks, const std::optional<std::string>& teacherSpeachId = std::nullopt);
  bool isPaused() const override { return _pauseLevel > 0; }
  void pause() override;
  void resume() override;
  void pauseAndWaitMicrophoneDeactivation(std::function<void()> onMicrophoneDeactivated);
  void retry();

  double confidence() const { return _bestConfidence; }
  double timeElapsed() const { return _timeElapsed; }
  std::int32_t tried() const { return _tried; }
  std::int32_t life() const { return _life; }
  std::int32_t pauseLevel() const { return _pauseLevel; }
  bool isFinished() const { return _isFinished; }

  std::shared_ptr<sonarik::Utterance> currentResult;
  std::optional<std::string> currentError;

protected:
  virtual void finish();
  void enterFrame(double frameSeconds);
  void resumeInterfaces();
  void requireResumeInterfaces();
  double calculateAdjustedScore(const sonarik::Utterance& utterance) const;
  // The indicator and the callbacks get the rank's text.
  void recieveResult(double score, Rank rank, const std::optional<std::string>& errorText);
  virtual void attemptResult(bool succeeded, const std::shared_ptr<sonarik::Utterance>& utterance,
                             const std::string& id);
  // The recording-level adjustment after an attempt that got a result.
  void adjustRecordingLevel();
  void timerUpdated(double remaining);
  // A continuation that does nothing once the judge is gone.
  Continuation guarded(void (SpeakingJudgeUtil::*step)());
  void subscribeFrames();
  void unsubscribeFrames();

  std::shared_ptr<platform::DisplayObject> _scene;
  std::shared_ptr<SpeakingJudgeAgent> _judgeAgent;
  std::shared_ptr<ISpeakingMicIndicator> _micIndicator;
  SoundInputNormalizer _soundInputNormalizer;
  std::unique_ptr<LessonTimer> _lessonTimer;
  std::int32_t _life = 0;
  std::string _grammer;
  std::optional<std::string> _teacherSpeechId;
  double _time = 0;
  bool _isFinished = false;
  Callbacks callbacks_;
  std::int32_t _pauseLevel = 1;
  std::int32_t _tokenCount = 0;
  double _bestConfidence = 0;
  double _timeElapsed = 0;
  std::int32_t _tried = 1;
  bool resumeInterfacesRequired = false;
  bool attemptGotResult_ = false;
  bool attemptTimeCounted_ = false;
  bool finishReported_ = false;
  platform::Listener frameListener_;
  // Every callback handed out does nothing once the judge is gone.
  platform::Lifetime life_;
};

}  // namespace lexoria
