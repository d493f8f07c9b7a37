#pragma once
// The device-integration bench: one button per hook of the learning tablet (session key, camera
// check, the tablet's home, the online-lesson app, the tablet browser) and the three inputs the
// online-lesson app is opened with. The PIN input is masked and the PIN is never traced.
#include <memory>
#include <string>

#include "benches/DeveloperSettings.h"
#include "benches/SceneTest.h"
#include "platform/uikit/TextInput.h"

namespace lexoria {

class SceneTestContentsFW : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestContentsFW";
  static constexpr const char* DEFAULT_USER_NAME = "ovra";
  // The button's label when the deployment names no online-lesson service.
  static constexpr const char* ONLINE_LESSON_FALLBACK_LABEL = "Online Lesson";

  static std::shared_ptr<SceneTestContentsFW> create() { return makeBench<SceneTestContentsFW>(); }
  static void registerClass();
  std::string className() const override { return NAME; }
  platform::Value requiredAssetsList() const override;

  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;

  // Tests and developers reach the settings through the scene; the package's by default.
  static void setSettingsSource(std::function<DeveloperSettings()> source);

  const platform::TextInputPtr& entryPointInput() const { return entryPoint_; }
  const platform::TextInputPtr& pinInput() const { return pin_; }
  const platform::TextInputPtr& userNameInput() const { return userName_; }
  StandardButtonPtr button(const std::string& label) const;

  void sessionKeyPushed();

private:

  std::shared_ptr<platform::Sprite> buttons_;
  platform::TextInputPtr entryPoint_, pin_, userName_;
};

}  // namespace lexoria
