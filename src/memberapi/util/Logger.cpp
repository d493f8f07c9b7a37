/*
 * Stamps each message with local time, mark and tag and passes it to the platform trace, unless an
 * atomic level shared by all loggers filters it out.
 */
#include "memberapi/util/Logger.h"

#include <atomic>

#include "memberapi/util/ValueUtil.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"

namespace lexoria {

namespace {
std::atomic<int> g_level{Logger::LOG_LEVEL_DEBUG};
}

void Logger::setLogLevel(int level) { g_level = level; }
int Logger::logLevel() { return g_level; }

void Logger::write(int level, const char* mark, std::string_view message) const {
  // A message passes when its level is not above the set one: at level 2, errors (1) and info (2)
  // pass and debug (3) is dropped.
  if (g_level < level) return;
  std::string line = ValueUtil::convertDateToString(platform::nowMs(), "yyyy/MM/dd HH:mm:ss").value_or("");
  line += "[LXAPI][";
  line += mark;
  line += "][";
  line += tag_;
  line += "]";
  line += message;
  platform::trace(line);
}

}  // namespace lexoria
