/*
 * Three inline methods each pair a level with its one-letter mark and pass the message to one
 * private writer. The tag belongs to the object, while the level is static and applies to every
 * logger at once.
 */
#pragma once
// The library's diagnostic lines: "yyyy/MM/dd HH:mm:ss[LXAPI][D][tag]message" on the trace
// output, filtered by one process-wide level.
#include <string>
#include <string_view>

namespace lexoria {

class Logger {
public:
  // Larger values let more through. No message carries level 0, so setting it silences errors as
  // well.
  static constexpr int LOG_LEVEL_NONE = 0;
  static constexpr int LOG_LEVEL_ERROR = 1;
  static constexpr int LOG_LEVEL_INFO = 2;
  static constexpr int LOG_LEVEL_DEBUG = 3;

  explicit Logger(std::string tag = {}) : tag_(std::move(tag)) {}

  static void setLogLevel(int level);
  static int logLevel();

  void debug(std::string_view message) const { write(LOG_LEVEL_DEBUG, "D", message); }
  void info(std::string_view message) const { write(LOG_LEVEL_INFO, "I", message); }
  void error(std::string_view message) const { write(LOG_LEVEL_ERROR, "E", message); }
  const std::string& tag() const { return tag_; }

private:
  void write(int level, const char* mark, std::string_view message) const;
  std::string tag_;
};

}  // namespace lexoria
