#pragma once
// The packaged-animation bench: four slots of packaged animations on the native overlay.
#include <memory>
#include <string>

#include "benches/OverlayMediaBench.h"

namespace lexoria {

class SceneTestNativeAnimationPlayer : public OverlayMediaBench {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestNativeAnimationPlayer";
  static constexpr std::size_t SLOTS = 4;
  // Slot 0 has a voice; the others differ in their timelines.
  static constexpr const char* FILES[SLOTS] = {
      "test_resources/animations/anim_voice.lxanim", "test_resources/animations/anim_timeline.lxanim",
      "test_resources/animations/anim_holds.lxanim", "test_resources/animations/anim_plain.lxanim"};

  static std::shared_ptr<SceneTestNativeAnimationPlayer> create() { return makeBench<SceneTestNativeAnimationPlayer>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  SceneTestNativeAnimationPlayer() : OverlayMediaBench(SLOTS) {}
  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

protected:
  Player makePlayer(std::size_t slot) override;
  std::string removedTrace(std::size_t slot) const override;
};

}  // namespace lexoria
