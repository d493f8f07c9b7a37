#include "memberapi/util/LogMask.h"

#include <array>

namespace lexoria {

namespace {
constexpr std::array<std::string_view, 7> kSecretElements = {
    "password", "sessionKey", "httpSessionKey", "httpsSessionKey", "cookie", "onetimekey", "deviceToken"};
constexpr std::string_view kMask = "********";

bool isNameEnd(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string maskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, lt - i));
    std::string_view secret;
    for (std::string_view name : kSecretElements) {
      std::size_t after = lt + 1 + name.size();
      if (text.compare(lt + 1, name.size(), name) == 0 && after < text.size() && isNameEnd(text[after])) {
        secret = name;
        break;
      }
    }
    if (secret.empty()) {
      out += '<';
      i = lt + 1;
      continue;
    }
    std::size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {  // cut off inside the tag
      out.append(text.substr(lt, 1 + secret.size()));
      out += kMask;
      break;
    }
    out.append(text.substr(lt, gt - lt + 1));
    i = gt + 1;
    if (text[gt - 1] == '/') continue;  // empty element
    // Everything up to the matching close tag is secret (CDATA and nested markup included);
    // a text cut off before it is masked to its end.
    std::string close = "</" + std::string(secret);
    std::size_t end = text.find(close, i);
    if (i < (end == std::string_view::npos ? text.size() : end)) out += kMask;
    if (end == std::string_view::npos) break;
    i = end;
    out.append(close);
    i += close.size();
  }
  return out;
}

}  // namespace lexoria
