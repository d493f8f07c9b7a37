#pragma once
// The published application version ("home/get_version"). `url` is server text: whoever opens
// it checks it first.
#include <cstdint>
#include <string>

namespace lexoria {

struct HomeVersion {
  std::string version;
  std::string url;
  std::uint32_t requiredUpdate = 0;
};

}  // namespace lexoria
