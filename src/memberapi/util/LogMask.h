#pragma once
// Masks credentials in a request or reply text before it is logged. Works on the raw text, so a
// reply that is not even XML is masked too.
#include <string>
#include <string_view>

namespace lexoria {

// Replaces the content of every element whose value is a secret (password, session keys,
// one-time key, cookie, push device token) with a fixed run of asterisks.
std::string maskSecrets(std::string_view text);

// What a log line may show of a request or reply: masked, then cut to `maxChars` bytes on a
// character boundary with the count of the bytes left out. Linear in the size of the text.
inline constexpr std::size_t kMaxLoggedChars = 16 * 1024;
std::string maskForLog(std::string_view text, std::size_t maxChars = kMaxLoggedChars);

}  // namespace lexoria
