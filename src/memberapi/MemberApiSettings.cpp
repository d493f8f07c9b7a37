/*
 * Keeps one process-wide settings pointer that is never null: defaults stand in until the first
 * install, and again after null is installed.
 */
#include "memberapi/MemberApiSettings.h"

namespace lexoria {

namespace {
std::shared_ptr<const MemberApiSettings>& slot() {
  static std::shared_ptr<const MemberApiSettings> s = std::make_shared<MemberApiSettings>();
  return s;
}
}  // namespace

std::shared_ptr<const MemberApiSettings> memberApiSettings() { return slot(); }

void installMemberApiSettings(std::shared_ptr<const MemberApiSettings> settings) {
  slot() = settings ? std::move(settings) : std::make_shared<MemberApiSettings>();
}

}  // namespace lexoria
