#pragma once
// Read-aloud displays that judge speech: the loopback recognizer with the configuration that
// reaches it, a microphone that replays a held-out clip (or silence), grade bands that make
// 0.4 and below NG, the sounds fetched by name, and the pictures of the sentence rows and the
// tip dialog.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReadAloudDisplayFixture.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/net/HttpClient.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationParts.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeechConfidenceBands.h"
#include "speech/SpeechHost.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

namespace readaloudtest {

// A reply of the service with one word per confidence.
inline std::string reply(const std::vector<double>& words) {
  std::string line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) line += "|";
    line += "w" + std::to_string(i) + ":" + std::to_string(words[i]) + ":" + std::to_string(100 + 100 * i) + ":" +
            std::to_string(200 + 100 * i);
  }
  return line + "\n0.9\n100-600\n1|2\nrule_main\n\n\n\n";
}

// Every sound name fetched, in order.
class CountingLibrary : public speakingtest::SplitSoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    fetched.push_back(name);
    return SplitSoundLibrary::getSound(name);
  }
  std::vector<std::string> fetched;
};

class QuietHost : public lexoria::SpeechHost {
public:
  void commonErrorDialog(const std::string& code) override { errors.push_back(code); }
  std::vector<std::string> errors;
};

class ReadAloudJudgeTest : public ReadAloudDisplayTest {
protected:
  void SetUp() override {
    ReadAloudDisplayTest::SetUp();
    addPronunciationPictures();
    for (const char* name : {"se_Wrong", "se_tryAgain"}) sound(name, 2);
    library = std::make_shared<CountingLibrary>();
    lexoria::SoundManager::setLibrary(library);

    platform::net::HttpClientConfig config;
    config.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    config.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(config);
    recognizer = std::make_unique<testsupport::recognition::FakeRecognitionService>(
        kKey, testsupport::recognition::FakeRecognitionService::Scheme::Https);
    recognizer->start();
    lexoria::DeploymentSettings d;
    d.sonarik_serviceKeyword = lexoria::Secret(kKey);
    const std::string address = recognizer->serverAddress();  // "https://127.0.0.1:port/"
    d.hosts.recognition = address.substr(8, address.size() - 9);
    pref = std::make_unique<lexoria::Preference>(d);
    lexoria::Preference::setCurrent(pref.get());
    host = std::make_shared<QuietHost>();
    lexoria::SpeechHost::install(host);
    lexoria::SpeechConfidenceBands::setSource(
        {{},
         [] {
           auto s = std::make_shared<lexoria::ShortTermSummary>();
           s->confidence = {{2, {{5, 0.8, 1}, {4, 0.6, 0.8}, {3, 0.4, 0.6}, {2, 0.2, 0.4}, {1, 0, 0.2}}}};
           return std::shared_ptr<const lexoria::ShortTermSummary>(s);
         },
         [] { return std::optional<std::uint32_t>(2); }});
    speak();
  }
  void TearDown() override {
    lexoria::PronounceJudgeCommon::dispose();
    lexoria::SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    lexoria::SpeechHost::install(nullptr);
    lexoria::SpeechConfidenceBands::setSource({});
    lexoria::Preference::setCurrent(nullptr);
    recognizer->stop();
    lexoria::ReadAloudPronunciationParts::_isRecording = false;
    ReadAloudDisplayTest::TearDown();
  }

  // Plain pictures for the sentence rows, their badges and the tip dialog.
  void addPronunciationPictures() {
    for (const char* name : {"btn_sound_play_on_n226", "btn_sound_stop_on_n226", "btn_rec_on_n226", "btn_play_on_n226",
                             "btn_play_stop_on_n226", "btn_retry_on_226", "btn_sound_play_on_n224", "icons_try_n515"})
      readAloudPicture(name, 120, 120, 0xFF3080C0);
    readAloudPicture("kotsu_icons_ok", 140, 64, 0xFF30C080);
    readAloudPicture("kotsu_icons_ng", 140, 64, 0xFFE04040);
    readAloudPicture("shadow", 64, 16, 0xFF999999);
    readAloudPicture("common_dialog_background", 256, 256, 0xFFFFFFFF);
    readAloudPicture("common_dialog_closebutton", 96, 96, 0xFFFB7765);
  }
  // The held-out clip after half a second of quiet, or 70 s of silence.
  void speak(bool voice = true) {
    std::vector<float> samples = voice ? testsupport::speech::toFloats(testsupport::speech::speechBytes(
                                             SPEECH_CLIPS, 1, 0.5, 1.0))
                                       : std::vector<float>(16000 * 70, 0.0f);
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(samples));
  }
  // Steps frames until `done`, at most `seconds` of the manual clock.
  bool until(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      if (done()) return true;
      engine.step(0.05);
    }
    return done();
  }

  inline static const std::string kKey = std::string(74, 'C');
  std::unique_ptr<testsupport::recognition::FakeRecognitionService> recognizer;
  std::unique_ptr<lexoria::Preference> pref;
  std::shared_ptr<QuietHost> host;
  std::shared_ptr<CountingLibrary> library;
};

}  // namespace readaloudtest
