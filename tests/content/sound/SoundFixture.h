#pragma once
// Sound-service tests: a headless engine with a manual clock, a mixer without a device that
// keeps time by that clock, and asset groups faked by a name → sound map.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/sound/SoundManager.h"
#include "platform/data/Error.h"
#include "support/engine/HeadlessEngine.h"

namespace soundtest {

class FakeLibrary : public lexoria::SoundLibrary {
public:
  std::map<std::string, std::shared_ptr<platform::Sound>> sounds;
  std::map<std::string, std::shared_ptr<platform::Sound>> splitSounds;
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    auto it = sounds.find(name);
    if (it == sounds.end()) throw platform::Error("[SpriteManager] Sound /" + name + " is not loaded.", -1);
    return it->second;
  }
  std::shared_ptr<platform::Sound> getSoundForResourceSplit(const std::string& name) override {
    auto it = splitSounds.find(name);
    return it != splitSounds.end() ? it->second : getSound(name);
  }
};

class FakeEnvironment : public lexoria::SoundEnvironment {
public:
  double soundVolume = 1, bgmVolume = 1, factor = 1;
  bool ios = false;
  bool blinkThrows = false;
  std::vector<std::string>* log = nullptr;
  double savedSoundVolume() const override { return soundVolume; }
  double savedBgmVolume() const override { return bgmVolume; }
  double volumeFactor() const override { return factor; }
  bool isIOS() const override { return ios; }
  void pauseBlinkAnimation() override {
    if (blinkThrows) throw std::runtime_error("blink failed");
    if (log) log->push_back("blink paused");
  }
  void resumeBlinkAnimation() override {
    if (blinkThrows) throw std::runtime_error("blink failed");
    if (log) log->push_back("blink resumed");
  }
};

// Sample i of n is i / n: the mixed level tells the playing position as a fraction.
inline std::shared_ptr<platform::Sound> ramp(double seconds) {
  const auto n = static_cast<std::size_t>(seconds * platform::Sound::kRate);
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / static_cast<float>(n);
  return platform::Sound::fromSamples(s, 1);
}

inline std::shared_ptr<platform::Sound> flat(double seconds) {
  return platform::Sound::fromSamples(std::vector<float>(static_cast<std::size_t>(seconds * platform::Sound::kRate), 1.0f), 1);
}

class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    mixer->update();  // its mixing cursor starts with the clock now, not at the first frame
    library = std::make_shared<FakeLibrary>();
    env = std::make_shared<FakeEnvironment>();
    env->log = &log;
    library->sounds = {{"a", ramp(1)}, {"b", ramp(2)}, {"c", ramp(4)}, {"flat", flat(1)}, {"loud", flat(1)}};
    lexoria::SoundManager::setMixer(mixer.get());
    lexoria::SoundManager::setLibrary(library);
    lexoria::SoundManager::setEnvironment(env);
    lexoria::SoundManager::init();
    lexoria::SoundManager::addSoundInfoList(platform::Value::array({
        platform::Value{{"path", "sounds/t/a.mp3"}, {"volume", 1}},
        platform::Value{{"path", "sounds/t/b.mp3"}, {"volume", 1}},
        platform::Value{{"path", "sounds/t/c.mp3"}, {"volume", 1}},
        platform::Value{{"path", "sounds/t/loud.mp3"}, {"volume", 1}},
    }));
  }
  void TearDown() override {
    lexoria::SoundManager::resetSpeeches(true);
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SoundManager::setLibrary(nullptr);
    lexoria::SoundManager::setEnvironment(nullptr);
  }

  // Left sample of the next mixed frame: the sum over playing channels of volume × sample.
  float level() {
    float out[2] = {0, 0};
    mixer->renderFrames(out, 1);
    return out[0];
  }
  std::size_t playing() const { return mixer->activeChannels(); }
  void step(double seconds) { engine.step(seconds); }
  // A completion callback that logs "<tag>:<stopped>".
  lexoria::SoundManager::Completion logged(const std::string& tag) {
    return [this, tag](bool stopped) { log.push_back(tag + (stopped ? ":stopped" : ":ended")); };
  }

  testsupport::HeadlessEngine engine{320, 180};
  std::unique_ptr<platform::SoundMixer> mixer;
  std::shared_ptr<FakeLibrary> library;
  std::shared_ptr<FakeEnvironment> env;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace soundtest
