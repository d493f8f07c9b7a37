/*
 * Collects the secrets known at the moment of the call and replaces those of at least four
 * characters in a text with a fixed mask. Secrets registered at run time live in one shared list,
 * which scrub() copies, so adding the stored ones and sorting leave it unchanged.
 */
#include "shell/SecretScrubber.h"

#include <algorithm>

#include "config/LessonResults.h"
#include "config/Preference.h"
#include "content/ResourceDownloader.h"

namespace lexoria {

std::vector<std::string>& SecretScrubber::added() {
  static std::vector<std::string> a;
  return a;
}

void SecretScrubber::addSecret(const std::string& secret) {
  if (!secret.empty()) added().push_back(secret);
}

void SecretScrubber::clearAddedSecrets() { added().clear(); }

std::string SecretScrubber::scrub(std::string text) {
  std::vector<std::string> secrets = added();
  // A failed read is passed over, so the secrets already collected are still masked.
  try {
    const auto& d = Preference::current().deployment();
    for (const Secret* s : {&d.memberServerBasicCredential, &d.sonarik_serviceKeyword, &d.debugTestAccount.id,
                            &d.debugTestAccount.password})
      secrets.push_back(s->reveal());
  } catch (const std::exception&) {
  }
  secrets.push_back(ResourceDownloader::cookie());
  try {
    secrets.push_back(LessonResults::getApiDeviceId());
  } catch (const std::exception&) {
  }
  // Longest first, so that a secret containing another is masked whole. Very short values would
  // mask ordinary words; they are not secrets worth the name.
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const auto& s : secrets) {
    if (s.size() < 4) continue;
    // The search goes on after the 8 characters of the mask; otherwise a secret of four asterisks
    // would match the mask itself and never finish.
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + std::char_traits<char>::length(MASK)))
      text.replace(at, s.size(), MASK);
  }
  return text;
}

}  // namespace lexoria
