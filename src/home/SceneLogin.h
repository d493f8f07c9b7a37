#pragma once
// The login scene that every other scene enters by name.
#include <memory>

#include "home/SceneLoginBase.h"

namespace lexoria {

class SceneLogin : public SceneLoginBase {
public:
  static std::shared_ptr<SceneLogin> create();
  std::string className() const override;
  // Registers the scene under its qualified name.
  static void registerClass();
};

}  // namespace lexoria
