#pragma once
// Base of live objects that a Value can reference and that are reachable by property name.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
public:
  virtual ~Object() = default;
  // Qualified class name ("package::Class"); empty for anonymous platform objects.
  virtual std::string className() const { return {}; }
  // Property access by name; unknown names read undefined and are ignored on write.
  virtual Value getProperty(std::string_view name) const;
  virtual bool setProperty(std::string_view name, const Value& value);
  // Sets every key of an object value as a property.
  void setProperties(const Value& props);
};

}  // namespace platform
