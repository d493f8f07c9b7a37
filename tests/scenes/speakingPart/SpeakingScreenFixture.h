/*
 * Gives the speaking screen tests a running app in miniature: a headless engine, a silent mixer
 * and one asset group that starts empty. SetUp connects these to the static managers, after which
 * a test registers pictures and sounds by name, builds its screen piece on the stage and moves
 * time on by stepping the engine. Sound lookups go through the library to the same asset group, so
 * a registered sound is found by the name it was added under. Because the managers are static,
 * TearDown has to undo each connection before the fixture's members are destroyed.
 */
#pragma once
// Speaking-task screen pieces on the headless engine: a split-resource group of plain pictures
// of the sizes a test asks for, a mixer without a device on the manual clock, storage in a
// temporary folder, and the speaking tasks' error codes collected.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/stage/TapCount.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/sound/SoundLibrary.h"
#include "content/sound/SoundManager.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/audio/SoundMixer.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"

namespace speakingtest {

// Every sound by name from the split-resource groups, as the speaking scenes load them.
class SplitSoundLibrary : public lexoria::SoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    return lexoria::ResourcesSplitSpriteManager::getSound(name);
  }
  // Both lookups give the same sound, so a test need not know which of them a screen uses.
  std::shared_ptr<platform::Sound> getSoundForResourceSplit(const std::string& name) override {
    return getSound(name);
  }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loading and registering both use this key, so pictures and sounds land in the group that SetUp
// created.
inline constexpr const char* kGroup = "LexoriaPackage.speakingPart::SceneAnnouncement";

using testsupport::TapCount;

class SpeakingScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    lexoria::ResourcesSplitSpriteManager::reset();
    // An empty file list still creates the group, which has to exist before the first sound is
    // added to it below.
    lexoria::ResourcesSplitSpriteManager::loadAssetCore(kGroup, platform::Value::array(), 1, platform::Value());
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    mixer->update();
    lexoria::SoundManager::setMixer(mixer.get());
    lexoria::SoundManager::setLibrary(std::make_shared<SplitSoundLibrary>());
    lexoria::SoundManager::init();
    sound("se_tapped", 0.1);
    // The opener captures the fixture, so TearDown replaces it with an empty one before the
    // fixture goes away.
    lexoria::SpeakingErrorDialog::setOpener([this](const std::string& c) { codes.push_back(c); });
  }
  void TearDown() override {
    lexoria::SoundManager::resetSpeeches(true);
    // The manager holds a plain pointer to the mixer, which the fixture owns. It is cleared here
    // because the mixer is destroyed only after TearDown.
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SoundManager::setLibrary(nullptr);
    lexoria::PronounceJudgeCommon::dispose();
    lexoria::SpeakingErrorDialog::setOpener({});
    lexoria::ResourcesSplitSpriteManager::reset();
  }
  // Adding a name again puts the new picture in place of the old. A piece that already shows the
  // old one has to be updated to pick it up.
  void picture(const std::string& name, int width, int height, std::uint32_t argb = 0xFF3080C0) {
    lexoria::ResourcesSplitSpriteManager::assetManager(kGroup)->addTexture(
        name, platform::Texture::fromColor(width, height, argb));
  }
  // Plain pictures for every name a timed question display and its popup ask for.
  void addDisplayPictures() {
    for (const char* name : {"bg-1_n228_n231_n232_n229_n233_n235", "bg-2_n229_n233_n235", "btn_retry_base",
                             "btn_user_voice_base", "btn_rec_off_txt", "btn_rec_stop_on_txt", "btn_play_off_txt",
                             "btn_play_stop_on_txt", "btn_retry_on", "btn_rec_on", "btn_rec_stop_on", "btn_play_on",
                             "btn_close_n227_n235", "btn_help_n227_n235", "btn_ok", "timer_icon", "timer_base",
                             "btn_zoom", "btn_zoom_close", "btn_question_play_n227_n230", "btn_question_stop_n227_n230",
                             "base_n514", "btn_end_hatsuon_lesson", "btn_start_hatsuon_lesson", "hint_base", "info_base"})
      picture(name, 100, 100);
    // The preparation bar's full height is 500, the figure the bar test scales by the time left.
    picture("timer_co", 50, 500);
  }
  // Plain pictures for every name a result row or board asks for.
  void addResultPictures() {
    for (const char* name : {"result_t_question", "result_t_comment", "result_t_eng", "result_t_ip"})
      picture(name, 260, 70);
    for (const char* name : {"btn_play_on_hatsuon_result", "btn_play_stop_on_hatsuon_result",
                             "btn_sound_play_on_hatsuon_result", "btn_sound_stop_on_hatsuon_result", "btn_retry_on",
                             "btn_question_play_n227_n230", "btn_question_stop_n227_n230", "btn_close_n227_n235",
                             "btn_help_n227_n235", "btn_ok"})
      picture(name, 110, 110);
    picture("icon_retry", 70, 70);
    picture("bg-2_n229_n233_n235", 2208, 149);
    picture("sound_indi_base_co", 40, 20);
    picture("sound_indi_co", 40, 20);
    picture("sound_indi_grip", 44, 44);
    picture("shadow", 64, 16);
  }
  // Makes a constant tone whose sample count is the length times the mixer's rate, so tests can
  // reason in seconds: a 2-second sound has ended after run(2.5).
  void sound(const std::string& name, double seconds) {
    lexoria::ResourcesSplitSpriteManager::assetManager(kGroup)->addSound(
        name, platform::Sound::fromSamples(
                  std::vector<float>(static_cast<std::size_t>(seconds * platform::Sound::kRate), 0.2f), 1));
  }
  // The speaking tasks' own atlases and the given content files, as the task scenes load them.
  bool loadRealAssets(const std::vector<std::string>& contentFiles = {}) {
    const std::string root = std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/";
    platform::Value files = platform::Value::array();
    for (const char* atlas : {"QV_APP_N227_N235", "QV_APP_N236"}) {
      files.push(platform::Value(root + "images/qv_pela/" + atlas + "/" + atlas + ".xml"));
      files.push(platform::Value(root + "images/qv_pela/" + atlas + "/" + atlas + ".atf"));
    }
    for (const auto& f : contentFiles) files.push(platform::Value(root + f));
    bool loaded = false;
    lexoria::ResourcesSplitSpriteManager::loadAssetCore(kGroup, files, 1, platform::Value(), [&] { loaded = true; });
    // Waits at most 5000 steps of a millisecond, 5 seconds of engine time, and returns false if
    // loading has not finished, so callers should assert the result.
    for (int i = 0; i < 5000 && !loaded; ++i) engine.step(0.001);
    return loaded;
  }
  // build/screens/<name>.png, for the screens tour.
  bool screenshot(const std::string& name) {
    const auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    // A few frames are drawn first so that layout and textures have settled in the saved picture.
    engine.stepFrames(3);
    return engine.saveScreenshot((out / (name + ".png")).string());
  }
  void run(double seconds) {
    // The small margin absorbs rounding: ten additions of 0.05 fall just short of 0.5, and without
    // it run(0.5) would take an eleventh step. Other lengths round up, so run(0.12) advances 0.15
    // seconds.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.step(0.05);
  }
  void tapOn(const platform::DisplayObject& o) {
    engine.tapCentre(o);
    // The extra step lets the effects of the tap show before the test checks them.
    engine.step();
  }

  // Members are destroyed in reverse order, so the mixer goes before the engine and the temporary
  // folders go last.
  testsupport::TempAppFolders folders{"lexoria-speaking-screen"};
  testsupport::HeadlessEngine engine{2208, 1242};
  std::unique_ptr<platform::SoundMixer> mixer;
  std::vector<std::string> codes;
};

}  // namespace speakingtest
