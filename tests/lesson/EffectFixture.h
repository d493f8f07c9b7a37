/*
 * Gives the effect tests a fresh engine, pictures, silent sound and scene scheduler, and undoes
 * the static state afterwards. SetUp() builds the engine first, because the scheduler is then
 * added to the current engine's juggler. Tests move time by stepping frames, with run() for a
 * duration and stepUntil() for a condition.
 */
#pragma once
// A headless engine with plain-colour effect pictures and a pausable scene scheduler that the
// engine advances every frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/flow/PausableJuggler.h"
#include "content/sound/SoundLibrary.h"
#include "content/sound/SoundManager.h"
#include "platform/audio/SoundMixer.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "platform/display/Engine.h"
#include "support/engine/HeadlessEngine.h"

// Silent sounds of any name, with the names asked for.
class EffectSounds : public lexoria::SoundLibrary {
public:
  // Names in the order of the requests, repeats included, so a test can compare the whole list.
  std::vector<std::string> asked;
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    asked.push_back(name);
    return platform::Sound::fromSamples(std::vector<float>(441, 0.0f), 1);
  }
};

class EffectFixture : public ::testing::Test {
protected:
  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>();
    correctMark = assets->add("mark_modal_correct", 400, 400, 0xFF2E9BFF);
    wrongMark = assets->add("mark_modal_mistake", 400, 400, 0xFFFF4A4A);
    assets->add("done01_icon", 120, 120, 0xFFFFD23F);
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    sounds = std::make_shared<EffectSounds>();
    // The manager gets a bare pointer while the fixture keeps ownership, so TearDown() must clear
    // it before the mixer is destroyed.
    lexoria::SoundManager::setMixer(mixer.get());
    lexoria::SoundManager::setLibrary(sounds);
    scene = std::make_shared<lexoria::PausableJuggler>();
    platform::Engine::current()->juggler().add(scene);
  }
  void TearDown() override {
    lexoria::ModalLayer::forTest_reset();
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SoundManager::setLibrary(nullptr);
    headless.reset();
  }
  // Steps whole frames covering `seconds`.
  void run(double seconds) { headless->stepFrames(static_cast<int>(seconds * 60 + 0.5)); }

  // Tests the condition before each step, so one that already holds costs no frame, and once more
  // after the last step. Returns false if maxFrames frames were not enough.
  bool stepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      headless->step();
    }
    return pred();
  }

  std::unique_ptr<testsupport::HeadlessEngine> headless;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<lexoria::PausableJuggler> scene;
  std::unique_ptr<platform::SoundMixer> mixer;
  std::shared_ptr<EffectSounds> sounds;
  platform::TexturePtr correctMark, wrongMark;
};
