/*
 * Offers buttons that call the device integration directly: session key, other apps, online lesson
 * and browser. willEnterScene reads the developer settings once and builds the buttons and inputs
 * from them, and the online lesson button reads the inputs when it is pushed. Each push fetches
 * the integration anew through integration(), and without one it leaves only a trace line.
 */
#include "benches/SceneTestContentsFW.h"

#include <algorithm>

#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "shell/ContentsFWWrapper.h"

namespace lexoria {

using namespace platform;

namespace {

std::function<DeveloperSettings()>& settingsSource() {
  static std::function<DeveloperSettings()> source;
  return source;
}

// An empty std::function tests false, so the package's settings apply until setSettingsSource
// supplies a source. willEnterScene asks only when it builds the buttons, so a source set later
// does not change them.
DeveloperSettings settings() { return settingsSource() ? settingsSource()() : DeveloperSettings::loadFromPackage(); }

ContentsFWWrapper* integration() {
  auto* fw = ContentsFWWrapper::instance();
  if (!fw) trace("[SceneTestContentsFW] no device integration");
  return fw;
}

}  // namespace

void SceneTestContentsFW::registerClass() { registerBench<SceneTestContentsFW>(NAME); }

void SceneTestContentsFW::setSettingsSource(std::function<DeveloperSettings()> source) {
  settingsSource() = std::move(source);
}

Value SceneTestContentsFW::requiredAssetsList() const {
  Array sounds;
  for (const std::string& s : SoundManager::resourcesFromSoundInfoList("sounds/Home/")) sounds.emplace_back(s);
  if (sounds.empty()) return Value::null();
  return Value::array({Value::object({{"resources", Value::array(std::move(sounds))}})});
}

void SceneTestContentsFW::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  if (buttons_) return;
  const DeveloperSettings s = settings();
  buttons_ = make<Sprite>();
  // inputX adds this 37 again by hand, because the inputs are not placed inside this container;
  // the two must change together. An online lesson button 300 wide gives 37 + 200 + 300 + 16 = 553
  // instead of the minimum 400.
  buttons_->setPosition(37, 0);
  addChild(buttons_);
  auto* self = this;
  auto key = textButton(*buttons_, "getSessionKey", [self] { self->sessionKeyPushed(); }, 200, 0);
  // Copied, since the push comes after the local settings are gone.
  const std::string cameraApp = s.cameraCheckApp;
  textButton(*buttons_, "cameraCheck", [cameraApp] {
    if (auto* fw = integration()) fw->transitionOtherApk(cameraApp, {});
  }, 400, 0, key);
  textButton(*buttons_, "OS Home", [] {
    if (auto* fw = integration()) fw->transitionOtherApk("", {});
  }, 200, 300);
  const std::string label = s.onlineLessonServiceName.empty() ? ONLINE_LESSON_FALLBACK_LABEL : s.onlineLessonServiceName;
  auto online = textButton(*buttons_, label, [self] {
    auto* fw = integration();
    // The inputs are created after this button but in one go, so testing the first covers all
    // three.
    if (!fw || !self->entryPoint_) return;
    fw->openOnlineLessonApp(self->entryPoint_->text(), self->pin_->text(), self->userName_->text());
  }, 200, 450);
  auto ovra = textButton(*buttons_, "Ovra Browser", [] {
    if (auto* fw = integration()) fw->launchOvraBrowser(Preference::current().onlineTalkLessons());
  }, 200, 600);
  // The inputs keep clear of the buttons beside them (the deployment chooses one label).
  const double inputX = std::max({400.0, 37 + online->x() + online->width() + 16, 37 + ovra->x() + ovra->width() + 16});
  // An address does not fit the inputs' 200: this one is as wide as a test server's address.
  entryPoint_ = textInput(inputX, 450, s.onlineLessonEntryPoint, false, 640);
  pin_ = textInput(inputX, 540, s.onlineLessonPin.reveal(), true);
  userName_ = textInput(inputX, 630, DEFAULT_USER_NAME, false);
}

void SceneTestContentsFW::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

StandardButtonPtr SceneTestContentsFW::button(const std::string& label) const {
  if (!buttons_) return nullptr;
  for (int i = 0; i < buttons_->numChildren(); ++i) {
    auto b = std::dynamic_pointer_cast<StandardButton>(buttons_->getChildAt(i));
    // The text must match exactly and the first match wins. The online lesson button is found
    // under the label chosen from the settings.
    if (b && b->labelField() && b->labelField()->text() == label) return b;
  }
  return nullptr;
}

void SceneTestContentsFW::sessionKeyPushed() {
  auto* fw = integration();
  if (!fw) return;
  // This only picks the message; the key is requested in both cases.
  if (fw->sessionKeyAvailable()) trace("Session key を取得します.");
  else trace("学習タブレットではないため、Session key は取得できません.");
  // The callback captures nothing of the scene, so an answer that arrives after leaving can still
  // be traced.
  fw->getSessionKey([](const std::optional<std::string>& key, int code, const std::string& message) {
    // Whether a key came, never the key.
    trace(std::string("Session key:") + (key ? "あり" : "なし") + " code:" + std::to_string(code) +
          " message:" + message);
  });
}

}  // namespace lexoria
