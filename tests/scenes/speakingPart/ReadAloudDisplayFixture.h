#pragma once
// Read-aloud part displays on the headless engine: their pictures in an ordinary asset group
// (plain pictures of the sizes a test asks for, or the sample read-aloud atlases), a read-aloud
// player over a small lesson document, and the texts the displays send to their scene.
#include <memory>
#include <string>
#include <vector>

#include "SpeakingScreenFixture.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/asset/SpriteManagerAssetSource.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "dialog/ModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "content/sound/SoundEnvironment.h"
#include "platform/data/Json.h"

namespace readaloudtest {

// The blinking that pauses with speech, as the application wires it.
class BlinkingSoundEnvironment : public lexoria::SoundEnvironment {
public:
  void pauseBlinkAnimation() override { lexoria::PronouncePartsTweenManager::spauseBlinkAnimation(); }
  void resumeBlinkAnimation() override { lexoria::PronouncePartsTweenManager::sresumeBlinkAnimation(); }
};

inline constexpr const char* kId = "R201604SASA01";
inline constexpr const char* kGroup = "LexoriaPackage.speakingPart::ScenePronounceReadAloud";

class ReadAloudDisplayTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    lexoria::AssetLookup::setSource(std::make_shared<lexoria::SpriteManagerAssetSource>());
    lexoria::SpriteManager::loadAssetCore(kGroup, platform::Value::array(), 1, platform::Value());
    sound("se_Correct", 0.1);
    lexoria::SoundManager::setEnvironment(std::make_shared<BlinkingSoundEnvironment>());
    scheduler = std::make_shared<lexoria::PausableJuggler>();
    engine.juggler().add(scheduler);
  }
  void TearDown() override {
    lexoria::PronouncePartsTweenManager::stopBlinkAnimation();
    lexoria::SoundManager::setEnvironment(nullptr);
    lexoria::ModalDialog::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    lexoria::SpriteManager::unloadAsset(kGroup);
    lexoria::AssetLookup::setSource(nullptr);
    SpeakingScreenTest::TearDown();
  }
  void readAloudPicture(const std::string& name, int width, int height, std::uint32_t argb = 0xFF3080C0) {
    lexoria::SpriteManager::group(kGroup)->addTexture(name, platform::Texture::fromColor(width, height, argb));
  }
  // Plain pictures for every name the read-aloud displays' plans ask for.
  void addReadAloudPictures() {
    for (const char* name :
         {"bg-1_n223_n224_n225_n226", "bg-2_n226", "bg-2_n225", "btn_scope_base", "btn_scope_off", "btn_scope_down",
          "btn_scope_txt_off", "btn_scope_txt_on", "btn_close_reading_aloud", "btn_help_reading_aloud", "btn_back",
          "base", "btn_check", "btn_sound_play_on_n224", "btn_sound_play_on_txt_n224", "btn_sound_stop_on_n224",
          "btn_sound_stop_on_txt_n224", "btn_rec_on", "btn_rec_on_txt_n224", "btn_rec_stop_on_n224",
          "btn_rec_stop_on_txt_n224", "btn_play_on_n224", "btn_play_on_txt_n224", "btn_play_stop_on_txt_n224",
          "btn_retry_on_226", "btn_retry_base_n224", "btn_sound_play_base", "btn_txt_obj_n224", "btn_ok"})
      readAloudPicture(name, 100, 100);
    // The dialogs' standard buttons.
    readAloudPicture("common_button_standard_background", 160, 165, 0xFFFFFFFF);
    readAloudPicture("common_button_standard_overlay", 160, 165, 0x40FFFFFF);
  }
  // The sample read-aloud atlases and the given content files, as the read-aloud scene loads them.
  bool loadSampleArt(const std::vector<std::string>& contentFiles = {}) {
    platform::Value files = platform::Value::array();
    for (const char* atlas : {"QV_APP_N223_N226", "QV_APP_N236"}) {
      files.push(platform::Value(std::string("images/qv_pela/") + atlas + "/" + atlas + ".xml"));
      files.push(platform::Value(std::string("images/qv_pela/") + atlas + "/" + atlas + ".atf"));
    }
    for (const auto& f : contentFiles) files.push(platform::Value(f));
    lexoria::SpriteManager::unloadAsset(kGroup);
    const std::string base = lexoria::SpriteManager::locationBase();
    lexoria::SpriteManager::setLocationBase(std::string(LEXORIA_SOURCE_DIR) +
                                            "/resources/Lexoria-QV-resources/contents_root/");
    bool loaded = false;
    lexoria::SpriteManager::loadAssetCore(kGroup, files, 1, platform::Value(), [&] { loaded = true; });
    for (int i = 0; i < 5000 && !loaded; ++i) engine.step(0.001);
    lexoria::SpriteManager::setLocationBase(base);
    return loaded;
  }
  // The parts of the sample measures-format read-aloud lesson, and the folder of its files.
  static constexpr const char* kSampleLesson = "contents_SA/201604/rookie/lesson_01/";
  static platform::Value sampleParts() {
    return platform::parseJson(speakingtest::readFile(std::string(LEXORIA_SOURCE_DIR) +
                                                      "/resources/Lexoria-QV-resources/contents_root/" +
                                                      kSampleLesson + "data.json"))
        .value["lessonData"]["parts"];
  }
  // The first sample part of the given type.
  static platform::Value samplePart(int partType) {
    const platform::Value parts = sampleParts();
    for (const auto& part : parts.arr())
      if (part["partType"].toNumber() == partType) return part;
    return platform::Value();
  }
  // A read-aloud player over the given parts (a JSON array), with its queue built.
  void makePlayer(const std::string& parts) {
    auto doc = platform::parseJson(R"({"lessonMeta": {"lessonId": ")" + std::string(kId) +
                                   R"(", "lessonName": "Read aloud"}, "lessonData": {"parts": )" + parts + "}}");
    ASSERT_TRUE(doc.ok()) << parts;
    player = lexoria::LessonDataPlayerReadAloud::create(doc.value, kId, [](platform::Value*, lexoria::PartStep) {});
    player->createQue(1);
    player->next();
  }
  lexoria::ReadAloudConstructionDisplay::CallBack recorder() {
    return [this](const std::string& type) { sent.push_back(type); };
  }

  std::shared_ptr<lexoria::PausableJuggler> scheduler;
  std::shared_ptr<lexoria::LessonDataPlayerReadAloud> player;
  std::vector<std::string> sent;
};

}  // namespace readaloudtest
