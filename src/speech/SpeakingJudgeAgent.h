#pragma once
// Stands between a speaking screen and the recognition client: borrows the one shared
// microphone for an attempt, records it, feeds the client 1600 bytes a frame, and turns the
// client's events into exactly one result per attempt. Its static side lends the shared
// microphone under a callback lock: opened on the first loan, closed when the last comes back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/SoundRecorder.h"
#include "WyPlatform/flow/Mutex.h"
#include "config/Preference.h"
#include "platform/audio/Sound.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Value.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"
#include "speech/microphoneapi/RecordPlayByteArray.h"
#include "speech/sonarik/result/Utterance.h"
#include "speech/sonarik/sdk/SonaEvent.h"
#include "speech/sonarik/sdk/SonarikDSRClient.h"

namespace lexoria {

class SpeakingJudgeAgent {
public:
  static constexpr std::int32_t MICROPHONE_SAMPLERATE_OUTPUT = 16000;
  static constexpr std::uint32_t FEED_BYTES = 1600;
  static constexpr const char* STATUS_INACTIVE = "SpeakingJudgeAgent.STATUS_INACTIVE";
  static constexpr const char* STATUS_STARTED = "SpeakingJudgeAgent.STATUS_STARTED";
  static constexpr const char* STATUS_LISTENING = "SpeakingJudgeAgent.STATUS_LISTENING";
  static constexpr const char* STATUS_PROCESSING = "SpeakingJudgeAgent.STATUS_PROCESSING";
  static constexpr const char* STATUS_RESULT = "SpeakingJudgeAgent.STATUS_RESULT";

  using MicrophonePtr = std::shared_ptr<LXMicrophoneManager>;
  using MicrophoneCallback = std::function<void(const MicrophonePtr& microphone, const std::optional<std::string>& reason)>;
  using DataLoaded = std::function<void(bool loaded)>;
  // (succeeded, the accepted utterance, the rejection or error id)
  using ResultCallback =
      std::function<void(bool succeeded, const std::shared_ptr<sonarik::Utterance>& utterance, const std::string& id)>;

  // --- the shared microphone -----------------------------------------------------------------
  static void getMicrophoneStatus(std::function<void(const std::string& reason)> callback);
  static void getMicrophone(MicrophoneCallback callback);
  static void releaseMicrophone(const MicrophonePtr& microphone);
  static const MicrophonePtr& microphoneInstance();
  static std::int32_t microphonesOnLoan();
  // A developer replay file for the next opening of the shared microphone.
  static const std::optional<std::string>& dummyAudioSource();
  static void dummyAudioSource(std::optional<std::string> path);
  // Device number of the microphone presets for a device and OS kind.
  static std::uint32_t deviceNumber(const std::string& hardwareType, const std::string& osType);
  static std::string debugMessageFromErrorId(const std::string& id);
  // Closes the shared microphone whatever the count (tests, and the end of the process).
  static void forTest_reset();

  explicit SpeakingJudgeAgent(DataLoaded dataLoaded = {}, Preference& pref = Preference::getInstance(),
                              platform::net::HttpClient& http = platform::net::HttpClient::main(),
                              platform::RunLoop& loop = platform::RunLoop::main());
  virtual ~SpeakingJudgeAgent();
  SpeakingJudgeAgent(const SpeakingJudgeAgent&) = delete;
  SpeakingJudgeAgent& operator=(const SpeakingJudgeAgent&) = delete;

  // timeout: the judge's limit in seconds. Throws std::logic_error while the client listens or
  // processes.
  void startRecording(double timeout, const std::string& grammarFileName, bool judgeProsody,
                      const std::optional<std::string>& teacherSpeachId, std::function<void()> onListenStarted,
                      std::function<void()> onListenEnded, ResultCallback onResultResponded,
                      std::function<void()> onReady);
  void enterFrame();
  void stopRecording();
  void cancelRecordingOrProcessing();
  double getInputLevel() const;
  bool tooLoudDetected() const { return isTooLoudDetected; }
  std::optional<sonarik::SyllableList> getTeacherProsodyScores(const std::string& teacherSpeechId);
  virtual std::shared_ptr<platform::Sound> getLastRecording();
  double getLastRecordingLength() const;
  const std::shared_ptr<RecordPlayByteArray>& getLastRecordingBuffer() const { return _recordingSound; }
  static platform::Value objectFromUtterance(const sonarik::Utterance& utterance);
  virtual void dispose();

  sonarik::SonarikDSRClient& sonarikClient() { return *sonarikClient_; }
  Preference& preference() { return pref_; }
  const Preference& preference() const { return pref_; }
  bool isRecording() const { return isRecording_; }
  bool isProcessing() const { return isProcessing_; }
  bool holdsMicrophone() const { return static_cast<bool>(microphone_); }

protected:
  void sampleDataCallback(platform::ByteArray& block);
  void utteranceStarted(sonarik::SonaEvent& e);
  void utteranceEnded(sonarik::SonaEvent& e);
  void utteranceTooLoud(sonarik::SonaEvent& e);
  void resultAccepted(sonarik::SonaEvent& e);
  void resultRejected(sonarik::SonaEvent& e);
  void statusChanged(sonarik::SonaEvent& e);
  void clearResult();
  void setResult(bool succeeded, std::shared_ptr<sonarik::Utterance> utterance, std::string id);
  void reportResult();
  // false when no loan could be had at once (a later answer is handled by microphoneRefused).
  bool activateMicrophone();
  void deactivateMicrophone();
  void startRecord();
  // What a refused loan does: the speaking judge raises the reason as an error.
  virtual void microphoneRefused(const std::string& reason);
  // The lent microphone stopped delivering: the attempt ends and the loan goes back, then the
  // learner is told as for a refused loan.
  virtual void microphoneLost();

  std::shared_ptr<SoundRecorder> _soundRecorder;
  double _soundRecordStartPoint = 0;
  double _soundRecordEndPoint = 0;
  std::shared_ptr<RecordPlayByteArray> _recordingSound;
  platform::RunLoop& loop_;

private:
  Preference& pref_;
  std::unique_ptr<sonarik::SonarikDSRClient> sonarikClient_;
  MicrophonePtr microphone_;
  platform::Listener lostListener_;
  bool isRecording_ = false;
  bool isProcessing_ = false;
  bool wantsMicrophone_ = false;
  bool isTooLoudDetected = false;
  std::function<void()> onListenStarted_, onListenEnded_, onReady_;
  ResultCallback onResultResponded_;
  DataLoaded onDataLoaded_;
  bool _resultIsSet = false;
  bool _resultSucceeded = false;
  std::shared_ptr<sonarik::Utterance> resultUtterance_;
  std::string resultId_;
  std::vector<std::pair<std::string, platform::Listener>> listeners_;
  platform::Lifetime life_;
};

}  // namespace lexoria
