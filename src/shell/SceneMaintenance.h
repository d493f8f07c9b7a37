#pragma once
// The full-screen stop while the member server is under maintenance: a heading, the server's
// text (parameter `error`) in the white box, and a close button.
#include "shell/SceneForceUpdate.h"

namespace lexoria {

class SceneMaintenance : public SceneForceUpdate {
public:
  static constexpr const char* HEADING = "現在、メンテナンス中です。しばらくお待ちください。";

  static std::shared_ptr<SceneMaintenance> create();
  std::string className() const override;
  void okPushed() override;
  const platform::TextFieldPtr& errorField() const { return error_; }

protected:
  platform::Value plan() override;
  void readParameters(const platform::Value& params) override;
  platform::DisplayObjectPtr okLabel() const override { return nullptr; }

private:
  platform::TextFieldPtr error_;
};

}  // namespace lexoria
