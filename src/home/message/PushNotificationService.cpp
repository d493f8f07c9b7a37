/*
 * Keeps one shared service for the process and passes the token or error it delivers to whichever
 * receiver is connected.
 */
#include "home/message/PushNotificationService.h"

namespace lexoria {

namespace {

std::shared_ptr<PushNotificationService>& current() {
  static std::shared_ptr<PushNotificationService> s = std::make_shared<PushNotificationService>();
  return s;
}

}  // namespace

void PushNotificationService::deliver(const std::string& token, const std::optional<std::string>& errorCode,
                                      const std::optional<std::string>& errorMessage) {
  if (receiver_) receiver_(token, errorCode, errorMessage);
}

PushNotificationService& PushNotificationService::instance() { return *current(); }

void PushNotificationService::install(std::shared_ptr<PushNotificationService> service) {
  // The receiver is taken out before the old service is dropped and put into its replacement, so
  // one connected earlier goes on getting answers.
  Receiver kept = std::move(current()->receiver_);
  current() = service ? std::move(service) : std::make_shared<PushNotificationService>();
  current()->receiver_ = std::move(kept);
}

}  // namespace lexoria
