/*
 * Chooses and configures a capture device, then turns its float batches into 16-bit chunks for
 * listeners. openMicrophone installs a status listener and a sample handler; the handler fills a
 * buffer shared by the whole process, and reportChunk sends that buffer out when it is full. A
 * timer restarted by each batch sends a partly filled buffer once the samples pause.
 * closeMicrophone and the destructor detach both hooks, because these call back into this object.
 */
#include "speech/microphoneapi/MicrophoneManager.h"

#include <cmath>

#include "speech/microphoneapi/MicrophoneLogEvent.h"
#include "speech/microphoneapi/MicrophoneSamplingEvent.h"

namespace lexoria {

// For example, 0.5 gives 16383.5 and is stored as 16383, while -1.0 gives -32767, stored as
// 0x8001. Without clamping, 2.0 gives 65534, which reads back as the signed value -2. The negated
// comparison also catches NaN, which becomes 0.
std::uint16_t MicrophoneManager::toSample16(float x) {
  const double v = static_cast<double>(x) * 32767.0;
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFFFu);
}

// The headset choice comes first: with one, only DEVICE_ANDROID differs (gain 70 instead of 50);
// without one, only DEVICE_TAVIMO does (60 instead of 80).
MicrophoneManager::Preset MicrophoneManager::presetFor(std::uint32_t device, bool isUseHeadSet) {
  if (isUseHeadSet) return {device == DEVICE_ANDROID ? 70.0 : 50.0, 10, 2000, "headset"};
  return {device == DEVICE_TAVIMO ? 60.0 : 80.0, 15, 2000, "halfDuplex"};
}

// One buffer serves all managers in the process. The shared pointer lets an event carry it without
// copying the samples.
std::shared_ptr<platform::ByteArray>& MicrophoneManager::recBytesPtr() {
  static auto bytes = std::make_shared<platform::ByteArray>();
  return bytes;
}
platform::ByteArray& MicrophoneManager::recBytes() { return *recBytesPtr(); }

MicrophoneManager::MicrophoneManager(platform::RunLoop& loop) : loop_(loop) { log("MicrophoneAPI 2015/01/29"); }

MicrophoneManager::~MicrophoneManager() {
  flushTimer_.reset();
  if (m_Mic) {
    m_Mic->setSampleHandler(nullptr);
    if (statusListener_) m_Mic->removeEventListener(platform::Microphone::STATUS, statusListener_);
  }
}

void MicrophoneManager::log(const std::string& text) {
  MicrophoneLogEvent e;
  e.message = std::string(TAG) + " " + text;
  dispatchEvent(e);
}

std::vector<std::string> MicrophoneManager::getMicNames() {
  return platform::Microphone::isSupported() ? platform::Microphone::names() : std::vector<std::string>{};
}

bool MicrophoneManager::openMicrophone(std::uint32_t device, bool isUseHeadSet) {
  log("openMicrophone device=" + std::to_string(device) + " isUseHeadSet=" + (isUseHeadSet ? "true" : "false"));
  if (!platform::Microphone::isSupported()) {
    log("Microphone is unsupported");
    return false;
  }
  const auto names = platform::Microphone::names();
  if (names.empty()) {
    log("Microphone not found");
    return false;
  }
  m_Mic = platform::Microphone::getMicrophone(-1, &loop_);
  // The default device is kept only if it is usable. Otherwise the listed ones are tried in order,
  // up to the first that is not muted.
  if (!m_Mic || m_Mic->muted() || m_Mic->index() < 0) {
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      auto candidate = platform::Microphone::getMicrophone(i, &loop_);
      if (!candidate) continue;
      // A muted candidate is recorded too, so that if all of them are muted the failure is
      // reported as muted rather than as not found.
      m_Mic = candidate;
      if (!candidate->muted()) break;
    }
  }
  if (!m_Mic) {
    log("available Microphone not found");
    return false;
  }
  if (m_Mic->muted()) {
    log("Microphone muted");
    return false;
  }
  log("selected microphone [" + m_Mic->name() + "] index[" + std::to_string(m_Mic->index()) + "]");

  const Preset p = presetFor(device, isUseHeadSet);
  m_Mic->setGain(p.gain);
  m_Mic->setSilenceLevel(p.silenceLevel, p.silenceTimeout);
  m_Mic->setEchoSuppressionMode(p.echoSuppressionMode);
  m_Mic->setRate(m_nRate);
  m_Mic->setCodec("Speex");
  // Listening starts before the sample handler is set, so a status raised while capture starts
  // still reaches onMicStatus.
  statusListener_ = m_Mic->addEventListener(platform::Microphone::STATUS,
                                            [this](platform::Event& e) { onMicStatus(e.data()); });
  m_Mic->setSampleHandler([this](std::span<const float> batch) { sampleDataHandler(batch); });
  // A device that is listed but cannot be opened (its status event said why) is no microphone.
  if (!m_Mic->capturing()) {
    log("Microphone open failed");
    m_Mic->setSampleHandler(nullptr);
    m_Mic->removeEventListener(platform::Microphone::STATUS, statusListener_);
    statusListener_.reset();
    return false;
  }
  // Drops samples left from an earlier session, which would otherwise begin the first new chunk.
  recBytes().clear();
  open_ = true;
  return true;
}

