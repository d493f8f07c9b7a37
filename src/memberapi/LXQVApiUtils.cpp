/*
 * Keeps two process-wide settings, the mock-exam user flag and the handler for failed server
 * calls, and finds a level's course in a list passed in. Both settings last until they are set
 * again.
 */
#include "memberapi/LXQVApiUtils.h"

#include "memberapi/MemberApiSettings.h"
#include "memberapi/util/NumberText.h"
#include "platform/core/Trace.h"

namespace lexoria {

const std::vector<std::string> LXQVApiUtils::COURSE_NAMES = {"ERROR", "Rookie", "Primary", "Intermediate", "Advanced"};

bool LXQVApiUtils::_IS_KEMBRI = false;

// The configuration wins: while it is set, setKembri(false) does not change the answer.
bool LXQVApiUtils::isKembri() { return memberApiSettings()->isAlwaysKembriUser || _IS_KEMBRI; }

void LXQVApiUtils::setKembri(bool flag) { _IS_KEMBRI = flag; }

std::uint32_t LXQVApiUtils::getCourseFromLevel(const platform::Value& levels, std::uint32_t levelId) {
  platform::trace("目標レベルID: " + std::to_string(levelId));
  // 0 stands for no course found, and is also the index of "ERROR" in COURSE_NAMES.
  if (!levels.isArray()) return 0;
  for (const platform::Value& entry : levels.arr()) {
    const platform::Value& id = entry["id"];
    if (id.isNumber() && id.asNumber() == static_cast<double>(levelId)) {
      // The list is read back from the local records: a damaged number must not wrap.
      std::uint32_t course = clampToUnsigned(entry["courseId"].asNumber(0));
      platform::trace("コースID: " + std::to_string(course));
      return course;
    }
  }
  return 0;
}

namespace {

// Built on first use, so a routing can be set during static initialisation whatever the order of
// the source files.
LXQVApiUtils::ErrorRouting& errorRouting() {
  static LXQVApiUtils::ErrorRouting r;
  return r;
}

}  // namespace

// Replaces the earlier routing; an empty one brings back tracing only.
void LXQVApiUtils::setErrorRouting(ErrorRouting routing) { errorRouting() = std::move(routing); }

bool LXQVApiUtils::hasErrorRouting() { return static_cast<bool>(errorRouting()); }

void LXQVApiUtils::showErrorModalDialog(std::uint32_t resultCode, const std::optional<std::string>& message,
                                        const std::optional<std::string>& returnScene) {
  if (!errorRouting()) {
    platform::trace("[LXQVApiUtils] no error routing installed; resultCode=" + std::to_string(resultCode));
    return;
  }
  errorRouting()(resultCode, message, returnScene);
}

}  // namespace lexoria
