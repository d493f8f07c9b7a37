#pragma once
// The background and lock bench: the cross-fading background through a timed series of changes
// and a chain of slow cross-fades, and twelve numbered checks of the order in which the callback
// lock hands itself to its waiters.
#include <memory>
#include <string>

#include "benches/SceneTest.h"
#include "control/BackgroundImage.h"
#include "WyPlatform/flow/Mutex.h"

namespace lexoria {

class SceneTestBackgroundImage : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestBackgroundImage";
  static constexpr const char* BG1 = "images/alphabet_bg1.atf";
  static constexpr const char* BG4 = "images/alphabet_bg4.atf";
  static constexpr const char* BG5 = "images/alphabet_bg5.atf";
  static constexpr const char* BG_AB = "images/alphabet_bg_AB.atf";
  static constexpr double T = 1.0001;

  static std::shared_ptr<SceneTestBackgroundImage> create() { return makeBench<SceneTestBackgroundImage>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  const std::shared_ptr<BackgroundImage>& background() const { return background_; }
  const std::shared_ptr<Mutex>& lock1() const { return lock1_; }
  const std::shared_ptr<Mutex>& lock2() const { return lock2_; }

private:
  void startSeries();
  void startChain();
  void startLockChecks();

  std::shared_ptr<BackgroundImage> background_;
  std::shared_ptr<Mutex> lock1_, lock2_;
};

}  // namespace lexoria
