/*
 * Runs an attempt as a state machine on status_: feedDataStart opens it, feedData passes bytes to
 * the segmenter or straight into recording_, and pause is the way out of listening. From there
 * sendDSRH hands the recording to the sender, and onReply or onFailure brings the client back to
 * suspended. Outcomes set status_ before they dispatch, so a listener may start the next attempt
 * from inside its handler; steps that follow a dispatch therefore look at status_ or attempt_
 * again. Teacher and error-type data come through one shared loader, beside the attempt.
 */
#include "speech/sonarik/sdk/SonarikDSRClient.h"

#include <cmath>
#include <limits>
#include <span>

#include "platform/core/Trace.h"
#include "speech/sonarik/errortracer/ErrorTracer.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/ErrorTracerDataResult.h"
#include "speech/sonarik/service/SendResult.h"
#include "speech/sonarik/service/TeacherDataResult.h"
#include "speech/sonarik/util/NumberText.h"

namespace lexoria::sonarik {

using Ids = SonarikDSRClientIds;

// NaN marks the server threshold as unset. The callbacks hold a bare this, so the destructor has
// to cancel the sender. With no teacher address yet, loadTeacherData only creates an idle loader.
SonarikDSRClient::SonarikDSRClient(platform::net::HttpClient& http, platform::RunLoop& loop)
    : http_(http),
      loop_(loop),
      sender_({}, http, loop),
      serverConfidenceThreshold_(std::numeric_limits<double>::quiet_NaN()) {
  segmenter_.setListener(this);
  sender_.onReply = [this](const std::shared_ptr<SendResult>& r) { onReply(r); };
  sender_.onFailure = [this](const std::string& id) { onFailure(id); };
  loadTeacherData();
}

SonarikDSRClient::~SonarikDSRClient() {
  segmenter_.setListener(nullptr);
  inputTimer_.reset();
  localMaxTimer_.reset();
  sender_.cancel();
  if (dataLoader_) dataLoader_->CancelRequest();
}

// --- settings ---------------------------------------------------------------------------------

bool SonarikDSRClient::acceptSetting() {
  if (status_ == Ids::STATUS_SUSPENDED) return true;
  dispatchStatus(Ids::WARNING_LOCAL);
  return false;
}

void SonarikDSRClient::conn_serviceKeyword(const std::string& key) {
  if (acceptSetting()) sender_.serviceKeyword(key);
}

std::string SonarikDSRClient::normalizeServerAddress(const std::string& address) {
  auto pieces = splitAt(address, '/');
  std::int32_t port = 0;
  if (pieces[0] == "https:" || pieces[0] == "HTTPS:") port = DEFAULT_HTTPS_PORT;
  else if (pieces[0] == "http:" || pieces[0] == "HTTP:") port = DEFAULT_HTTP_PORT;
  if (port == 0 || pieces.size() < 3) return address;
  std::string host(pieces[2]);
  // A colon followed by digits names a port already.
  for (std::size_t i = host.find(':'); i != std::string::npos; i = host.find(':', i + 1))
    if (i + 1 < host.size() && std::isdigit(static_cast<unsigned char>(host[i + 1]))) return address;
  // A host ending in a bare colon gets just the number, so "host:" becomes "host:80". The empty
  // test must come first, because back() on an empty string is undefined.
  if (host.empty() || host.back() != ':') host += ':';
  host += std::to_string(port);
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += '/';
    out += i == 2 ? std::string_view(host) : pieces[i];
  }
  return out;
}

void SonarikDSRClient::conn_httpServers(std::vector<std::string>& servers) {
  if (!acceptSetting()) return;
  for (auto& s : servers) s = normalizeServerAddress(s);
  sender_.httpServers(servers);
}

void SonarikDSRClient::conn_engineModeName(const std::string& name) {
  if (acceptSetting()) engineModeName_ = name;
}

// NaN fails both comparisons, so it is dropped like a value outside 0 to 1, without a warning.
void SonarikDSRClient::recog_appConfidenceThreshold(double v) {
  if (acceptSetting() && v >= 0 && v <= 1) appConfidenceThreshold_ = v;
}

