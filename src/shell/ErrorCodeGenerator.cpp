/*
 * Builds short bracketed codes whose prefix tells the kind of error: AE01 for network, AE02 for
 * API results, AE03 for downloads and AE99 for uncaught errors. The first three only join their
 * arguments; the last one digs a file name and a line number out of a stack trace.
 */
#include "shell/ErrorCodeGenerator.h"

#include <cctype>
#include <vector>

namespace lexoria {

std::string ErrorCodeGenerator::getNetworkErrorCode(const std::string& place) { return "[AE01-" + place + "-0001]"; }

std::string ErrorCodeGenerator::getApiErrorCode(const std::string& place, std::int32_t resultCode) {
  return "[AE02-" + place + "-" + std::to_string(resultCode) + "]";
}

std::string ErrorCodeGenerator::getResouceDownloadErrorCode(const std::string& place) {
  return "[AE03-" + place + "-0001]";
}

std::string ErrorCodeGenerator::getUncaughtErrorCode(const std::string& stackTrace) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = stackTrace.find('\n', start);
    lines.push_back(stackTrace.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (lines.size() < 2) return "unknown";
  // The first line is the error's message, so the innermost frame is the second.
  std::string frame = lines[1];
  while (!frame.empty() && std::isspace(static_cast<unsigned char>(frame.back()))) frame.pop_back();
  std::string file = "null", line = "null";
  char close = frame.empty() ? '\0' : frame.back();
  char open = close == ')' ? '(' : close == ']' ? '[' : '\0';
  std::size_t at = open ? frame.rfind(open) : std::string::npos;
  if (at != std::string::npos) {
    // Drops both brackets. A frame ending in "(/src/Main.cpp:42)" gives the location
    // "/src/Main.cpp:42", then the path "/src/Main.cpp", and in the end "[AE99-Main-42]".
    std::string location = frame.substr(at + 1, frame.size() - at - 2);
    // The last colon is taken, so the one after a drive letter does not cut a path that has a line
    // number.
    std::size_t colon = location.rfind(':');
    std::string path = colon == std::string::npos ? location : location.substr(0, colon);
    if (colon != std::string::npos) {
      std::string digits;
      for (std::size_t i = colon + 1; i < location.size() && std::isdigit(static_cast<unsigned char>(location[i])); ++i)
        digits += location[i];
      if (!digits.empty()) line = digits;
    }
    std::size_t sep = path.find_last_of("/\\");
    // A path without a separator leaves the file as "null".
    if (sep != std::string::npos) {
      std::string name = path.substr(sep + 1);
      // Cuts at the first dot, so "a.b.cpp" becomes "a".
      std::size_t dot = name.find('.');
      if (dot != std::string::npos) name = name.substr(0, dot);
      if (!name.empty()) file = name;
    }
  }
  return "[AE99-" + file + "-" + line + "]";
}

}  // namespace lexoria
