/*
 * Conducts one judged question from start to its finish callback, across retries and pauses.
 * Frames drive the agent, and a judgement or the expired timer becomes a rank in recieveResult,
 * which passes the screen a continuation: the question stands still until the screen calls it to
 * retry or finish. _pauseLevel ties this together, counting the reasons to stand still, so a pause
 * during a result display and the continuation may come in either order. The static functions turn
 * scores, errors and rank names into grades, picture names and dialogs.
 */
#include "speech/SpeakingJudgeUtil.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "WyPlatform/flow/GlobalDelay.h"
#include "config/PreferenceSaved.h"
#include "platform/core/Trace.h"
#include "speech/SpeechConfidenceBands.h"
#include "speech/SpeechGrading.h"
#include "speech/SpeechHost.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"

namespace lexoria {

using Ids = sonarik::SonarikDSRClientIds;

namespace {
void trace(const std::string& line) { platform::trace("[SpeakingJudgeUtil] " + line); }

// Installed when this library is linked in, so the data players grade by the course bands.
const bool bandsInstalled = [] {
  // Runs during static initialisation, and the constructor installs the source again. isOK and
  // getRankFromScore refer to the flag as well.
  SpeakingJudgeUtil::installConfidenceBands();
  return true;
}();
}  // namespace

// --- ranks and rules ---------------------------------------------------------------------------

void SpeakingJudgeUtil::installConfidenceBands() {
  // Registers a function rather than the bands themselves, so the course bands are read when
  // grading asks for them. Without course bands the list is empty.
  SpeechGrading::setBandsSource([] {
    std::vector<ConfidenceBand> bands;
    if (auto course = SpeechConfidenceBands::regular())
      for (const auto& r : *course) bands.push_back({static_cast<int>(r.grade), r.lower, r.upper});
    return bands;
  });
}

bool SpeakingJudgeUtil::isOK(double score) {
  (void)bandsInstalled;
  return SpeechGrading::isOK(score);
}

Rank SpeakingJudgeUtil::getRankFromScore(double score, const SpeakingJudgeAgent* judgeAgent) {
  (void)bandsInstalled;
  const Rank rank = SpeechGrading::rankOf(score);
  // Loudness only explains a failure: a passing score keeps its rank even if the client found the
  // voice too loud.
  if (rank == Rank::NotGood && judgeAgent && judgeAgent->tooLoudDetected()) return Rank::TooLoud;
  return rank;
}

// Sorts an error id by what the learner can do about it. Silence comes first and ignores loudness;
// low confidence and a server rejection count as too loud if the agent noticed that. An id not
// handled here is fatal.
SpeakingJudgeUtil::ErrorKind SpeakingJudgeUtil::errorKind(const std::string& error,
                                                         const SpeakingJudgeAgent* judgeAgent) {
  const bool tooLoud = judgeAgent && judgeAgent->tooLoudDetected();
  if (error == Ids::REJECT_REASON_INPUTTIMEOUT || error == Ids::REJECT_REASON_NO_SEGMENT) return ErrorKind::TooSmall;
  if (error == Ids::REJECT_REASON_UNDER_APPCONFIDENCETHRESHOLD || error == Ids::REJECT_REASON_SERVER_REJECT)
    return tooLoud ? ErrorKind::TooLoud : ErrorKind::NotGood;
  if (error == Ids::REJECT_REASON_GRAMMAR_WILDCARD_ONLY) return ErrorKind::NotGood;
  if (error == Ids::ERROR_NETWORK_CONNECTION && judgeAgent) {
    const auto& pref = judgeAgent->preference();
    // Both debug settings have to be on, and an agent has to be given, or a connection error stays
    // fatal.
    if (pref.debug() && pref.debugIgnoreNetworkError()) return ErrorKind::IgnoredNetworkError;
  }
  return ErrorKind::Fatal;
}

Rank SpeakingJudgeUtil::getRankFromError(const std::string& error, const SpeakingJudgeAgent* judgeAgent) {
  trace("getRankFromError " + error);
  switch (errorKind(error, judgeAgent)) {
    case ErrorKind::TooSmall: return Rank::TooSmall;
    case ErrorKind::TooLoud: return Rank::TooLoud;
    case ErrorKind::NotGood: return Rank::NotGood;
    // An ignored network error passes as Ok, so a debug session can go on through a lesson
    // offline.
    case ErrorKind::IgnoredNetworkError: return Rank::Ok;
    case ErrorKind::Fatal: break;
  }
  return Rank::Fatal;
}

std::int32_t SpeakingJudgeUtil::calculateTokenScore(double score) {
  // Lower bounds are inclusive and tested from the top: 0.7 gives 3, 0.69 gives 2. A score that is
  // not a number fails each comparison and gives 0.
  if (score >= 0.7) return 3;
  if (score >= 0.5) return 2;
  if (score >= 0.3) return 1;
  return 0;
}

std::uint32_t SpeakingJudgeUtil::clearedForStudyHistoryFromRank(const std::string& rank) {
  // An unknown rank name counts as not cleared.
  const std::optional<Rank> r = rankFromName(rank);
  return r && rankPasses(*r) ? 1 : 0;
}

std::int32_t SpeakingJudgeUtil::scoreForStudyHistoryFromRank(const std::string& rank) {
  switch (rankFromName(rank).value_or(Rank::NotGood)) {
    case Rank::Super: return 3;
    case Rank::Good: return 2;
    case Rank::Ok: return 1;
    default: break;
  }
  return 0;
}

// Icons and small displays have four variants, so other ranks fall back to NotGood; only the
// comment picture tells loud from quiet. "TooLoud" gives Pt_Speaking_ResultIcon_NotGood as an icon
// and Pt_Speaking_ResultComment_TooLoud as a comment.
std::string SpeakingJudgeUtil::getImageName(const std::string& rank, const std::string& size) {
  const Rank r = rankFromName(rank).value_or(Rank::NotGood);
  std::string suffix = r == Rank::Super ? "Super" : r == Rank::Good ? "Good" : r == Rank::Ok ? "OK" : "NotGood";
  if (size == SIZE_ICON) return "Pt_Speaking_ResultIcon_" + suffix;
  if (size == SIZE_SMALL) return "Pt_Speaking_ResultDisplay_" + suffix;
  if (r == Rank::TooLoud) suffix = "TooLoud";
  else if (r == Rank::TooSmall) suffix = "TooSmall";
  return "Pt_Speaking_ResultComment_" + suffix;
}

std::string SpeakingJudgeUtil::microphoneDialogMessage(const std::string& reason, const std::string& osType) {
  const std::string start = "音声認識のためのマイクが利用できません。\n";
  const std::string notConnected =
      "マイクが\u3000接続されていません。\nマイクを\u3000接続して\u3000「マイクを再確認」ボタンを\u3000おしてね。";
  if (reason == LXMicrophoneManager::ERROR_NOTSUPPORTED) return start + "このデバイスではマイクを利用できません。";
  if (reason == LXMicrophoneManager::ERROR_NOTGRANTED)
    return start +
           "このアプリケーションでのマイクの利用を許可してください。\nマイクを接続して「マイクを再確認」ボタンを押してください。";
  if (reason == LXMicrophoneManager::ERROR_MUTED)
    return start +
           "マイクが「ミュート」になっています。設定を確認してください。\nマイクを接続して「マイクを再確認」ボタンを押してください。";
  // Comes after the specific reasons, because on Windows any reason left over is shown as a
  // microphone that is not connected, without its id.
  if (reason == LXMicrophoneManager::ERROR_OPENFAILED || osType == "OS_Windows") return notConnected;
  return start + "エラーがおきました(" + reason + ")";
}

void SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(const std::string& reason, std::function<void()> onRetry,
                                                         std::function<void()> onAbort) {
  auto& host = SpeechHost::current();
  host.showButtonsModalDialog(microphoneDialogMessage(reason, host.osType()), {"マイクを再確認", "ホームにもどる"},
                              [onRetry, onAbort](int index) {
                                // The index follows the order of the labels: 0 retries, 1 goes
                                // home, and another value calls neither.
                                if (index == 0 && onRetry) onRetry();
                                if (index == 1 && onAbort) onAbort();
                                return true;
                              },
                              -1);
}

void SpeakingJudgeUtil::showSonarikFatalErrorDialog(std::function<void()> onRetry, std::function<void()> onAbort) {
  SpeechHost::current().showScrollableTextFieldModalDialog(SONARIK_FATAL_TITLE, SONARIK_FATAL_TEXT,
                                                           {"やりなおす", "ホームにもどる"},
                                                           [onRetry, onAbort](int index) {
                                                             if (index == 0 && onRetry) onRetry();
                                                             if (index == 1 && onAbort) onAbort();
                                                           });
}

// --- one judged question -----------------------------------------------------------------------

SpeakingJudgeUtil::SpeakingJudgeUtil(std::shared_ptr<platform::DisplayObject> scene,
                                     std::shared_ptr<SpeakingJudgeAgent> judgeAgent,
                                     std::shared_ptr<ISpeakingMicIndicator> micIndicator)
    : _scene(std::move(scene)),
      _judgeAgent(std::move(judgeAgent)),
      _micIndicator(std::move(micIndicator)),
      _soundInputNormalizer(_judgeAgent->preference().saved()) {
  // The agent was already dereferenced for the saved preferences, so it must not be null. The
  // scene and the indicator may be.
  installConfidenceBands();
}

SpeakingJudgeUtil::~SpeakingJudgeUtil() {
  unsubscribeFrames();
}

// Ties a step to life_, because the screen may keep the continuation longer than this object
// exists.
SpeakingJudgeUtil::Continuation SpeakingJudgeUtil::guarded(void (SpeakingJudgeUtil::*step)()) {
  return life_.bind(this, step);
}

void SpeakingJudgeUtil::subscribeFrames() {
  // An existing listener is kept, so a repeated start does not feed the agent twice a frame.
  if (!_scene || frameListener_) return;
  frameListener_ = _scene->addEventListener("enterFrame", life_.guard([this](platform::Event& e) {
    enterFrame(e.data().asNumber());
  }));
}

void SpeakingJudgeUtil::unsubscribeFrames() {
  if (_scene && frameListener_) _scene->removeEventListener("enterFrame", frameListener_);
  frameListener_.reset();
}

void SpeakingJudgeUtil::start(std::int32_t life, const std::string& grammerFile, std::int32_t tokenCount, double time,
                              Callbacks callbacks, const std::optional<std::string>& teacherSpeachId) {
  _life = life;
  _grammer = grammerFile;
  _tokenCount = tokenCount;
  _teacherSpeechId = teacherSpeachId;
  _time = time;
  callbacks_ = std::move(callbacks);
  if (_micIndicator) _micIndicator->setTimeMax(time);
  subscribeFrames();
  // Only created here; resumeInterfaces sets it running. It has to exist before resume, which
  // leads there.
  _lessonTimer = std::make_unique<LessonTimer>(time, LessonTimer::SecondCallback{},
                                               life_.guard([this](double r) { timerUpdated(r); }));
  resume();
}

void SpeakingJudgeUtil::resume() {
  // A delivered result and each pause add one, and each resume takes one away. If a pause comes
  // during a result display, the level is 2: the retry lowers it to 1 and waits, and the closing
  // resume reaches 0 and records.
  if (--_pauseLevel > 0) return;
  // The screen finished the question during a pause, so the end is reported now instead of
  // recording again.
  if (_isFinished) {
    finish();
    return;
  }
  requireResumeInterfaces();
  attemptGotResult_ = false;
  _judgeAgent->startRecording(
      _time, _grammer, _teacherSpeechId.has_value(), _teacherSpeechId,
      life_.guard([this] {
        // Speech can be heard before the interface delay is over. Starting the interface first
        // keeps the order of states: STARTED, then LISTENING.
        resumeInterfaces();
        if (_micIndicator) _micIndicator->setStatus(SpeakingJudgeAgent::STATUS_LISTENING);
      }),
      life_.guard([this] {
        // The learner has finished speaking, so the time spent on recognition is not taken from
        // the limit.
        if (_lessonTimer) _lessonTimer->stop();
        if (_micIndicator) _micIndicator->setStatus(SpeakingJudgeAgent::STATUS_PROCESSING);
      }),
      life_.guard([this](bool ok, const std::shared_ptr<sonarik::Utterance>& u, const std::string& id) {
        attemptResult(ok, u, id);
      }),
      life_.guard([this] { adjustRecordingLevel(); }));
}

void SpeakingJudgeUtil::requireResumeInterfaces() {
  resumeInterfacesRequired = true;
  // The delayed call and the first sound of speech compete to start the interface; the flag lets
  // only the earlier one through.
  callOnGlobalJuggler(_judgeAgent->preference().recordingInterfaceDelayTimeOnStart(), guarded(&SpeakingJudgeUtil::resumeInterfaces));
}

void SpeakingJudgeUtil::resumeInterfaces() {
  if (!resumeInterfacesRequired) return;
  resumeInterfacesRequired = false;
  if (auto f = callbacks_.onStart) f();
  if (_lessonTimer) _lessonTimer->start();
  if (_micIndicator) _micIndicator->setStatus(SpeakingJudgeAgent::STATUS_STARTED);
}

void SpeakingJudgeUtil::enterFrame(double frameSeconds) {
  _judgeAgent->enterFrame();
  if (_micIndicator) {
    _micIndicator->microphoneLevel(_judgeAgent->getInputLevel());
    _micIndicator->enterFrame(frameSeconds);
  }
}

void SpeakingJudgeUtil::timerUpdated(double r) {
  if (_micIndicator) {
    _micIndicator->setTime(r);
    if (callbacks_.onWillFinishTimer && r < 1) {
      // Moved out before the call, so the warning comes once for the question, even when a retry
      // sets the timer back.
      auto f = std::move(callbacks_.onWillFinishTimer);
      callbacks_.onWillFinishTimer = nullptr;
      f();
    }
  }
  if (r > 0) return;
  _lessonTimer->stop();
  // Cancelled before the result goes out, so the microphone is free when the screen reacts. An
  // expired limit counts as too quiet, with score 0.
  _judgeAgent->cancelRecordingOrProcessing();
  if (auto f = callbacks_.onStop) f();
  recieveResult(0, Rank::TooSmall, std::nullopt);
}

void SpeakingJudgeUtil::attemptResult(bool succeeded, const std::shared_ptr<sonarik::Utterance>& utterance,
                                      const std::string& id) {
  // Tells adjustRecordingLevel, which runs from the later ready callback, that this attempt was
  // judged.
  attemptGotResult_ = true;
  if (_lessonTimer) _lessonTimer->stop();
  if (auto f = callbacks_.onStop) f();
  if (succeeded && utterance) {
    currentResult = utterance;
    currentError.reset();
    const double score = calculateAdjustedScore(*utterance);
    _bestConfidence = std::max(_bestConfidence, score);
    recieveResult(score, getRankFromScore(score, _judgeAgent.get()), std::nullopt);
  } else {
    currentResult.reset();
    currentError = id;
    recieveResult(0, getRankFromError(id, _judgeAgent.get()), id);
  }
}

void SpeakingJudgeUtil::recieveResult(double score, Rank r, const std::optional<std::string>&) {
  const std::string rank = rankName(r);
  // Raised before the callbacks, since a screen may call its continuation at once and that lowers
  // the level again.
  ++_pauseLevel;
  if (_micIndicator) _micIndicator->setResult(rank);
  const double elapsed = _lessonTimer ? _lessonTimer->elapsedTime() : 0;
  _timeElapsed += elapsed;
  // The time is in the total from here on, and the mark keeps retry from adding it again.
  attemptTimeCounted_ = true;
  if (auto f = callbacks_.onResult) f(rank, score, elapsed);
  switch (r) {
    case Rank::Super:
    case Rank::Good:
    case Rank::Ok:
      if (auto f = callbacks_.onResultSuccess) f(rank, guarded(&SpeakingJudgeUtil::finish));
      break;
    case Rank::NotGood:
    case Rank::TooLoud:
    case Rank::TooSmall:
      // _life is the number of failures that may still be retried: with 2, the first two failures
      // offer a retry and the third is game over.
      if (_life > 0) {
        --_life;
        if (auto f = callbacks_.onResultFail) f(rank, guarded(&SpeakingJudgeUtil::retry));
      } else if (auto f = callbacks_.onResultGameOver) {
        f(rank, guarded(&SpeakingJudgeUtil::finish));
      }
      break;
    case Rank::Error:
      // An error is not the learner's failure, so the retry costs no life.
      if (auto f = callbacks_.onResultFail) f(rank, guarded(&SpeakingJudgeUtil::retry));
      break;
    case Rank::Fatal:
      if (auto f = callbacks_.onResultFatal)
        f(rank, life_.guard([this, rank] {
            // The callback may replace the very continuation that runs here: it gets a copy of
            // the rank, not a reference into this closure.
            const std::string fatalRank = rank;
            if (auto fail = callbacks_.onResultFail) fail(fatalRank, guarded(&SpeakingJudgeUtil::retry));
          }));
      break;
  }
}

void SpeakingJudgeUtil::adjustRecordingLevel() {
  // The ready callback also comes after a cancellation and may come twice. Clearing the mark means
  // a judged recording changes the saved level once.
  if (!attemptGotResult_) return;
  attemptGotResult_ = false;
  auto buffer = _judgeAgent->getLastRecordingBuffer();
  if (!buffer || !_soundInputNormalizer.analyze(*buffer)) return;
  const double change = _soundInputNormalizer.adjustMicrophoneGain();
  if (change >= 0 && _soundInputNormalizer.isClipping()) trace("the recording clipped");
}

void SpeakingJudgeUtil::retry() {
  // Covers a retry of an attempt that never delivered a result. The elapsed time has to be read
  // before the timer is set back below.
  if (!attemptTimeCounted_ && _lessonTimer) _timeElapsed += _lessonTimer->elapsedTime();
  attemptTimeCounted_ = false;
  if (_lessonTimer) _lessonTimer->remainingTime(_time);
  ++_tried;
  resume();
}

// Scales the confidence by the share of expected tokens found: confidence 0.8 with 3 of 4 tokens
// gives 0.6. An expected count of 0 turns the scaling off.
double SpeakingJudgeUtil::calculateAdjustedScore(const sonarik::Utterance& u) const {
  const double c = u.confidence();
  if (_tokenCount == 0) return c;
  std::int32_t count = 0;
  if (u.tags())
    for (const auto& t : *u.tags())
      if (!t.empty() && std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) ++count;
  // Surplus tags must not lift the score above the confidence itself.
  if (count >= _tokenCount) return c;
  return c * count / _tokenCount;
}

void SpeakingJudgeUtil::pause() {
  // Only the first reason to stand still does the work; during a result display or an outer pause
  // the call is merely counted.
  if (++_pauseLevel > 1) return;
  // If the interface delay is still running, the start is made up for now, so onStop below does
  // not reach a screen that never got onStart. The timer this starts is stopped on the next line.
  resumeInterfaces();
  if (_lessonTimer) _lessonTimer->stop();
  _judgeAgent->cancelRecordingOrProcessing();
  if (_micIndicator) _micIndicator->setStatus(SpeakingJudgeAgent::STATUS_INACTIVE);
  if (auto f = callbacks_.onStop) f();
}

void SpeakingJudgeUtil::pauseAndWaitMicrophoneDeactivation(std::function<void()> onMicrophoneDeactivated) {
  const double idle = _judgeAgent->preference().iOSSoundsIdleTimeAfterMicrophoneSwitched();
  // With too little time left nothing happens, and the callback is not called either: an idle time
  // of 1 second needs at least 1.5 seconds remaining.
  if (!_lessonTimer || _lessonTimer->remainingTime() < idle + 0.5) return;
  pause();
  if (!onMicrophoneDeactivated) return;
  // On iOS sounds have to wait for the idle time after the microphone is switched off; elsewhere
  // the callback runs at once.
  if (SpeechHost::current().hardwareType() == "iOS") callOnGlobalJuggler(idle, std::move(onMicrophoneDeactivated));
  else onMicrophoneDeactivated();
}

void SpeakingJudgeUtil::finish() {
  // The level is lowered only on the first call. If a pause is still open the report waits, and
  // resume calls this again without a second decrement.
  if (!_isFinished) {
    _isFinished = true;
    --_pauseLevel;
  }
  if (_pauseLevel > 0 || finishReported_) return;
  // Set before onFinish runs, so a repeated call from inside it or later reports nothing more.
  finishReported_ = true;
  unsubscribeFrames();
  if (_lessonTimer) _lessonTimer->dispose();
  if (auto f = callbacks_.onFinish) f();
}

}  // namespace lexoria
