#pragma once
// The full-screen stop when the member server publishes a version that must be installed first:
// a message and one OK button that opens the update page (parameter `url`).
#include <memory>
#include <string>

#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/stage/Placement.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class SceneForceUpdate : public Scene {
public:
  static constexpr const char* MESSAGE =
      "アプリを最新版にアップデートします。\n完了までに数分かかる場合があります。\n準備が出来たら「OK」を押してください。\n(600)";
  static constexpr std::uint32_t BACKGROUND_COLOR = 0xFFF7C9;
  static constexpr std::uint32_t BOX_COLOR = 0xFFFFFF;
  static constexpr std::uint32_t TEXT_COLOR = 0x3F3430;
  static constexpr double EXIT_DELAY_WINDOWS = 5;

  // The message's room: its top (from the view's top; it is centred across), its box and size.
  struct MessageBox {
    double top = 0;
    Box box{};
    double size = 0;
  };

  static std::shared_ptr<SceneForceUpdate> create();
  SceneForceUpdate();
  std::string className() const override;
  platform::Value requiredAssetsList() const override;

  double elapsedTime() const { return elapsedTime_; }
  const std::shared_ptr<StageCarpenter>& carpenter() const { return carpenter_; }
  const std::string& url() const { return url_; }

  // The plan's OK action.
  virtual void okPushed();

protected:
  virtual void init();
  virtual platform::Value plan();
  virtual std::string message() const { return MESSAGE; }
  virtual void readParameters(const platform::Value& params);
  // Full-view background, the white box, the message and the button plan entries.
  platform::Value systemPlan(const std::string& messageText, const MessageBox& message,
                             const std::string& buttonTexture, bool boxTouchable);
  // The OK label put on the button (none for a button whose picture carries its label).
  virtual platform::DisplayObjectPtr okLabel() const;

  std::shared_ptr<StageCarpenter> carpenter_;
  double elapsedTime_ = 0;
  std::string url_;
  std::vector<platform::Listener> handlers_;

private:
  platform::Listener frame_;
};

}  // namespace lexoria
