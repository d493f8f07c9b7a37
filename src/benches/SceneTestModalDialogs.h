#pragma once
// The dialog bench: the dimming layer, each member of the dialog family and the framed box,
// one developer button each.
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "WyPlatform/modal/ModalLayer.h"
#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestModalDialogs : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestModalDialogs";

  static std::shared_ptr<SceneTestModalDialogs> create() { return makeBench<SceneTestModalDialogs>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value getSceneSprites() override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  void spawnBox();
  void startModalLayer();
  void startModalDialog();
  void startPauseModalDialog();
  void startButtonsModalDialog();
  void startFullScreenModalDialog();
  void startScrollableTextFieldModalDialog();

  // The layer or dialog opened last.
  const std::shared_ptr<ModalLayer>& lastLayer() const { return last_; }
  // Numbers in [0, 1) for the boxes' sizes and places.
  void setRandom(std::function<double()> random) { random_ = std::move(random); }

private:
  void open(std::shared_ptr<ModalLayer> layer);

  std::shared_ptr<ModalLayer> last_;
  std::function<double()> random_;
};

}  // namespace lexoria
