/*
 * Declares a loader that works on an InitVariables object shared with its owner. A user adds a
 * listener for INIT_DONE, calls downloadInitFile() and reads the variables once the event arrives.
 * Attempts are driven by the run loop and the HTTP client, and the timer and request members hold
 * what is pending between callbacks.
 */
#pragma once
// Downloads the initial configuration file, retrying only input/output failures, and sends
// "init_done" exactly once per downloadInitFile() whatever happens.
#include <memory>
#include <string>

#include "config/init/InitVariables.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace lexoria {

// Production values by default; tests make them short.
struct InitFileTiming {
  // Both durations are milliseconds and are divided by 1000 when a timer is set.
  double timeoutMs = 15000;
  double retryIntervalMs = 3000;
};

class InitFileLoader : public platform::EventDispatcher {
public:
  static constexpr const char* INIT_DONE = "init_done";
  static constexpr const char* CONTENTS_TYPE = "text/xml";
  static constexpr double INIT_TIMEOUT_INTERVAL = 15000;  // ms
  static constexpr double RETRY_INTERVAL = 3000;          // ms
  // Counts repeats, not requests: the first attempt plus 3 retries makes at most four.
  static constexpr int MAX_RETRY_COUNT = 3;

  using Timing = InitFileTiming;

  explicit InitFileLoader(std::shared_ptr<InitVariables> vars);
  InitFileLoader(std::shared_ptr<InitVariables> vars, platform::RunLoop& loop, platform::net::HttpClient& http,
                 Timing timing = {});
  ~InitFileLoader() override;

  void downloadInitFile();

  int retryCount() const { return retryCount_; }
  const std::string& url() const { return url_; }

private:
  void onComplete(const platform::net::HttpResult& r);
  void onIoError(const platform::net::HttpError& e);
  void onTimeout();
  void finish();
  void endAttempt();

  std::shared_ptr<InitVariables> vars_;
  // Loop and client are held by reference, so both must outlive the loader.
  platform::RunLoop& loop_;
  platform::net::HttpClient& http_;
  Timing timing_;
  std::string url_;
  int retryCount_ = 0;
  platform::net::HttpHandle request_;
  platform::LoopToken timeoutTimer_;
  platform::LoopToken retryTimer_;
};

}  // namespace lexoria