// A partly filled chunk is not reported on closing: the flush is dropped, and the next successful
// opening clears the buffer.
void MicrophoneManager::closeMicrophone() {
  log("closeMicrophone");
  flushTimer_.reset();
  if (m_Mic) {
    m_Mic->setSampleHandler(nullptr);
    if (statusListener_) m_Mic->removeEventListener(platform::Microphone::STATUS, statusListener_);
  }
  statusListener_.reset();
  m_Mic.reset();
  open_ = false;
}

void MicrophoneManager::onMicStatus(const platform::Value& status) {
  log("status: level=" + status["level"].toString() + ", code=" + status["code"].toString());
  // Only a stalled device is announced as LOST. The microphone stays recorded and open_ stays true
  // until closeMicrophone is called.
  if (status["code"].toString() == platform::Microphone::STALLED) dispatchEventWith(LOST, false, status["text"]);
}

void MicrophoneManager::onMicActivity(bool activating, double activityLevel) {
  log(std::string("activating=") + (activating ? "true" : "false") + ", activityLevel=" +
      platform::Value(activityLevel).toString());
}

// The value lasts until the next opening, where the preset sets the gain again. Without a
// microphone the call does nothing.
void MicrophoneManager::setGain(double gain) {
  if (m_Mic) m_Mic->setGain(gain);
}
double MicrophoneManager::getGain() const { return m_Mic ? m_Mic->gain() : -1; }
double MicrophoneManager::getMicActivityLevel() const {
  if (!m_Mic) return -1;
  // Negative levels are raised to 0, so that -1 can only mean that there is no microphone.
  return std::max(0.0, m_Mic->activityLevel());
}
std::optional<std::string> MicrophoneManager::getMicName() const {
  if (!m_Mic) return std::nullopt;
  return m_Mic->name();
}

void MicrophoneManager::reportChunk() {
  MicrophoneSamplingEvent e;
  // Replaces the event's own empty array with the shared buffer, rewound so that listeners read
  // from the first sample.
  e.samplingData = recBytesPtr();
  e.samplingData->setPosition(0);
  e.resultCode = utteranceEnded_ ? MicrophoneSamplingEvent::FEED_DATA_END : MicrophoneSamplingEvent::FEED_DATA_PROCESS;
  dispatchEvent(e);
}

void MicrophoneManager::sampleDataHandler(std::span<const float> batch) {
  flushTimer_.reset();
  auto& chunk = recBytes();
  for (float x : batch) {
    // A full chunk stays in the buffer after its report and is cleared only when the next sample
    // arrives.
    if (chunk.length() >= MAX_BYTE_LENGTH) chunk.clear();
    // reportChunk rewinds the buffer and listeners may move the position too, so writing has to
    // return to the end first.
    chunk.setPosition(chunk.length());
    chunk.writeShort(toSample16(x));
    // A sample takes two bytes, so the 800th brings the length to exactly 1600.
    if (chunk.length() == MAX_BYTE_LENGTH || utteranceEnded_) reportChunk();
  }
  // If no batch follows within 0.1 s, the rest is sent. From a batch of 1000 samples, 800 go out
  // at once and 200 (400 bytes) wait for this timer.
  flushTimer_ = loop_.setTimeout(FINISHED_MIC_SAMPLE_DATA_INTERVAL / 1000.0, [this] { flushTimerHandler(); });
}

void MicrophoneManager::flushTimerHandler() {
  flushTimer_.release();
  auto& chunk = recBytes();
  // A full buffer has already been reported by sampleDataHandler, so flushing it would send the
  // same chunk twice.
  if (chunk.length() == 0 || chunk.length() >= MAX_BYTE_LENGTH) return;
  reportChunk();
  chunk.clear();
}

}  // namespace lexoria
