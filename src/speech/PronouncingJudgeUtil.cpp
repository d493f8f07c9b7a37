/*
 * Runs one timed speaking attempt at a time and turns its outcome into points or a negative code.
 * start stores the question and calls resume, which makes the timer and starts the recording. The
 * outcome arrives in attemptResult, or in attemptTimerUpdated when time is up, and both report
 * through recieveScore. That raises the pause level, and the finish or retry handed to the
 * callbacks, or a new start, carries on from there. _RecognitionStatus and _grade are static, so
 * instances overwrite each other's values.
 */
#include "speech/PronouncingJudgeUtil.h"

#include <algorithm>

#include "WyPlatform/flow/GlobalDelay.h"
#include "platform/core/Trace.h"
#include "speech/SpeechConfidenceBands.h"

namespace lexoria {

bool PronouncingJudgeUtil::_RecognitionStatus = false;
// Grade of the last score converted by getPointFromScore; -1 until the first.
std::int32_t PronouncingJudgeUtil::_grade = -1;

std::int32_t PronouncingJudgeUtil::getAPIConfedenceGrade(double confidence) {
  // The first matching band wins. With bands 0.2 to 0.4 and 0.4 to 0.6, a confidence of 0.4
  // belongs to the first. A value above the highest upper bound matches nothing and also gets
  // grade 1.
  if (auto bands = SpeechConfidenceBands::shortTerm())
    for (const auto& b : *bands)
      if (b.lower < confidence && confidence <= b.upper) return static_cast<std::int32_t>(b.grade);
  return 1;
}

// Besides returning the points it stores the grade, which recieveScore later passes to
// onResultSuccess. Grade 4 gives 75; grade 1 and anything outside 2 to 5 give 0.
std::int32_t PronouncingJudgeUtil::getPointFromScore(double score) {
  _grade = getAPIConfedenceGrade(score);
  switch (_grade) {
    case 2: return POINT_25;
    case 3: return POINT_50;
    case 4: return POINT_75;
    case 5: return POINT_100;
    default: return POINT_0;
  }
}

bool PronouncingJudgeUtil::judgeGradeClear(std::int32_t grade) {
  // Grade 3, worth 50 points, is the lowest that clears.
  const bool clear = grade > 2;
  platform::trace("[PronouncingJudgeUtil] grade " + std::to_string(grade) + (clear ? " clears" : " does not clear"));
  return clear;
}

std::int32_t PronouncingJudgeUtil::getRankFromError(const std::string& id, const SpeakingJudgeAgent* judgeAgent) {
  platform::trace("[PronouncingJudgeUtil] getRankFromError " + id);
  switch (errorKind(id, judgeAgent)) {
    case ErrorKind::TooSmall: return RANK_TOOSMALL_INT;
    case ErrorKind::TooLoud: return RANK_TOOLOUD_INT;
    case ErrorKind::NotGood: return RANK_NOTGOOD_INT;
    // This code is positive, so recieveScore reports it through onResult alone: onResultFail needs
    // a negative score and onResultSuccess an accepted answer.
    case ErrorKind::IgnoredNetworkError: return RANK_OK_INT;
    case ErrorKind::Fatal: break;
  }
  return RANK_FATAL_INT;
}

PronouncingJudgeUtil::PronouncingJudgeUtil(std::shared_ptr<platform::DisplayObject> scene,
                                           std::shared_ptr<PronouncingJudgeAgent> judgeAgent,
                                           std::shared_ptr<ISpeakingMicIndicator> micIndicator)
    : SpeakingJudgeUtil(std::move(scene), std::move(judgeAgent), std::move(micIndicator)) {}

void PronouncingJudgeUtil::start(std::int32_t life, const std::string& grammerFile, std::int32_t tokenCount,
                                 double time, Callbacks callbacks, const std::optional<std::string>& teacherSpeachId) {
  _life = life;
  _grammer = grammerFile;
  _tokenCount = tokenCount;
  _time = time;
  _teacherSpeechId = teacherSpeachId;
  pronouncingCallbacks_ = std::move(callbacks);
  // The base class is given the start and finish callbacks only; results go out through
  // pronouncingCallbacks_.
  callbacks_ = {};
  callbacks_.onStart = pronouncingCallbacks_.onStart;
  callbacks_.onFinish = pronouncingCallbacks_.onFinish;
  if (_lessonTimer) _lessonTimer->dispose();
  _lessonTimer.reset();
  // resume takes one off the pause level, so a level above 1 at this point keeps the attempt from
  // starting.
  resume();
}

void PronouncingJudgeUtil::resume() {
  // pause and recieveScore each add one level. After two calls of pause the level is 2: the first
  // resume lowers it to 1 and returns, the second reaches 0 and starts a new attempt.
  if (--_pauseLevel > 0) return;
  if (_isFinished) {
    finish();
    return;
  }
  // A new attempt always begins with a new timer of the full limit.
  if (_lessonTimer) _lessonTimer->dispose();
  _lessonTimer = std::make_unique<LessonTimer>(_time, LessonTimer::SecondCallback{},
                                               life_.guard([this](double r) { attemptTimerUpdated(r); }));
  requireResumeInterfaces();
  // Whatever is left of the previous attempt ends first, and the flags are reset before
  // startRecording, so that its callbacks meet the state of this attempt.
  _judgeAgent->cancelRecordingOrProcessing();
  _RecognitionStatus = true;
  acceptedResult_ = false;
  attemptTimeCounted_ = false;
  _judgeAgent->startRecording(
      _time, _grammer, _teacherSpeechId.has_value(), _teacherSpeechId, life_.guard([this] { resumeInterfaces(); }),
      life_.guard([this] {
        if (_lessonTimer) _lessonTimer->stop();
        _RecognitionStatus = false;
      }),
      life_.guard([this](bool ok, const std::shared_ptr<sonarik::Utterance>& u, const std::string& id) {
        attemptResult(ok, u, id);
      }),
      life_.guard([this] {
        // Only an accepted answer adjusts the recording level.
        if (!acceptedResult_) return;
        acceptedResult_ = false;
        attemptGotResult_ = true;
        adjustRecordingLevel();
      }));
}

void PronouncingJudgeUtil::attemptTimerUpdated(double r) {
  if (r <= 0) {
    _lessonTimer->stop();
    // Cancelled before the result is reported: a listener may retry at once, and a later cancel
    // would end the new attempt.
    _judgeAgent->cancelRecordingOrProcessing();
    recieveScore(true, RECOGNIZE_FAIL, RECOGNIZE_FAIL);
    _RecognitionStatus = false;
    return;
  }
  _judgeAgent->enterFrame();
}

void PronouncingJudgeUtil::attemptResult(bool succeeded, const std::shared_ptr<sonarik::Utterance>& utterance,
                                         const std::string& id) {
  if (_lessonTimer) _lessonTimer->stop();
  // Success without an utterance is treated as a failure, since there is nothing to score.
  if (!succeeded || !utterance) {
    recieveScore(true, RECOGNIZE_FAIL, getRankFromError(id, _judgeAgent.get()));
    return;
  }
  acceptedResult_ = true;
  // Tokens go out before the score, so a listener has them when onResult comes; an utterance
  // without tokens gives an empty list.
  if (auto f = pronouncingCallbacks_.onResultForTokens) f(utterance->tokens().value_or(std::vector<sonarik::Token>{}));
  currentResult = utterance;
  currentError.reset();
  const double score = calculateAdjustedScore(*utterance);
  _bestConfidence = std::max(_bestConfidence, score);
  // getPointFromScore runs while the arguments are built, so _grade is up to date when
  // recieveScore reads it.
  recieveScore(false, score, getPointFromScore(score));
}

// The parameters are confidence then score, but onResult takes the score first. An accepted answer
// of grade 4 leads to onResult(75, confidence, seconds) and onResultSuccess(4, 75, finish); a
// timeout gives onResult(-100, -100, seconds) and then onResultFail(-100, retry).
void PronouncingJudgeUtil::recieveScore(bool isFail, double confidence, double score) {
  ++_pauseLevel;
  const double elapsed = _lessonTimer ? _lessonTimer->elapsedTime() : 0;
  _timeElapsed += elapsed;
  attemptTimeCounted_ = true;
  if (_lessonTimer) _lessonTimer->stop();
  if (auto f = pronouncingCallbacks_.onResult) f(score, confidence, elapsed);
  if (!isFail) {
    // finish is only handed over: the listener decides when to call it, for instance after its own
    // animation.
    if (auto f = pronouncingCallbacks_.onResultSuccess) f(_grade, score, life_.guard([this] { finish(); }));
  }
  if (score < 0) {
    if (auto f = pronouncingCallbacks_.onResultFail) f(score, life_.guard([this] { retry(); }));
  }
}

void PronouncingJudgeUtil::pause() {
  // Only the first of several nested pauses acts; the others just raise the level.
  if (++_pauseLevel > 1) return;
  resumeInterfaces();
  // The interfaces start above may have started the timer: a paused attempt keeps it stopped.
  _RecognitionStatus = false;
  if (_lessonTimer) _lessonTimer->stop();
  _judgeAgent->cancelRecordingOrProcessing();
}

// Leaves the pause level alone and reports no score. The timer is gone afterwards, and resume is
// what makes the next one.
void PronouncingJudgeUtil::cancelRecordingOrProcessingAndLessonTimer() {
  _judgeAgent->cancelRecordingOrProcessing();
  if (_lessonTimer) _lessonTimer->dispose();
  _lessonTimer.reset();
  _RecognitionStatus = false;
}

}  // namespace lexoria
