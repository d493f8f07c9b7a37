#pragma once
// The saved-settings bench: on entry it checks that the saved user settings are written at
// once, read back by a fresh object, reset by initialize and kept apart per member.
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestPreferenceSaved : public SceneTest {
public:
  static constexpr const char* USER_1 = "test_user_id_1";
  static constexpr const char* USER_2 = "test_user_id_2";

  static std::shared_ptr<SceneTestPreferenceSaved> create() { return makeBench<SceneTestPreferenceSaved>(); }
  static void registerClass();
  std::string className() const override;

  void enterScene(platform::Event& e) override;
  // The checks; the count of failed ones.
  static int runChecks();
};

}  // namespace lexoria