void SonarikDSRClient::recog_localMaxTime(std::int32_t ms) {
  if (acceptSetting() && ms > 0) localMaxTime_ = ms;
}

void SonarikDSRClient::recog_inputTimeout(std::int32_t ms) {
  if (acceptSetting()) inputTimeout_ = ms;
}

// Any negative value is stored as -1, which sendDSRH sends as an empty field; 0 is a real value
// and is sent as "0".
void SonarikDSRClient::extend_completeTimeout(std::int32_t ms) {
  if (acceptSetting()) completeTimeout_ = ms < 0 ? -1 : ms;
}

void SonarikDSRClient::extend_enableSegmenter(bool v) {
  if (acceptSetting()) segmenterEnabled_ = v;
}

void SonarikDSRClient::extend_confidenceThreshold(double v) {
  if (acceptSetting() && v >= 0 && v <= 1) serverConfidenceThreshold_ = v;
}

// The first malformed item ends the loop, but items before it stay applied and init still runs:
// "preTime=300 x threshold=5" sets preTime and stops at "x". An unknown name with a valid number
// is skipped. The whole text is stored as given either way.
void SonarikDSRClient::extend_segmenterProperties(const std::string& properties) {
  if (!acceptSetting()) return;
  segmenterProperties_ = properties;
  for (auto item : splitAt(properties, ' ')) {
    const auto eq = item.find('=');
    if (eq == std::string_view::npos || item.find('=', eq + 1) != std::string_view::npos) break;
    const std::string_view name = item.substr(0, eq);
    const std::string_view text = item.substr(eq + 1);
    const double value = text.empty() ? std::numeric_limits<double>::quiet_NaN() : readWholeNumber(text);
    if (std::isnan(value)) break;
    const std::int32_t whole = toInt32(value);
    if (name == "preTime") segmenter_.preTime(whole);
    else if (name == "postTime") segmenter_.postTime(whole);
    else if (name == "threshold") segmenter_.threshold(whole);
    else if (name == "preForcedTime") segmenter_.preForcedTime(whole);
    else if (name == "postForcedTime") segmenter_.postForcedTime(whole);
    else if (name == "decayTime") segmenter_.decayTime(whole);
    else if (name == "maxTime") segmenter_.maxTime(whole);
    else if (name == "volumeMode") segmenter_.volumeMode(whole);
    else if (name == "powerThreshold") segmenter_.powerThreshold(whole);
    else if (name == "speedVsAccuracy" && value >= 0 && value <= 1) speedVsAccuracy_ = numberToString(value);
  }
  segmenter_.init();
}

void SonarikDSRClient::retryCount(std::int32_t n) {
  if (acceptSetting()) sender_.retryCount(n);
}

void SonarikDSRClient::retryIntervalTime(std::int32_t ms) {
  if (acceptSetting()) sender_.retryIntervalTime(ms);
}

void SonarikDSRClient::conn_teacherProsodyDataURL(const std::string& url) {
  teacherDataUrl_ = url;
  loadTeacherData();
}

// Works in any state. An empty address is stored but neither starts a load nor stops one that is
// running.
void SonarikDSRClient::conn_errorTracerDataURL(const std::string& url) {
  errorTypeUrl_ = url;
  if (!url.empty()) loadErrorTypeData();
}

// A refusal shows only in the return value; unlike the setters, no warning is raised.
bool SonarikDSRClient::setGrammars(std::vector<std::string> grammars) {
  if (status_ != Ids::STATUS_SUSPENDED) return false;
  grammars_ = std::move(grammars);
  return true;
}

