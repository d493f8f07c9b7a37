/*
 * Drives one recognition attempt through a chain of requests, at most one of which is current.
 * Each send builds fresh parameters and a new service, whose events lead to handleReply or
 * handleError. The error handler either sends again, at once to another server or later to the
 * same one, or ends the attempt. Both handlers ignore events that arrive when the sender is idle
 * or that come from a service other than the current one.
 */
#include "speech/sonarik/service/RecognitionSender.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"

namespace lexoria::sonarik {

using Ids = SonarikDSRClientIds;

RecognitionSender::RecognitionSender(Settings settings, platform::net::HttpClient& http, platform::RunLoop& loop)
    : settings_(std::move(settings)), http_(http), loop_(loop) {}

RecognitionSender::~RecognitionSender() { cancel(); }

void RecognitionSender::httpServers(std::vector<std::string> servers) {
  settings_.httpServers = std::move(servers);
  // A running attempt goes once through the new list: its failover ends back at the first server.
  target_ = first_ = 0;
}

void RecognitionSender::send(ParameterSource source) {
  cancel();
  source_ = std::move(source);
  busy_ = true;
  retriesDone_ = 0;
  sent_ = 0;
  // Remembers where this attempt starts, so that failover can tell when it has gone round the
  // whole list.
  first_ = target_;
  sendDSRH();
}

void RecognitionSender::cancel() {
  busy_ = false;
  retryTimer_.reset();
  noServerTimer_.reset();
  for (auto& r : requests_) r->CancelRequest();
  requests_.clear();
  current_.reset();
}

void RecognitionSender::sendDSRH() {
  const auto& servers = settings_.httpServers;
  if (servers.empty()) {
    // No address to try: the attempt ends as a connection failure, reported from the loop
    // like any other outcome.
    noServerTimer_ = loop_.setTimeout(0, [this] {
      noServerTimer_.release();
      if (!busy_) return;
      finish();
      if (onFailure) onFailure(Ids::ERROR_NETWORK_CONNECTION);
    });
    return;
  }
  if (target_ < 0 || target_ >= static_cast<std::int32_t>(servers.size())) target_ = 0;
  SendParameter p = source_ ? source_() : SendParameter();
  p.httpServerName = servers[static_cast<std::size_t>(target_)];
  p.serviceKeyword = settings_.serviceKeyword;

  auto service = std::make_shared<SendService>(http_, loop_);
  service->timeOutSec(settings_.timeOutMs);
  // The listener is stored in the service itself, so a shared pointer here would form a cycle and
  // keep the service alive. The pointer locked in the listener keeps it alive while the handler
  // drops it from the list.
  std::weak_ptr<SendService> weak = service;
  service->addEventListener(SendResult::STORERESULT_DATA_EVENT, [this, weak](platform::Event&) {
    if (auto s = weak.lock()) handleReply(s);
  });
  service->addEventListener(SendResult::ERROR_EVENT, [this, weak](platform::Event&) {
    if (auto s = weak.lock()) handleError(s);
  });
  requests_.push_back(service);
  current_ = service;
  ++sent_;
  service->executeMultiPart(p);
}

void RecognitionSender::dropRequest(const std::shared_ptr<SendService>& service) {
  requests_.erase(std::remove(requests_.begin(), requests_.end(), service), requests_.end());
  if (current_ == service) current_.reset();
}

void RecognitionSender::finish() {
  busy_ = false;
  retryTimer_.reset();
}

void RecognitionSender::handleReply(const std::shared_ptr<SendService>& service) {
  if (!busy_ || service != current_) return;
  dropRequest(service);
  // The attempt is closed before the callback runs, so onReply may start a new send without having
  // it cancelled or marked idle afterwards.
  finish();
  auto result = service->result_;
  if (onReply) onReply(result);
}

void RecognitionSender::handleError(const std::shared_ptr<SendService>& service) {
  if (!busy_ || service != current_) return;
  dropRequest(service);
  std::string id = service->result_->errorID();
  if (id == Ids::ERROR_NETWORK_CONNECTION) {
    const auto n = static_cast<std::int32_t>(settings_.httpServers.size());
    // With three servers and a start at 1, failures lead to 2, then 0, then back to 1, which ends
    // the attempt. A single server leads straight back to itself and fails at once.
    target_ = n > 0 ? (target_ + 1) % n : 0;
    if (target_ != first_) {
      sendDSRH();
      return;
    }
  } else if (id == Ids::ERROR_SERVER_500 && retriesDone_ < settings_.retryCount) {
    // The count covers the whole attempt and is not reset when failover moves to another server.
    ++retriesDone_;
    retryTimer_ = loop_.setTimeout(settings_.retryIntervalTime / 1000.0, [this] {
      retryTimer_.release();
      if (busy_ && !current_) sendDSRH();
    });
    return;
  }
  finish();
  if (onFailure) onFailure(id);
}

}  // namespace lexoria::sonarik
