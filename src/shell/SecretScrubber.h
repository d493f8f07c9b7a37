#pragma once
// Masks the secrets the application knows (member-server credential, speech key, test account,
// content cookie, device id, and any registered at run time such as a typed password) in texts
// that leave for a dialog or an error report.
#include <string>
#include <vector>

namespace lexoria {

class SecretScrubber {
public:
  static constexpr const char* MASK = "********";

  static std::string scrub(std::string text);
  // A secret known only at run time (a password being sent, a one-time key); kept until cleared.
  static void addSecret(const std::string& secret);
  static void clearAddedSecrets();

private:
  static std::vector<std::string>& added();
};

}  // namespace lexoria
