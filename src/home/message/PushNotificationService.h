#pragma once
// Where the device's push-notification token comes from. No push service exists on the desktop
// builds: the default service never has a token. A service that registers the device hands its
// token (or its error) to the receiver the application connects, the login scene's hook.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lexoria {

class PushNotificationService {
public:
  using Receiver = std::function<void(const std::string& token, const std::optional<std::string>& errorCode,
                                      const std::optional<std::string>& errorMessage)>;
  virtual ~PushNotificationService() = default;

  // Whether the device can receive push notifications at all.
  virtual bool isAvailable() const { return false; }
  // Asks for the device's token; the answer goes to the receiver (never, without a service).
  virtual void requestToken() {}

  void setReceiver(Receiver r) { receiver_ = std::move(r); }
  // What a service calls when the platform answers.
  void deliver(const std::string& token, const std::optional<std::string>& errorCode = std::nullopt,
               const std::optional<std::string>& errorMessage = std::nullopt);

  static PushNotificationService& instance();
  // Replaces the service (a device build, tests); null restores the default one.
  static void install(std::shared_ptr<PushNotificationService> service);

private:
  Receiver receiver_;
};

}  // namespace lexoria
