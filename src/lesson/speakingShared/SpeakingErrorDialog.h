#pragma once
// The common error dialog as the speaking tasks reach it: the screens live above this library,
// so the shell installs the opener at start-up; until then a code is only traced.
#include <functional>
#include <string>

namespace lexoria {

class SpeakingErrorDialog {
public:
  using Opener = std::function<void(const std::string& code)>;
  // Empty restores the tracing stand-in.
  static void setOpener(Opener opener);
  static void open(const std::string& code);
};

}  // namespace lexoria
