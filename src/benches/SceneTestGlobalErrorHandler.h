#pragma once
// The uncaught-error bench: three buttons that each raise an error nothing catches, so that the
// uncaught-error dialog can be seen: an error object, a bare text, and a missing sprite.
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestGlobalErrorHandler : public SceneTest {
public:
  static constexpr const char* ERROR_MESSAGE = "This is test Error (with Error).";
  static constexpr const char* STRING_MESSAGE = "This is test Error (with String).";
  static constexpr const char* MISSING_SPRITE = "存在しないスプライト";

  static std::shared_ptr<SceneTestGlobalErrorHandler> create() { return makeBench<SceneTestGlobalErrorHandler>(); }
  static void registerClass();
  std::string className() const override;

  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;

  const StandardButtonPtr& errorButton() const { return withError_; }
  const StandardButtonPtr& stringButton() const { return withString_; }
  const StandardButtonPtr& realisticButton() const { return realistic_; }

private:
  StandardButtonPtr withError_, withString_, realistic_;
};

}  // namespace lexoria
