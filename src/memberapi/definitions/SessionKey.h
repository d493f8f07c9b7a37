#pragma once
#include <string>

namespace lexoria {

// The two session keys of "session/get_key".
struct SessionKey {
  std::string httpSessionKey;
  std::string httpsSessionKey;
};

}  // namespace lexoria
