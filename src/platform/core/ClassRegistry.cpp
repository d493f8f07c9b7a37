/*
 * Keeps one process-wide table from qualified name to factory, which create looks up and calls.
 */
#include "platform/core/ClassRegistry.h"

namespace platform {

ClassRegistry& ClassRegistry::instance() {
  // Made on first use, so registrations from other files' static initialisers find it ready.
  static ClassRegistry r;
  return r;
}

void ClassRegistry::add(const std::string& qualifiedName, Factory factory) {
  // A repeated name replaces the earlier factory.
  factories_[qualifiedName] = std::move(factory);
}

bool ClassRegistry::has(const std::string& qualifiedName) const { return factories_.count(qualifiedName) != 0; }

std::shared_ptr<Object> ClassRegistry::create(const std::string& qualifiedName) const {
  auto it = factories_.find(qualifiedName);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace platform