// Has no state check. With an id, true means that a loaded speech matched and was parsed; on false
// the flag and the id stay set while teacherProsody_ is empty. The end of an attempt clears the
// flag and the id, so call this again for the next one.
bool SonarikDSRClient::setProsodyResultEnabled(bool enabled, const std::optional<std::string>& teacherSpeechId) {
  prosodyEnabled_ = enabled;
  if (!enabled || !teacherSpeechId) {
    teacherSpeechId_.clear();
    return true;
  }
  teacherSpeechId_ = *teacherSpeechId;
  teacherProsody_.clear();
  if (teacherData_.empty()) return false;
  for (auto& t : teacherData_) {
    if (t->teacherSpeechId() != teacherSpeechId_) continue;
    if (!t->syllables() && !t->parseExecute()) return false;
    teacherProsody_ = t->simpleTeacherProsodyDataString();
    return true;
  }
  return false;
}

std::optional<SyllableList> SonarikDSRClient::getTeacherProsodyScores(const std::string& teacherSpeechId) {
  if (!teacherDataLoaded_ || teacherData_.empty()) return std::nullopt;
  for (auto& t : teacherData_) {
    if (t->teacherSpeechId() != teacherSpeechId) continue;
    if (!t->syllables() && !t->parseExecute()) return std::nullopt;
    return t->syllables();
  }
  return std::nullopt;
}

// --- an attempt -------------------------------------------------------------------------------

bool SonarikDSRClient::feedDataStart() {
  if (status_ != Ids::STATUS_SUSPENDED) return false;
  recording_.clear();
  recordedCount_ = 0;
  // Numbers the attempt, so that pause and feedDataEnd can tell after a dispatch whether a
  // listener has started another one.
  ++attempt_;
  changeStatus(Ids::STATUS_LISTENING);
  if (status_ != Ids::STATUS_LISTENING) return true;  // a listener ended the attempt already
  if (segmenterEnabled_) {
    // Limits the wait for speech: 10000 ms becomes 10.0 seconds, and audioStarted resets the
    // timer. The token is released first because pause resets the same token while this callback
    // is still running.
    inputTimer_ = loop_.setTimeout(inputTimeout_ / 1000.0, [this] {
      inputTimer_.release();
      pause(EndReason::InputTimeout);
    });
    segmenter_.resume();
  } else {
    // Without the segmenter the utterance begins with the attempt, at 0 ms; this call also arms
    // the maximum-length timer.
    audioStarted(0);
  }
  return true;
}

bool SonarikDSRClient::feedData(platform::ByteArray& data, std::int32_t length) {
  if (status_ != Ids::STATUS_LISTENING || length <= 0) return false;
  recordedCount_ += length;
  const auto start = data.position();
  if (segmenterEnabled_) {
    auto position = static_cast<std::uint32_t>(start);
    const auto& bytes = data.bytes();
    segmenter_.addData(std::span<const std::uint8_t>(bytes.data(), bytes.size()), position,
                       static_cast<std::int32_t>(start), length);
    // The segmenter moves position by reference; the read position is never set back behind where
    // it started.
    data.setPosition(position > start ? position : start);
  } else {
    // A length beyond the end of the buffer takes what is left instead of reading past it.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(length), data.bytesAvailable());
    recording_.append(reinterpret_cast<const char*>(data.bytes().data() + start), n);
    data.setPosition(start + n);
  }
  return true;
}

bool SonarikDSRClient::feedDataEnd() {
  if (status_ != Ids::STATUS_LISTENING) return false;
  if (!segmenterEnabled_) {
    // Without the segmenter the utterance ends here, after the state change.
    const std::uint64_t attempt = attempt_;
    pause(EndReason::None);
    // If a listener began a new attempt during pause, recordedCount_ already belongs to that one,
    // so the old end is not reported.
    if (attempt == attempt_) {
      auto e = std::make_shared<SonaEvent>(SonaEvent::UTTERANCEENDED);
      // Dividing first counts whole frames only: 16000 bytes are 50 frames or 500 ms, and 500
      // bytes are 1 frame or 10 ms.
      e->utteranceEndedTime = recordedCount_ / FRAME_BYTES * FRAME_MS;
      dispatchAll({e});
    }
    return true;
  }
  pause(EndReason::None);
  return true;
}

