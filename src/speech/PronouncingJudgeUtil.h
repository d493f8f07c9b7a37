#pragma once
// The judge of the speaking tasks: one attempt per start, audio fed from the attempt timer (no
// frame subscription, no indicator), points 0 to 100 from the short-term summary's grade bands
// of the current course, and negative codes for everything that is no accepted utterance.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "speech/PronouncingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"
#include "speech/sonarik/result/Token.h"

namespace lexoria {

class PronouncingJudgeUtil : public SpeakingJudgeUtil {
public:
  static constexpr std::int32_t RANK_TOOSMALL_INT = -1;
  static constexpr std::int32_t RANK_TOOLOUD_INT = -2;
  static constexpr std::int32_t RANK_NOTGOOD_INT = -3;
  static constexpr std::int32_t RANK_FATAL_INT = -4;
  static constexpr std::int32_t RANK_OK_INT = 100;
  static constexpr std::int32_t RECOGNIZE_FAIL = -100;
  static constexpr std::int32_t POINT_0 = 0;
  static constexpr std::int32_t POINT_25 = 25;
  static constexpr std::int32_t POINT_50 = 50;
  static constexpr std::int32_t POINT_75 = 75;
  static constexpr std::int32_t POINT_100 = 100;

  struct Callbacks {
    std::function<void()> onStart;
    // (points or code, adjusted confidence or -100, attempt seconds)
    std::function<void(double score, double confidence, double seconds)> onResult;
    std::function<void(const std::vector<sonarik::Token>& tokens)> onResultForTokens;
    std::function<void(std::int32_t grade, double points, Continuation finish)> onResultSuccess;
    std::function<void(double code, Continuation retry)> onResultFail;
    std::function<void()> onFinish;
  };

  static bool _RecognitionStatus;
  static std::int32_t _grade;

  // Grade of the short-term bands of the current course (lower bound excluded, upper
  // included); 1 without an entry or a band.
  static std::int32_t getAPIConfedenceGrade(double confidence);
  static std::int32_t getPointFromScore(double score);
  static bool judgeGradeClear(std::int32_t grade);
  static std::int32_t getRankFromError(const std::string& id, const SpeakingJudgeAgent* judgeAgent);

  PronouncingJudgeUtil(std::shared_ptr<platform::DisplayObject> scene, std::shared_ptr<PronouncingJudgeAgent> judgeAgent,
                       std::shared_ptr<ISpeakingMicIndicator> micIndicator = nullptr);

  // May be called again for the next question.
  void start(std::int32_t life, const std::string& grammerFile, std::int32_t tokenCount, double time,
             Callbacks callbacks, const std::optional<std::string>& teacherSpeachId = std::nullopt);
  void pause() override;
  void resume() override;
  void cancelRecordingOrProcessingAndLessonTimer();

protected:
  void attemptResult(bool succeeded, const std::shared_ptr<sonarik::Utterance>& utterance,
                     const std::string& id) override;

private:
  void recieveScore(bool isFail, double confidence, double score);
  void attemptTimerUpdated(double remaining);

  Callbacks pronouncingCallbacks_;
  bool acceptedResult_ = false;
};

}  // namespace lexoria
