#pragma once
// Turns one spoken attempt into one recognition outcome. The owner starts an attempt, feeds it
// 16-bit big-endian 16 kHz samples, and may end or cancel it; the client finds the utterance
// with its segmenter, sends its audio in one request (with fail-over and one retry after a
// server error), checks the reply against the application threshold and reports every step as
// a SonaEvent. States: suspended, listening, processing; an attempt is over at
// "status_suspended".
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/data/ByteArray.h"
#include "platform/net/HttpClient.h"
#include "speech/sonarik/result/Syllable.h"
#include "speech/sonarik/sdk/SonaEvent.h"
#include "speech/sonarik/service/LoadDataService.h"
#include "speech/sonarik/service/RecognitionSender.h"
#include "speech/sonarik/service/TeacherUteranceData.h"
#include "speech/sonarik/vad/SegmenterG4.h"
#include "speech/sonarik/vad/SegmenterListenerG4.h"

namespace lexoria::sonarik {

class SonarikDSRClient : public platform::EventDispatcher, public SegmenterListenerG4 {
public:
  static constexpr const char* VERSION_NO = "1.6.2";
  static constexpr std::int32_t DEFAULT_HTTP_PORT = 80;
  static constexpr std::int32_t DEFAULT_HTTPS_PORT = 443;
  static constexpr std::int32_t FRAME_BYTES = 320;
  static constexpr std::int32_t FRAME_MS = 10;

  explicit SonarikDSRClient(platform::net::HttpClient& http = platform::net::HttpClient::main(),
                            platform::RunLoop& loop = platform::RunLoop::main());
  ~SonarikDSRClient() override;
  SonarikDSRClient(const SonarikDSRClient&) = delete;
  SonarikDSRClient& operator=(const SonarikDSRClient&) = delete;

  std::string getVersion() const { return VERSION_NO; }
  const std::string& getStatus() const { return status_; }

  // Settings. Every setter but the two data addresses acts only while suspended; otherwise the
  // value is ignored and "warning_local" is raised. The service key has no getter: it is a
  // secret that goes only into the request's "u" field.
  void conn_serviceKeyword(const std::string& key);
  bool hasServiceKeyword() const { return !sender_.settings().serviceKeyword.empty(); }
  const std::vector<std::string>& conn_httpServers() const { return sender_.settings().httpServers; }
  // Normalised in place (the default port added after a host without one).
  void conn_httpServers(std::vector<std::string>& servers);
  void conn_httpServers(std::vector<std::string>&& servers) { conn_httpServers(servers); }
  const std::string& conn_engineModeName() const { return engineModeName_; }
  void conn_engineModeName(const std::string& name);
  double recog_appConfidenceThreshold() const { return appConfidenceThreshold_; }
  void recog_appConfidenceThreshold(double v);
  std::int32_t recog_localMaxTime() const { return localMaxTime_; }
  void recog_localMaxTime(std::int32_t ms);
  std::int32_t recog_inputTimeout() const { return inputTimeout_; }
  void recog_inputTimeout(std::int32_t ms);
  std::int32_t extend_completeTimeout() const { return completeTimeout_; }
  void extend_completeTimeout(std::int32_t ms);
  bool extend_enableSegmenter() const { return segmenterEnabled_; }
  void extend_enableSegmenter(bool v);
  double extend_confidenceThreshold() const { return serverConfidenceThreshold_; }
  void extend_confidenceThreshold(double v);
  const std::string& extend_segmenterProperties() const { return segmenterProperties_; }
  void extend_segmenterProperties(const std::string& properties);
  std::int32_t retryCount() const { return sender_.settings().retryCount; }
  void retryCount(std::int32_t n);
  std::int32_t retryIntervalTime() const { return sender_.settings().retryIntervalTime; }
  void retryIntervalTime(std::int32_t ms);
  const std::string& conn_teacherProsodyDataURL() const { return teacherDataUrl_; }
  void conn_teacherProsodyDataURL(const std::string& url);
  const std::string& conn_errorTracerDataURL() const { return errorTypeUrl_; }
  void conn_errorTracerDataURL(const std::string& url);
  const std::string& speedVsAccuracy() const { return speedVsAccuracy_; }

  const std::vector<std::string>& recog_grammars() const { return grammars_; }
  bool recog_prosodyResultEnabled() const { return prosodyEnabled_; }
  const std::string& teacherSpeechId() const { return teacherSpeechId_; }
  const std::string& teacherProsodyString() const { return teacherProsody_; }

  bool setGrammars(std::vector<std::string> grammars);
  bool setProsodyResultEnabled(bool enabled = false, const std::optional<std::string>& teacherSpeechId = std::nullopt);

  bool feedDataStart();
  // Feeds `length` bytes from the buffer's read position, which moves past what was consumed.
  bool feedData(platform::ByteArray& data, std::int32_t length);
  bool feedDataEnd();
  void cancelRecognizing();

  std::optional<SyllableList> getTeacherProsodyScores(const std::string& teacherSpeechId);

  // The address as the client stores it (Algorithms of the address list).
  static std::string normalizeServerAddress(const std::string& address);

  SegmenterG4& segmenter() { return segmenter_; }
  const RecognitionSender& sender() const { return sender_; }

  // Segmenter listener: called only by the client's own segmenter.
  void audioStarted(std::int32_t ms) override;
  void audioProvided(const std::uint8_t* bytes, std::int32_t offset, std::int32_t count) override;
  void audioEnded(std::int32_t ms, std::int32_t state) override;

private:
  enum class EndReason { None, UserCancel, InputTimeout };

  bool acceptSetting();
  void pause(EndReason reason);
  void changeStatus(const char* status);
  void reject(const std::string& reason);
  void sendDSRH();
  void onReply(const std::shared_ptr<SendResult>& result);
  void onFailure(const std::string& errorId);
  void loadTeacherData();
  void loadErrorTypeData();
  // Events that complete one step of the state machine: every one is raised even when a
  // listener throws; the first exception is raised again afterwards.
  void dispatchAll(std::vector<std::shared_ptr<SonaEvent>> events);
  void dispatchStatus(const std::string& id);
  static std::shared_ptr<SonaEvent> statusEvent(const std::string& id);

  platform::net::HttpClient& http_;
  platform::RunLoop& loop_;
  std::string status_ = "status_suspended";
  SegmenterG4 segmenter_;
  RecognitionSender sender_;
  std::string engineModeName_;
  std::vector<std::string> grammars_;
  bool prosodyEnabled_ = false;
  std::string teacherSpeechId_;
  std::string teacherProsody_;
  std::string segmenterProperties_;
  std::string speedVsAccuracy_;
  std::int32_t completeTimeout_ = -1;
  double serverConfidenceThreshold_;
  double appConfidenceThreshold_ = 0.1;
  std::int32_t localMaxTime_ = 30000;
  std::int32_t inputTimeout_ = 10000;
  bool segmenterEnabled_ = true;
  std::string recording_;
  std::int32_t recordedCount_ = 0;
  std::uint64_t attempt_ = 0;
  bool closingSegmenter_ = false;
  std::vector<std::shared_ptr<SonaEvent>> closedUtterance_;
  platform::LoopToken inputTimer_;
  platform::LoopToken localMaxTimer_;

  std::vector<std::shared_ptr<TeacherUteranceData>> teacherData_;
  bool teacherDataLoaded_ = false;
  std::string teacherDataUrl_;
  std::string errorTypeUrl_;
  std::shared_ptr<LoadDataService> dataLoader_;
};

}  // namespace lexoria::sonarik
