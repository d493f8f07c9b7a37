#pragma once
// Base of every request class: sends one request document through its loader, tests the reply,
// retries input/output failures and ends in exactly one event on the manager.
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "memberapi/LexoriaQvLoader.h"
#include "memberapi/Variables.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LexoriaResultEvent.h"
#include "memberapi/util/Logger.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"

namespace lexoria {

class LexoriaQvManager;

class clsIf_Base : public platform::EventDispatcher {
public:
  static constexpr double RETRY_INTERVAL = 7000;  // ms; the settings may shorten it
  static constexpr int MAX_RETRY_COUNT = 5;

  clsIf_Base(LexoriaQvManager& manager, std::shared_ptr<Variables> vars, std::string className);
  ~clsIf_Base() override;

  // Stops everything without raising an event (the manager is going away).
  void cancel();
  int retryCount() const { return retryCount_; }
  // The manager's number for this request, carried by every event it raises.
  std::uint64_t requestNumber() const { return requestNumber_; }
  void setRequestNumber(std::uint64_t n) { requestNumber_ = n; }

protected:
  void send(const std::string& path, const std::string& document);
  // Raises the service's own reply event carrying only `code`; the base raises "result".
  virtual void dispatchError(std::uint32_t code);
  // Turns an accepted reply into the service's event; the base makes the generic one.
  virtual std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply);
  std::unique_ptr<LexoriaErrorEvent> createErrorEvent(std::uint32_t code) const;

  // A guard refused the call: the reply event with `code` at once, nothing sent. Returns 1.
  std::uint32_t refuse(std::uint32_t code);
  void dispatchOnManager(platform::Event& event);

  LexoriaQvManager& manager_;
  std::shared_ptr<Variables> vars_;
  Logger log_;

private:
  void listen();
  void unlisten();
  void onComplete();
  void onFailed();
  void onTimeout();
  void onIoError(const platform::Value& data);
  void retry();
  void fail(std::uint32_t code);
  // Raises the request's one outcome and lets the manager drop it, even when a listener throws.
  void conclude(platform::Event& event);
  void finish();

  std::shared_ptr<LexoriaQvLoader> loader_;
  std::string path_;
  std::string document_;
  int retryCount_ = 0;
  platform::LoopToken retryTimer_;
  platform::Listener onComplete_, onFailed_, onIoError_, onTimeout_;
  std::uint64_t requestNumber_ = 0;
};

}  // namespace lexoria
