#pragma once
// The bracketed error-code texts that the error dialogs show.
#include <cstdint>
#include <string>

namespace lexoria {

class ErrorCodeGenerator {
public:
  static std::string getNetworkErrorCode(const std::string& place);
  static std::string getApiErrorCode(const std::string& place, std::int32_t resultCode);
  static std::string getResouceDownloadErrorCode(const std::string& place);
  // From a stack trace: "[AE99-<file stem>-<line>]" from the innermost frame's location (a
  // "(path:line)" or "[path:line]" at the end of the second line, either path separator), a
  // part not found written as "null"; "unknown" when the trace has fewer than two lines.
  static std::string getUncaughtErrorCode(const std::string& stackTrace);
};

}  // namespace lexoria
