#pragma once
// Carries one recognition attempt to a final outcome: the first request goes to the target
// server; a connection failure or time-out moves on to the next server until every one has
// been tried; a server error (500 and up) is sent once more to the same server after the
// retry interval. The target server carries over from one attempt to the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "speech/sonarik/service/SendParameter.h"
#include "speech/sonarik/service/SendResult.h"
#include "speech/sonarik/service/SendService.h"

namespace lexoria::sonarik {

// Production values by default; tests inject short ones.
struct RecognitionSenderSettings {
  std::vector<std::string> httpServers;
  std::string serviceKeyword;  // from the deployment settings; a secret, never traced
  std::int32_t retryCount = 1;
  std::int32_t retryIntervalTime = 1000;  // ms
  double timeOutMs = ActionService::DEFAULT_TIMEOUT_MS;
};

class RecognitionSender {
public:
  using Settings = RecognitionSenderSettings;

  // Builds the parameters of each send from what the caller holds at that moment (a resend
  // carries the recording as it is then); the server address and the key are filled in here.
  using ParameterSource = std::function<SendParameter()>;

  explicit RecognitionSender(Settings settings = {},
                             platform::net::HttpClient& http = platform::net::HttpClient::main(),
                             platform::RunLoop& loop = platform::RunLoop::main());
  ~RecognitionSender();
  RecognitionSender(const RecognitionSender&) = delete;
  RecognitionSender& operator=(const RecognitionSender&) = delete;

  // A reply arrived (accepted or rejected: see the result).
  std::function<void(const std::shared_ptr<SendResult>&)> onReply;
  // The attempt failed for good with this error id.
  std::function<void(const std::string& errorId)> onFailure;

  const Settings& settings() const { return settings_; }
  // A new server list starts again at its first server.
  void httpServers(std::vector<std::string> servers);
  void serviceKeyword(std::string key) { settings_.serviceKeyword = std::move(key); }
  void retryCount(std::int32_t n) { settings_.retryCount = n; }
  void retryIntervalTime(std::int32_t ms) { settings_.retryIntervalTime = ms; }

  // Starts an attempt; an attempt still running is cancelled first.
  void send(ParameterSource source);
  // Closes every request and the retry timer; nothing is reported afterwards.
  void cancel();

  bool busy() const { return busy_; }
  std::int32_t targetServerIndex() const { return target_; }
  // Requests issued by the current (or last) attempt.
  int requestsSent() const { return sent_; }

private:
  void sendDSRH();
  void handleReply(const std::shared_ptr<SendService>& service);
  void handleError(const std::shared_ptr<SendService>& service);
  void finish();
  void dropRequest(const std::shared_ptr<SendService>& service);

  Settings settings_;
  platform::net::HttpClient& http_;
  platform::RunLoop& loop_;
  ParameterSource source_;
  std::int32_t target_ = 0;
  std::int32_t first_ = 0;
  std::int32_t retriesDone_ = 0;
  int sent_ = 0;
  bool busy_ = false;
  std::vector<std::shared_ptr<SendService>> requests_;
  std::shared_ptr<SendService> current_;
  platform::LoopToken retryTimer_;
  platform::LoopToken noServerTimer_;
};

}  // namespace lexoria::sonarik
