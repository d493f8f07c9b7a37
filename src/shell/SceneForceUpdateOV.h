#pragma once
// The forced-update stop of the learning tablets: a longer message filling the box, and an OK
// that asks the tablet for its home-loading page.
#include "shell/SceneForceUpdate.h"

namespace lexoria {

class SceneForceUpdateOV : public SceneForceUpdate {
public:
  static constexpr const char* MESSAGE_OV =
      "アプリを最新版にアップデートします。\n完了までに数分かかる場合があります。\n準備が出来たら「OK」を押してください。\nこのメッセージが再度、表示される場合は、\n一度本体の電源を切ってください。\n(600)";

  static std::shared_ptr<SceneForceUpdateOV> create();
  std::string className() const override;
  void okPushed() override;
  void dispose() override;

protected:
  platform::Value plan() override;
  std::string message() const override { return MESSAGE_OV; }
  void readParameters(const platform::Value&) override {}
};

}  // namespace lexoria
