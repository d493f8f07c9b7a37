#pragma once
// Classes created by qualified name ("package::Class").
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Object.h"

namespace platform {

class ClassRegistry {
public:
  using Factory = std::function<std::shared_ptr<Object>()>;
  static ClassRegistry& instance();

  void add(const std::string& qualifiedName, Factory factory);
  bool has(const std::string& qualifiedName) const;
  // Null when the name is unknown.
  std::shared_ptr<Object> create(const std::string& qualifiedName) const;
  template <class T> std::shared_ptr<T> createAs(const std::string& qualifiedName) const {
    return std::dynamic_pointer_cast<T>(create(qualifiedName));
  }

private:
  std::unordered_map<std::string, Factory> factories_;
};

// Registers T under a name at static-initialisation time:
//   static platform::RegisterClass<SceneLogin> reg("LexoriaPackage.scenes::SceneLogin");
template <class T> struct RegisterClass {
  explicit RegisterClass(const std::string& name) {
    ClassRegistry::instance().add(name, [] { return std::static_pointer_cast<Object>(T::create()); });
  }
};

}  // namespace platform
