#pragma once
// Masks credentials in a request or reply text before it is logged. Works on the raw text, so a
// reply that is not even XML is masked too.
#include <string>
#include <string_view>

namespace lexoria {

// Replaces the content of every element whose value is a secret (password, session keys,
// one-time key, cookie, push device token) with a fixed run of asterisks.
std::string maskSecrets(std::string_view text);

}  // namespace lexoria
