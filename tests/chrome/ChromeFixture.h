/*
 * Builds the surroundings a header bar needs: sample atlases, a mixer without an audio device, a
 * counting sound library, and a scene stack with a root scene on the stage. SetUp registers the
 * lesson scene and installs the header bar factory before a test can call enterLesson(), which
 * goes to that scene and steps the engine until it has arrived. The scene records the pause and
 * scroll events it receives, and the library counts requests for the tap sound. TearDown clears
 * the global state, since the sound manager holds a raw pointer to a mixer owned here.
 */
#pragma once
// A running scene stack with a content scene entered, the sample pictures, and a sound library
// that counts the tap sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "content/sound/SoundFixture.h"
#include "control/SampleAtlases.h"
#include "dialog/ModalDialog.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/text/FontRegistry.h"
#include "shell/SceneContents.h"
#include "support/engine/HeadlessEngine.h"

namespace chrometest {

// Serves as class registry key, as target of gotoScene() and as the scene's className().
// enterLesson() compares the current scene name with it, so these must stay the same string.
constexpr const char* kLessonScene = "test.chrome::SceneLesson";

// Counts the events the header bar sends to its scene.
class LessonScene : public lexoria::SceneContents {
public:
  std::string className() const override { return kLessonScene; }
  // Event types in order of arrival. Tests clear the list before an action and then compare the
  // whole sequence.
  std::vector<std::string> events;
  platform::Value enteredWith;
  int entries = 0;

  void init() override {
    SceneContents::init();
    // Inserted at index 0, behind whatever the base class has already added.
    addChildAt(platform::make<platform::Quad>(2208, 1242, 0xFFF7C9), 0);
    for (const char* type : {PAUSE_PAUSED, PAUSE_RESUMED, PAUSE_EXITED, lexoria::CommonHeaderBar::EVENT_SCROLL_LOCK,
                             lexoria::CommonHeaderBar::EVENT_SCROLL_UNLOCK})
      addEventListener(type, [this, type](platform::Event&) { events.push_back(type); });
    addEventListener(ENTER_SCENE, [this](platform::Event& e) {
      enteredWith = e.data();
      ++entries;
    });
  }
};

class CountingLibrary : public soundtest::FakeLibrary {
public:
  int taps = 0;
  // Counts requests for the tap sound, not playback, and then serves the sound as usual.
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    if (name == "se_tapped") ++taps;
    return FakeLibrary::getSound(name);
  }
};

class ChromeFixture : public ::testing::Test {
protected:
  // Fonts are registered once for the whole suite rather than before each test.
  static void SetUpTestSuite() { platform::FontRegistry::shared().registerEmbeddedFaces(); }

  void SetUp() override {
    atlases = testsupport::SampleAtlases::install({"images/v1/v1_common_0", "images/common1", "images/common0"});
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    library = std::make_shared<CountingLibrary>();
    library->sounds = {{"se_tapped", soundtest::flat(0.1)}};
    // Mixer and library are handed over before init(). The manager gets a bare pointer, so the
    // mixer must outlive its use there; TearDown takes it back.
    lexoria::SoundManager::setMixer(mixer.get());
    lexoria::SoundManager::setLibrary(library);
    lexoria::SoundManager::init();
    platform::ClassRegistry::instance().add(kLessonScene, [] {
      return std::static_pointer_cast<platform::Object>(lexoria::SceneContents::makeScene<LessonScene>());
    });
    lexoria::registerSceneClasses();
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    auto root = lexoria::Scene::create();
    root->addChild(platform::make<platform::Quad>(2208, 1242, 0xFFF7C9));
    h.stage().addChild(root);
    lexoria::StoryBoard::initWithStage(nullptr);
    settle();
  }
  // Dialogs go first, then the scene stack, then the sound and picture sources they may draw on.
  void TearDown() override {
    lexoria::ModalDialog::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    lexoria::StoryBoard::forTest_reset();
    lexoria::SceneContents::setHeaderBarFactory(nullptr);
    lexoria::SoundManager::resetSpeeches(true);
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SoundManager::setLibrary(nullptr);
    lexoria::AssetLookup::setSource(nullptr);
  }

  // A scene change is over when neither the entering nor the leaving lock is held.
  bool idle() const {
    return !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
  }
  void settle(int frames = 60) {
    for (int i = 0; i < frames; ++i) h.step();
  }
  // Waits at most 300 frames for the scene to be current and the stack idle, then 10 more to let
  // it settle. It does not fail by itself: if another scene is current, the cast returns null, so
  // callers must check the result.
  std::shared_ptr<LessonScene> enterLesson(const platform::Value& params = platform::Value::object()) {
    lexoria::StoryBoard::gotoScene(platform::Value(kLessonScene), platform::Value{{"params", params}});
    for (int i = 0; i < 300 && !(idle() && lexoria::StoryBoard::getCurrentSceneName() == kLessonScene); ++i) h.step();
    settle(10);
    return std::dynamic_pointer_cast<LessonScene>(lexoria::StoryBoard::getCurrentScene());
  }
  std::shared_ptr<lexoria::CommonHeaderBar> barOf(const std::shared_ptr<LessonScene>& s) {
    return std::dynamic_pointer_cast<lexoria::CommonHeaderBar>(s->headerBar());
  }

  // Declared first and so destroyed last, after the atlases, the mixer and the library.
  testsupport::HeadlessEngine h;
  std::shared_ptr<testsupport::SampleAtlases> atlases;
  std::unique_ptr<platform::SoundMixer> mixer;
  std::shared_ptr<CountingLibrary> library;
};

}  // namespace chrometest