// Neither branch raises RESULTREJECTED, and a call while suspended does nothing. The sender is
// cancelled before the state change, so a listener can start anew at once.
void SonarikDSRClient::cancelRecognizing() {
  if (status_ == Ids::STATUS_PROCESSING) {
    sender_.cancel();
    changeStatus(Ids::STATUS_SUSPENDED);
  } else if (status_ == Ids::STATUS_LISTENING) {
    pause(EndReason::UserCancel);
  }
}

void SonarikDSRClient::audioStarted(std::int32_t ms) {
  recording_.clear();
  recordedCount_ = 0;
  if (segmenterEnabled_) inputTimer_.reset();
  // Limits the utterance itself, not the silence before it. When it fires, the attempt ends as
  // with feedDataEnd, so the audio recorded so far is still sent.
  localMaxTimer_ = loop_.setTimeout(localMaxTime_ / 1000.0, [this] {
    localMaxTimer_.release();
    if (status_ == Ids::STATUS_LISTENING) feedDataEnd();
  });
  auto e = std::make_shared<SonaEvent>(SonaEvent::UTTERANCESTARTED);
  e->utteranceStartedTime = ms;
  dispatchAll({e});
}

void SonarikDSRClient::audioProvided(const std::uint8_t* bytes, std::int32_t offset, std::int32_t count) {
  if (count > 0) recording_.append(reinterpret_cast<const char*>(bytes + offset), static_cast<std::size_t>(count));
}

// Reached in two ways: while audio is being fed, when the events go out at once and pause follows,
// or from inside segmenter_.suspend(), when closingSegmenter_ is set and the events are only kept
// for pause.
void SonarikDSRClient::audioEnded(std::int32_t ms, std::int32_t state) {
  std::vector<std::shared_ptr<SonaEvent>> events;
  auto e = std::make_shared<SonaEvent>(SonaEvent::UTTERANCEENDED);
  e->utteranceEndedTime = ms;
  events.push_back(e);
  if (state == SegmenterG4::UTTERANCE_STATE_TOOLOUD) events.push_back(std::make_shared<SonaEvent>(SonaEvent::UTTERANCETOOLOUD));
  if (closingSegmenter_) {
    // Listening is over: these follow the state change (see pause).
    closedUtterance_ = std::move(events);
    return;
  }
  std::exception_ptr failed;
  try {
    dispatchAll(std::move(events));
  } catch (...) {
    failed = std::current_exception();
  }
  // Runs even after a listener threw, since otherwise the client would go on listening; it does
  // nothing if status_ has already left listening.
  pause(EndReason::None);
  if (failed) std::rethrow_exception(failed);
}

