/*
 * Runs a speaking attempt from the loan of a process-wide microphone to the delivery of a result.
 * startRecording stores the callbacks, starts the client and asks for the microphone; sample
 * blocks then fill a buffer, and enterFrame has to be called regularly to pass it on in chunks.
 * Accept and reject events only park a result, which reportResult hands out once the client is
 * suspended or reports an error. A loan can be answered during the request or much later, so the
 * agent checks on arrival whether it still wants the microphone.
 */
#include "speech/SpeakingJudgeAgent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "config/PreferenceSaved.h"
#include "platform/core/Trace.h"
#include "speech/SpeechHost.h"
#include "speech/microphoneapi/LXMicrophoneDummy.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"

namespace lexoria {

namespace {
// The limit comes from lesson documents: a time that is not a number counts as 0, and the
// client's 32-bit millisecond field takes at most its largest value.
std::int32_t inputTimeoutMs(double timeout) {
  // Three seconds are added before the conversion: a timeout of 5 gives 8000 ms, and one that is
  // not a number gives 3000.
  const double ms = std::floor(((std::isnan(timeout) ? 0 : timeout) + 3) * 1000);
  // Clamped while still a double, because converting an out-of-range double to an integer is
  // undefined.
  return static_cast<std::int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}
}  // namespace

using Ids = sonarik::SonarikDSRClientIds;
using sonarik::SonaEvent;

namespace {
// State common to all agents of the process. microphone is set from a successful opening until the
// last loan comes back, onLoan counts the borrowers, and mutex keeps an opening and a release from
// overlapping.
struct Shared {
  SpeakingJudgeAgent::MicrophonePtr microphone;
  std::int32_t onLoan = 0;
  std::optional<std::string> dummyAudioSource;
  Mutex mutex;
};
Shared& shared() {
  static Shared s;
  return s;
}
void trace(const std::string& line) { platform::trace("[SpeakingJudgeAgent] " + line); }
}  // namespace

// --- the shared microphone ---------------------------------------------------------------------

const SpeakingJudgeAgent::MicrophonePtr& SpeakingJudgeAgent::microphoneInstance() { return shared().microphone; }
std::int32_t SpeakingJudgeAgent::microphonesOnLoan() { return shared().onLoan; }
const std::optional<std::string>& SpeakingJudgeAgent::dummyAudioSource() { return shared().dummyAudioSource; }
void SpeakingJudgeAgent::dummyAudioSource(std::optional<std::string> path) { shared().dummyAudioSource = std::move(path); }

// The hardware name decides first; the OS counts only for the web player, desktop and unknown
// kinds. "Desktop" with "OS_Mac" gives 2, while "Desktop" with an OS other than the two tested, or
// a hardware name not listed, gives 0.
std::uint32_t SpeakingJudgeAgent::deviceNumber(const std::string& hw, const std::string& os) {
  if (hw == "Tavimo" || hw == "Tavimo_2" || hw == "Tavimo_QV") return 5;
  if (hw == "Android") return 3;
  if (hw == "iOS") return 4;
  if (hw == "WebPlayer" || hw == "Desktop" || hw == "Desktop_NoGPU" || hw == "Unknown") {
    if (os == "OS_Mac") return 2;
    if (os == "OS_Windows") return 1;
  }
  return 0;
}

// Lends the open microphone or opens one, once the lock is free, so the callback may run inside
// this call or later. Each path unlocks before calling back: the callback may throw, or may ask
// for or release a microphone and need the same lock.
void SpeakingJudgeAgent::getMicrophone(MicrophoneCallback callback) {
  shared().mutex.waitLock([callback = std::move(callback)](bool) {
    auto& s = shared();
    if (s.microphone) {
      ++s.onLoan;
      auto mic = s.microphone;
      s.mutex.unlock();
      if (callback) callback(mic, std::nullopt);
      return;
    }
    MicrophonePtr mic;
    // The replay file is looked at only here, when a new microphone is made; one that is already
    // open is lent as it is.
    if (s.dummyAudioSource) {
      auto dummy = std::make_shared<LXMicrophoneDummy>();
      dummy->dummyAudioSource(s.dummyAudioSource);
      mic = dummy;
    } else {
      mic = std::make_shared<LXMicrophoneManager>();
    }
    auto& host = SpeechHost::current();
    const auto device = deviceNumber(host.hardwareType(), host.osType());
    // The lock stays held while a permission request is open.
    mic->openMicrophoneWithPermission(device, false, [mic, callback](bool opened, const std::optional<std::string>& reason) {
      auto& st = shared();
      if (opened) {
        // Stored and counted only after a successful opening, so a refusal leaves the slot empty
        // and the next request tries again with a new object.
        st.microphone = mic;
        ++st.onLoan;
      }
      st.mutex.unlock();
      if (!callback) return;
      if (opened) callback(mic, std::nullopt);
      else callback(nullptr, reason ? reason : std::optional<std::string>(LXMicrophoneManager::ERROR_MICROPHONEMANAGER_FAILED));
    });
  });
}

// Gives one loan back. A null pointer, a microphone other than the shared one, or a return beyond
// the count changes nothing. The pointer is captured by value, so the microphone stays alive while
// the release waits for the lock.
void SpeakingJudgeAgent::releaseMicrophone(const MicrophonePtr& microphone) {
  shared().mutex.waitLock([microphone](bool) {
    auto& s = shared();
    if (microphone && microphone == s.microphone && s.onLoan > 0) {
      if (--s.onLoan == 0) {
        // The slot is emptied before closeMicrophone runs, so code reached from the closing finds
        // no shared microphone.
        auto closing = std::move(s.microphone);
        s.microphone.reset();
        closing->closeMicrophone();
      }
    }
    s.mutex.unlock();
  });
}

// Finds the status by really borrowing and at once returning the microphone. With no other
// borrower this opens and closes the device, and may bring up a permission request.
void SpeakingJudgeAgent::getMicrophoneStatus(std::function<void(const std::string&)> callback) {
  getMicrophone([callback = std::move(callback)](const MicrophonePtr& mic, const std::optional<std::string>& reason) {
    if (mic) releaseMicrophone(mic);
    if (callback) callback(mic ? std::string(LXMicrophoneManager::ERROR_NOERROR) : reason.value_or(""));
  });
}

// An agent may still hold the old pointer afterwards; its later release no longer matches the slot
// and is ignored.
void SpeakingJudgeAgent::forTest_reset() {
  auto& s = shared();
  if (s.microphone) s.microphone->closeMicrophone();
  s.microphone.reset();
  s.onLoan = 0;
  s.dummyAudioSource.reset();
  while (s.mutex.isLocked()) s.mutex.unlock();
}

// Looks for an exact match and appends the id in either case, so a trace line stays searchable
// even for an id without a text.
std::string SpeakingJudgeAgent::debugMessageFromErrorId(const std::string& id) {
  static const std::pair<const char*, const char*> texts[] = {
      {"reject_reason_under_appconfidencethreshold",
       "ユーザへ注意: 発話らしきものは聴き取れたが認識できなかった（認識信頼度が設定値を下回っている）"},
      {"reject_reason_no_segment", "ユーザへ注意: 音声データ中に発話が見つからなかった"},
      {"reject_reason_inputtimeout", "ユーザへ注意: 音声データ中に発話が見つからないまま一定時間が経った"},
      {"reject_reason_server_reject", "サーバでの音声認識に失敗"},
      {"reject_reason_grammar_wildcard_only",
       "「グラマに定義されている %wildcard のみのルールに落ちたため、認識失敗とした」（よくわからない）"},
      {"reject_reason_error_server_63_120", "サーバ上に存在しないグラマファイルorエラーのあるグラマファイルが指定された"},
      {"reject_reason_error_server_98", "サーバ側のエラー（混雑）"},
      {"reject_reason_error_server_115", "サーバビジーでタイムアウト(処理開始前にタイムアウト)"},
      {"reject_reason_error_server_101", "サーバビジーでタイムアウト(処理終了前にタイムアウト)"},
      {"reject_reason_error_local_result_perse", "サーバレスポンスのクライアント側パースエラー"},
      {"error_network_connection", "ネットワークのエラー、クライアント端末からサーバへ不通"},
      {"error_network_security", "セキュリティ違反のエラー（詳細不明）"},
      {"error_server_500", "サーバ側のエラー（詳細不明）"},
      {"error_local", "クライアント側の詳細不明なエラー"},
      {"error_server_400", "未実装のエラー"},
      {"reject_reason_server_cancel", "未実装のエラー"},
  };
  for (const auto& [key, text] : texts)
    if (id == key) return std::string(text) + ": " + id;
  return "未定義のエラー: " + id;
}

// --- an agent ----------------------------------------------------------------------------------

SpeakingJudgeAgent::SpeakingJudgeAgent(DataLoaded dataLoaded, Preference& pref, platform::net::HttpClient& http,
                                       platform::RunLoop& loop)
    : loop_(loop),
      pref_(pref),
      sonarikClient_(std::make_unique<sonarik::SonarikDSRClient>(http, loop)),
      onDataLoaded_(std::move(dataLoaded)) {
  auto& c = *sonarikClient_;
  c.conn_serviceKeyword(pref.sonarik_serviceKeyword().reveal());
  c.conn_httpServers(pref.sonarik_httpServers());
  c.conn_engineModeName(pref.sonarik_engineModeName());
  c.extend_segmenterProperties(pref.sonarik_segmenterProperties());
  // Keeps each listener together with its event type, because dispose needs both to remove it from
  // the client. The handlers capture this, so they must not stay registered beyond the agent's
  // life.
  auto on = [this](const char* type, void (SpeakingJudgeAgent::*handler)(SonaEvent&)) {
    listeners_.emplace_back(type, sonarikClient_->addEventListener(type, [this, handler](platform::Event& e) {
      (this->*handler)(static_cast<SonaEvent&>(e));
    }));
  };
  on(SonaEvent::UTTERANCESTARTED, &SpeakingJudgeAgent::utteranceStarted);
  on(SonaEvent::UTTERANCEENDED, &SpeakingJudgeAgent::utteranceEnded);
  on(SonaEvent::UTTERANCETOOLOUD, &SpeakingJudgeAgent::utteranceTooLoud);
  on(SonaEvent::RESULTACCEPTED, &SpeakingJudgeAgent::resultAccepted);
  on(SonaEvent::RESULTREJECTED, &SpeakingJudgeAgent::resultRejected);
  on(SonaEvent::STATUSCHANGED, &SpeakingJudgeAgent::statusChanged);
  if (pref.debug()) trace("SonarikDSRClient version " + c.getVersion());
}

SpeakingJudgeAgent::~SpeakingJudgeAgent() {
  // A virtual call from a destructor resolves to this class's own dispose; an override in a
  // derived class is not reached from here.
  dispose();
}

// Can be repeated, for instance by a caller and then by the destructor: the second run finds no
// microphone and an empty listener list.
void SpeakingJudgeAgent::dispose() {
  isProcessing_ = false;
  deactivateMicrophone();
  for (auto& [type, l] : listeners_) sonarikClient_->removeEventListener(type, l);
  listeners_.clear();
}

void SpeakingJudgeAgent::startRecording(double timeout, const std::string& grammarFileName, bool judgeProsody,
                                        const std::optional<std::string>& teacherSpeachId,
                                        std::function<void()> onListenStarted, std::function<void()> onListenEnded,
                                        ResultCallback onResultResponded, std::function<void()> onReady) {
  // Both status checks come before the first change, so a call that throws leaves the running
  // attempt and its callbacks untouched.
  auto& c = *sonarikClient_;
  if (c.getStatus() == Ids::STATUS_LISTENING)
    throw std::logic_error("SpeakingJudgeAgent: すでに録音中に startRecording が呼ばれました");
  if (c.getStatus() == Ids::STATUS_PROCESSING)
    throw std::logic_error("SpeakingJudgeAgent: 録音データの認識処理中に startRecording が呼ばれました");
  c.recog_inputTimeout(inputTimeoutMs(timeout));
  isProcessing_ = true;
  isTooLoudDetected = false;
  onListenStarted_ = std::move(onListenStarted);
  onListenEnded_ = std::move(onListenEnded);
  onResultResponded_ = std::move(onResultResponded);
  onReady_ = std::move(onReady);
  if (judgeProsody) c.setProsodyResultEnabled(true, teacherSpeachId);
  else c.setProsodyResultEnabled(false);
  c.setGrammars({pref_.sonarik_grammarCommonDictionary(), pref_.sonarik_grammarPath() + grammarFileName});
  // Callbacks, grammars and flags are in place by now, since client events and a microphone
  // granted within the next call already rely on them.
  c.feedDataStart();
  activateMicrophone();
}

bool SpeakingJudgeAgent::activateMicrophone() {
  // Remembers the wish for as long as the loan is pending; deactivateMicrophone withdraws it, and
  // the callback below then returns the loan.
  wantsMicrophone_ = true;
  if (microphone_) {
    startRecord();
    return true;
  }
  // Whether the loan was answered during the call, and how.
  struct Answer {
    bool inCall = true;
    bool answered = false;
    bool got = false;
  };
  // Shared with the callback, which may run after this function has returned and its locals are
  // gone.
  auto answer = std::make_shared<Answer>();
  // Answered even when the agent has gone, so that the loan can go back.
  getMicrophone([this, watch = life_.watch(), answer](const MicrophonePtr& mic,
                                                      const std::optional<std::string>& reason) {
    answer->answered = true;
    // watch.ended() has to be tested first, because the other two conditions read members of an
    // agent that may no longer exist. microphone_ is already set when an earlier request was
    // answered in the meantime.
    if (watch.ended() || !wantsMicrophone_ || microphone_) {
      // Nobody waits for this loan any more: it goes straight back.
      if (mic) releaseMicrophone(mic);
      return;
    }
    if (!mic) {
      microphoneRefused(reason.value_or(LXMicrophoneManager::ERROR_MICROPHONEMANAGER_FAILED));
      return;
    }
    // A loan that comes after the call has ended does not count here; the caller was told long
    // before that it was on its way.
    answer->got = answer->inCall;
    microphone_ = mic;
    // Handled on a later turn of the loop: the microphone is inside its own dispatch.
    lostListener_ = mic->addEventListener(MicrophoneManager::LOST, [this, lent = mic.get()](platform::Event&) {
      loop_.post(0, life_.guard([this, lent] {
        if (microphone_.get() == lent) microphoneLost();
      }));
    });
    platform::trace("[MICROPHONE] ON");
    // The saved level is a fraction and the gain a percentage, so 0.5 becomes 50. A level changed
    // after one attempt takes effect with the next loan.
    mic->setGain(pref_.saved().recordingLevel() * 100);
    startRecord();
  });
  answer->inCall = false;
  // A loan answered later (a busy lock, an open permission request) counts as on its way.
  return answer->got || !answer->answered;
}

void SpeakingJudgeAgent::microphoneRefused(const std::string& reason) { throw std::runtime_error(reason); }

void SpeakingJudgeAgent::microphoneLost() {
  platform::trace("[SpeakingJudgeAgent] the microphone delivers nothing");
  // The loan goes back on both branches before microphoneRefused runs, as that call may throw and
  // nothing after it would be reached.
  if (isProcessing_) cancelRecordingOrProcessing();
  else deactivateMicrophone();
  microphoneRefused(LXMicrophoneManager::ERROR_OPENFAILED);
}

void SpeakingJudgeAgent::startRecord() {
  // A second start during a recording would replace the buffer being filled, so it is ignored;
  // without a microphone there is nothing to start.
  if (isRecording_ || !microphone_) return;
  isRecording_ = true;
  _soundRecordStartPoint = _soundRecordEndPoint = 0;
  _recordingSound = std::make_shared<RecordPlayByteArray>();
  microphone_->callback([this](platform::ByteArray& block) { sampleDataCallback(block); });
}

// Turns a block of 4-byte floats into 16-bit samples at the end of the recording. Fewer than 4
// bytes left over at the end of a block are dropped.
void SpeakingJudgeAgent::sampleDataCallback(platform::ByteArray& block) {
  if (!_recordingSound) return;
  auto& rec = *_recordingSound;
  rec.record();
  block.setPosition(0);
  while (block.bytesAvailable() >= 4) rec.writeShort(MicrophoneManager::toSample16(block.readFloat()));
  rec.play();
}

// Feeds at most one chunk a call, and a remainder below FEED_BYTES waits. 1600 bytes are 800
// samples, or 50 ms at 16000 a second, so it takes 20 calls a second to keep pace.
void SpeakingJudgeAgent::enterFrame() {
  if (!isRecording_ || !_recordingSound) return;
  if (_recordingSound->bytesAvailableForPlay() >= FEED_BYTES)
    sonarikClient_->feedData(*_recordingSound, static_cast<std::int32_t>(FEED_BYTES));
}

// Ends the recording and returns the loan; either part is skipped if it does not apply. The sample
// callback is removed before the recorder is built on the buffer, so no further block arrives.
// _recordingSound itself stays for getLastRecordingBuffer.
void SpeakingJudgeAgent::deactivateMicrophone() {
  wantsMicrophone_ = false;
  if (isRecording_) {
    if (microphone_) microphone_->callback(nullptr);
    isRecording_ = false;
    _soundRecorder = std::make_shared<SoundRecorder>(_recordingSound);
    _soundRecorder->setRate(MICROPHONE_SAMPLERATE_OUTPUT);
  }
  if (microphone_) {
    // The local pointer keeps the microphone alive while its listener is removed and the loan goes
    // back, with microphone_ already empty.
    auto mic = std::move(microphone_);
    microphone_.reset();
    mic->removeEventListener(MicrophoneManager::LOST, lostListener_);
    lostListener_.reset();
    releaseMicrophone(mic);
    platform::trace("[MICROPHONE] OFF");
  }
}

void SpeakingJudgeAgent::stopRecording() {
  if (!isProcessing_) return;
  // Cleared before feedDataEnd, so a status event raised by that call can reach reportResult,
  // whose own stopRecording then returns at once.
  isProcessing_ = false;
  deactivateMicrophone();
  sonarikClient_->feedDataEnd();
}

void SpeakingJudgeAgent::cancelRecordingOrProcessing() {
  if (!isProcessing_) return;
  isProcessing_ = false;
  deactivateMicrophone();
  sonarikClient_->cancelRecognizing();
}

double SpeakingJudgeAgent::getInputLevel() const {
  if (!microphone_) return 0;
  // Maps a level of 0 to 100 onto 0 to 1: 45 gives 0.45, and a negative reading gives 0.
  return std::clamp(microphone_->getMicActivityLevel() / 100.0, 0.0, 1.0);
}

std::optional<sonarik::SyllableList> SpeakingJudgeAgent::getTeacherProsodyScores(const std::string& id) {
  auto s = sonarikClient_->getTeacherProsodyScores(id);
  // An empty list is treated like a missing one, so callers that get a value can count on at least
  // one syllable.
  if (s && !s->empty()) return s;
  trace("no teacher prosody for " + id);
  return std::nullopt;
}

std::shared_ptr<platform::Sound> SpeakingJudgeAgent::getLastRecording() {
  // There is no recorder until a first recording has ended, and the answer is then null.
  if (!_soundRecorder) return nullptr;
  _soundRecorder->normalize();
  return _soundRecorder->getSound(_soundRecordStartPoint, _soundRecordEndPoint);
}

double SpeakingJudgeAgent::getLastRecordingLength() const {
  if (!_soundRecorder) return 0;
  return std::min(_soundRecorder->length(), _soundRecordEndPoint) - _soundRecordStartPoint;
}

// --- client events -----------------------------------------------------------------------------

void SpeakingJudgeAgent::clearResult() {
  _resultIsSet = _resultSucceeded = false;
  resultUtterance_.reset();
  resultId_.clear();
}

// Only parks the outcome; the screen hears of it when reportResult runs. A later outcome in the
// same attempt replaces this one.
void SpeakingJudgeAgent::setResult(bool succeeded, std::shared_ptr<sonarik::Utterance> utterance, std::string id) {
  _resultIsSet = true;
  _resultSucceeded = succeeded;
  resultUtterance_ = std::move(utterance);
  resultId_ = std::move(id);
}

void SpeakingJudgeAgent::utteranceStarted(SonaEvent& e) {
  // The client reports milliseconds and the recorder is addressed in seconds, so 1500 becomes 1.5.
  _soundRecordStartPoint = e.utteranceStartedTime / 1000.0;
  // Called through a copy, because the callback may start another attempt and thereby replace the
  // stored function.
  if (auto f = onListenStarted_) f();
}

void SpeakingJudgeAgent::utteranceEnded(SonaEvent& e) {
  _soundRecordEndPoint = e.utteranceEndedTime / 1000.0;
  if (auto f = onListenEnded_) f();
}

void SpeakingJudgeAgent::utteranceTooLoud(SonaEvent&) { isTooLoudDetected = true; }

void SpeakingJudgeAgent::resultAccepted(SonaEvent& e) { setResult(true, e.utterance, {}); }

void SpeakingJudgeAgent::resultRejected(SonaEvent& e) {
  trace("rejected: " + debugMessageFromErrorId(e.reasonForRejection));
  setResult(false, nullptr, e.reasonForRejection);
}

void SpeakingJudgeAgent::statusChanged(SonaEvent& e) {
  const std::string& id = e.statusId;
  if (id == Ids::STATUS_LISTENING) {
    // Drops what an earlier attempt may have left, so that it cannot be reported as the outcome of
    // this one.
    clearResult();
  } else if (id == Ids::STATUS_PROCESSING) {
  } else if (id == Ids::STATUS_SUSPENDED) {
    // Also reached when no outcome was parked, for instance after a cancellation; then only the
    // ready callback runs.
    reportResult();
  } else if (id.rfind("error_", 0) == 0) {
    // Every error id ends the attempt with a result, also one that no table names (a redirect).
    trace("error: " + debugMessageFromErrorId(id));
    setResult(false, nullptr, id);
    reportResult();
  } else if (id == Ids::PROSODYDATA_LOAD_SUCCEEDED || id == Ids::PROSODYDATA_LOAD_FAILED) {
    if (auto f = onDataLoaded_) f(id == Ids::PROSODYDATA_LOAD_SUCCEEDED);
  } else {
    trace("status: " + id);
  }
}

void SpeakingJudgeAgent::reportResult() {
  // Returns the microphone before the screen is told, so a callback can start the next attempt or
  // play sound. Nothing happens here if the attempt has been stopped already.
  stopRecording();
  // The stored result is taken before any callback runs, so a throwing screen can neither
  // lose the ready call nor get the result twice.
  const bool hasResult = _resultIsSet;
  const bool succeeded = _resultSucceeded;
  auto utterance = std::move(resultUtterance_);
  std::string id = std::move(resultId_);
  // Resets the flag as well, so an error followed by a suspended status delivers its result once,
  // though the ready callback runs for both.
  clearResult();
  auto onResult = onResultResponded_;
  // Copied before the result callback runs, so the ready call belongs to this attempt even if that
  // callback starts a new one.
  auto onReady = onReady_;
  std::exception_ptr failed;
  if (hasResult && onResult) {
    try {
      onResult(succeeded, utterance, id);
    } catch (...) {
      failed = std::current_exception();
    }
  }
  if (onReady) {
    try {
      onReady();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  // Raised only after both callbacks have had their turn. If both throw, the result callback's
  // exception is the one passed on.
  if (failed) std::rethrow_exception(failed);
}

// Lists the utterance or a token does not have are left out as keys, rather than written as empty
// arrays, so readers must test for "tokens", "syllables" and "tags".
platform::Value SpeakingJudgeAgent::objectFromUtterance(const sonarik::Utterance& u) {
  auto syllableValue = [](const sonarik::Syllable& s) {
    platform::Value v = platform::Value::object();
    v["vowel"] = s.vowel();
    v["startTime"] = s.startTime();
    v["endTime"] = s.endTime();
    v["vowelStartTime"] = s.vowelStartTime();
    v["vowelEndTime"] = s.vowelEndTime();
    v["vowelPower"] = s.vowelPower();
    v["vowelPitch"] = s.vowelPitch();
    v["vowelPitchBeginning"] = s.vowelPitchBeginning();
    v["vowelPitchEnding"] = s.vowelPitchEnding();
    v["vowelPitchGradient"] = s.vowelPitchGradient();
    v["prosodyScore"] = s.prosodyScore();
    v["prosodyScoreDeviation"] = s.prosodyScoreDeviation();
    v["vowelPitchGradientByEndPoints"] = s.vowelPitchGradientByEndPoints();
    return v;
  };
  // Dereferences the optional without a test; callers check that the list is there first.
  auto syllables = [&](const std::optional<sonarik::SyllableList>& list) {
    platform::Value a = platform::Value::array();
    for (const auto& s : *list) a.push(syllableValue(*s));
    return a;
  };
  platform::Value v = platform::Value::object();
  if (u.tokens()) {
    platform::Value tokens = platform::Value::array();
    for (const auto& t : *u.tokens()) {
      platform::Value tv = platform::Value::object();
      if (t.syllables()) tv["syllables"] = syllables(t.syllables());
      tv["written"] = t.written();
      tv["confidence"] = t.confidence();
      tv["startTime"] = t.startTime();
      tv["endTime"] = t.endTime();
      tokens.push(std::move(tv));
    }
    v["tokens"] = std::move(tokens);
  }
  v["confidence"] = u.confidence();
  v["startTime"] = u.startTime();
  v["endTime"] = u.endTime();
  if (u.syllables()) v["syllables"] = syllables(u.syllables());
  v["ruleName"] = u.ruleName();
  if (u.tags()) {
    platform::Value tags = platform::Value::array();
    for (const auto& t : *u.tags()) tags.push(t);
    v["tags"] = std::move(tags);
  }
  return v;
}

}  // namespace lexoria