// Ends listening whatever the cause; a second call finds status_ changed and returns. A normal end
// is sent if recording_ holds bytes and rejected locally if it is empty. Exceptions from listeners
// wait until the held utterance events are out, and the first one is raised again.
void SonarikDSRClient::pause(EndReason reason) {
  if (status_ != Ids::STATUS_LISTENING) return;
  inputTimer_.reset();
  localMaxTimer_.reset();
  // The segmenter is closed before any listener hears of the end, so a listener that starts the
  // next attempt at once finds it ready; an utterance it closes now adds its tail to the
  // recording and reports its end after the state change.
  closedUtterance_.clear();
  if (segmenterEnabled_) {
    closingSegmenter_ = true;
    segmenter_.suspend();
    closingSegmenter_ = false;
  }
  // Moved into a local because a listener may start and end another attempt during the dispatches
  // below, which would overwrite the member.
  auto closed = std::move(closedUtterance_);
  closedUtterance_.clear();
  const std::uint64_t attempt = attempt_;
  std::exception_ptr failed;
  try {
    if (reason == EndReason::UserCancel) {
      changeStatus(Ids::STATUS_SUSPENDED);
    } else if (reason == EndReason::InputTimeout) {
      reject(Ids::REJECT_REASON_INPUTTIMEOUT);
    } else if (recording_.empty()) {
      reject(Ids::REJECT_REASON_NO_SEGMENT);
    } else {
      changeStatus(Ids::STATUS_PROCESSING);
      // A listener may have cancelled during the state change; then nothing must be sent.
      if (status_ == Ids::STATUS_PROCESSING) sendDSRH();
    }
  } catch (...) {
    failed = std::current_exception();
  }
  // An attempt started meanwhile does not hear the end of the one before.
  if (attempt == attempt_ && !closed.empty()) {
    try {
      dispatchAll(std::move(closed));
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

// The callback reads members, not copies. Engine, grammar and threshold settings cannot change
// between resends, as their setters refuse while processing; the prosody fields can. Unset values,
// -1 and NaN, become empty strings.
void SonarikDSRClient::sendDSRH() {
  // Each send (the first and every resend) carries the recording as it is at that moment.
  sender_.send([this] {
    SendParameter p;
    p.engineModeName = engineModeName_;
    p.grammarFiles = grammars_;
    p.prosodyResultEnabled = prosodyEnabled_ ? "true" : "false";
    p.teacherSpeechId = teacherSpeechId_;
    p.teacherProsodyResult = teacherProsody_;
    p.speedVsAccuracy = speedVsAccuracy_;
    p.completeTimeout = completeTimeout_ == -1 ? std::string() : std::to_string(completeTimeout_);
    p.confidenceThreshold = std::isnan(serverConfidenceThreshold_) ? std::string() : numberToString(serverConfidenceThreshold_);
    p.pcmdata = recording_;
    return p;
  });
}

void SonarikDSRClient::onReply(const std::shared_ptr<SendResult>& result) {
  // Drops a reply that arrives after the attempt has ended.
  if (status_ != Ids::STATUS_PROCESSING) return;
  if (!result->isAccept()) {
    reject(result->rejectReason());
    return;
  }
  auto utterance = result->utterance();
  // The negated >= also rejects a NaN confidence, which a plain < would let through. At the
  // default of 0.1, 0.05 is rejected and 0.5 accepted; a missing utterance gets the same reason.
  if (!utterance || !(utterance->confidence() >= appConfidenceThreshold_)) {
    reject(Ids::REJECT_REASON_UNDER_APPCONFIDENCETHRESHOLD);
    return;
  }
  auto accepted = std::make_shared<SonaEvent>(SonaEvent::RESULTACCEPTED);
  accepted->utterance = utterance;
  // Set directly rather than through changeStatus, so that the result goes out before the
  // suspended event while its listener already reads the client as suspended.
  status_ = Ids::STATUS_SUSPENDED;
  prosodyEnabled_ = false;
  teacherSpeechId_.clear();
  dispatchAll({accepted, statusEvent(Ids::STATUS_SUSPENDED)});
}

// Raises two STATUSCHANGED events, suspended first and then the error id, and no RESULTREJECTED.
void SonarikDSRClient::onFailure(const std::string& errorId) {
  if (status_ != Ids::STATUS_PROCESSING) return;
  status_ = Ids::STATUS_SUSPENDED;
  prosodyEnabled_ = false;
  teacherSpeechId_.clear();
  dispatchAll({statusEvent(Ids::STATUS_SUSPENDED), statusEvent(errorId)});
}

void SonarikDSRClient::reject(const std::string& reason) {
  auto rejected = std::make_shared<SonaEvent>(SonaEvent::RESULTREJECTED);
  rejected->reasonForRejection = reason;
  status_ = Ids::STATUS_SUSPENDED;
  prosodyEnabled_ = false;
  teacherSpeechId_.clear();
  dispatchAll({rejected, statusEvent(Ids::STATUS_SUSPENDED)});
}

// Listeners run before this returns, so status_ may already differ from the argument; callers with
// more to do must check it.
void SonarikDSRClient::changeStatus(const char* status) {
  status_ = status;
  if (status_ == Ids::STATUS_SUSPENDED) {
    prosodyEnabled_ = false;
    teacherSpeechId_.clear();
  }
  dispatchAll({statusEvent(status)});
}

std::shared_ptr<SonaEvent> SonarikDSRClient::statusEvent(const std::string& id) {
  auto e = std::make_shared<SonaEvent>(SonaEvent::STATUSCHANGED);
  e->statusId = id;
  return e;
}

void SonarikDSRClient::dispatchStatus(const std::string& id) { dispatchAll({statusEvent(id)}); }

void SonarikDSRClient::dispatchAll(std::vector<std::shared_ptr<SonaEvent>> events) {
  std::exception_ptr failed;
  for (auto& e : events) {
    try {
      dispatchEvent(*e);
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

// --- teacher prosody and error types ----------------------------------------------------------

void SonarikDSRClient::loadTeacherData() {
  // Both kinds of data share dataLoader_, so this also cancels an error-type load still running.
  if (dataLoader_) dataLoader_->CancelRequest();
  dataLoader_.reset();
  teacherData_.clear();
  teacherProsody_.clear();
  dataLoader_ = std::make_shared<LoadDataService>(LoadDataService::DATA_TYPE_TEACHER, http_, loop_);
  if (teacherDataUrl_.empty()) return;
  teacherDataLoaded_ = false;
  // A strong pointer inside the loader's own listener would keep the loader alive in a cycle. The
  // identity test drops events from a loader that has since been replaced.
  std::weak_ptr<LoadDataService> weak = dataLoader_;
  dataLoader_->addEventListener(SendResult::STORETEACHER_DATA_EVENT, [this, weak](platform::Event&) {
    auto loader = weak.lock();
    if (!loader || loader != dataLoader_) return;
    auto result = std::dynamic_pointer_cast<TeacherDataResult>(loader->getResult());
    // A missing list leaves teacherDataLoaded_ false; an empty list sets it to true but is still
    // reported as a failed load.
    if (!result || !result->datas()) {
      dispatchStatus(Ids::PROSODYDATA_LOAD_FAILED);
      return;
    }
    teacherData_ = *result->datas();
    teacherDataLoaded_ = true;
    dispatchStatus(teacherData_.empty() ? Ids::PROSODYDATA_LOAD_FAILED : Ids::PROSODYDATA_LOAD_SUCCEEDED);
  });
  dataLoader_->addEventListener(Result::ERROR_EVENT, [this, weak](platform::Event&) {
    auto loader = weak.lock();
    if (loader && loader == dataLoader_) dispatchStatus(loader->getResult()->errorID());
  });
  dataLoader_->execute(teacherDataUrl_);
}

void SonarikDSRClient::loadErrorTypeData() {
  // Cancels a teacher load in progress, but teacher data already stored stays.
  if (dataLoader_) dataLoader_->CancelRequest();
  dataLoader_ = std::make_shared<LoadDataService>(LoadDataService::DATA_TYPE_ERRORTRACER, http_, loop_);
  std::weak_ptr<LoadDataService> weak = dataLoader_;
  dataLoader_->addEventListener(SendResult::STORETEACHER_DATA_EVENT, [this, weak](platform::Event&) {
    auto loader = weak.lock();
    if (!loader || loader != dataLoader_) return;
    auto result = std::dynamic_pointer_cast<ErrorTracerDataResult>(loader->getResult());
    if (!result || !result->datas()) {
      dispatchStatus(Ids::ERRORTRACERDATA_LOAD_FAILED);
      return;
    }
    // Goes to ErrorTracer through a static call, so the table is not tied to this client's
    // lifetime.
    ErrorTracer::errorTypes(*result->datas());
    dispatchStatus(Ids::ERRORTRACERDATA_LOAD_SUCCEEDED);
  });
  dataLoader_->addEventListener(Result::ERROR_EVENT, [this, weak](platform::Event&) {
    auto loader = weak.lock();
    if (loader && loader == dataLoader_) dispatchStatus(loader->getResult()->errorID());
  });
  dataLoader_->execute(errorTypeUrl_);
}

}  // namespace lexoria::sonarik
