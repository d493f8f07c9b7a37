/*
 * Runs a speaking judge from recorded sound to verdict without a device or an outside service.
 * SetUp installs a microphone backend, a speech host, a source of confidence bands and the
 * settings of the main HTTP client, all of them shared by the process; TearDown withdraws the
 * first three. In between, a test steps frames with stepUntil while the judge talks to the fake
 * service, and then reads what RecordingHost has stored.
 */
#pragma once
// A judge's world in one fixture: the headless engine and its manual clock, storage in a
// temporary folder, a configuration pointing at the loopback recognition service, a microphone
// replaying a speech fixture, and a host that records the dialogs it is asked to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/display/objects/Sprite.h"
#include "platform/net/HttpClient.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeechConfidenceBands.h"
#include "speech/SpeechHost.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

namespace judgetest {

inline const std::string kKey(74, 'C');

// A reply of the service: two words, the confidence and the tags.
inline std::string reply(double confidence, const std::string& tags = "1|2") {
  return "I:0.9:100:300|like:0.8:300:600\n" + std::to_string(confidence) + "\n100-600\n" + tags + "\nrule_main\n\n\n\n";
}

inline std::vector<std::uint8_t> speechBytes(double leadSeconds = 1.0, double trailSeconds = 2.0) {
  return testsupport::speech::speechBytes(SPEECH_CLIPS, 1, leadSeconds, trailSeconds);
}
using testsupport::speech::toFloats;

// A microphone that opens and then never delivers a sample.
struct StalledCapture : platform::CaptureBackend {
  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {"stalled"}; }
  std::unique_ptr<platform::CaptureSource> open(int, std::string&) override {
    struct Source : platform::CaptureSource {
      // Leaves the buffer as it is, so a caller polls an open source that yields nothing and
      // reports no error.
      void drain(std::vector<float>&) override {}
    };
    return std::make_unique<Source>();
  }
};

// Shows nothing and presses nothing: a dialog's callback is stored, and it runs only when the test
// calls it with a button index.
class RecordingHost : public lexoria::SpeechHost {
public:
  struct Dialog {
    std::string title;
    std::string text;
    std::vector<std::string> labels;
    int highlighted = -1;
    // Which callback is set depends on the kind of dialog: buttons for the modal one, textButtons
    // for the scrollable one. The other is empty, and calling it throws std::bad_function_call.
    std::function<bool(int)> buttons;
    std::function<void(int)> textButtons;
  };
  std::string hardware = "Desktop";
  std::string os = "OS_Unknown";
  // A callback that opens another dialog grows this vector, so references into it may not outlast
  // that call.
  std::vector<Dialog> dialogs;
  std::vector<std::string> steps;

  std::string hardwareType() override { return hardware; }
  std::string osType() override { return os; }
  void showButtonsModalDialog(const std::string& text, const std::vector<std::string>& labels,
                              std::function<bool(int)> onButtonPushed, int highlighted) override {
    dialogs.push_back({"", text, labels, highlighted, std::move(onButtonPushed), nullptr});
  }
  void showScrollableTextFieldModalDialog(const std::string& title, const std::string& text,
                                          const std::vector<std::string>& labels,
                                          std::function<void(int)> onButtonPushed) override {
    dialogs.push_back({title, text, labels, -1, nullptr, std::move(onButtonPushed)});
  }
  void commonErrorDialog(const std::string& code) override { steps.push_back("error " + code); }
  void micPauseScene() override { steps.push_back("micPauseScene"); }
  void setMicEnable(bool enabled) override { steps.push_back(enabled ? "micEnable true" : "micEnable false"); }
  void reenterCurrentScene() override { steps.push_back("reenter"); }
  void gotoHome() override { steps.push_back("home"); }
};

class JudgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    folders_ = std::make_unique<testsupport::TempAppFolders>("lexoria-judge-test",
                                                             testsupport::TempAppFolders::Layout{.under = {}, .package = true});
    root_ = folders_->path();
    engine_ = std::make_unique<testsupport::HeadlessEngine>(320, 180);
    platform::net::HttpClientConfig config;
    config.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    config.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(config);
    fake_ = std::make_unique<testsupport::recognition::FakeRecognitionService>(
        kKey, testsupport::recognition::FakeRecognitionService::Scheme::Https);
    fake_->start();
    lexoria::DeploymentSettings d;
    d.sonarik_serviceKeyword = lexoria::Secret(kKey);
    const std::string address = fake_->serverAddress();  // "https://127.0.0.1:port/"
    // Drops the scheme and the final slash. With a four-digit port the address has 23 characters,
    // so 23 - 9 = 14 are kept from position 8, which is just the host and port.
    d.hosts.recognition = address.substr(8, address.size() - 9);
    pref_ = std::make_unique<lexoria::Preference>(d);
    host_ = std::make_shared<RecordingHost>();
    lexoria::SpeechHost::install(host_);
    useMicrophone(speechBytes());
    // Each source answers with nothing, so a test that needs bands sets its own after this SetUp.
    lexoria::SpeechConfidenceBands::setSource({[] { return std::shared_ptr<const lexoria::Summary>(); },
                                               [] { return std::shared_ptr<const lexoria::ShortTermSummary>(); },
                                               [] { return std::optional<std::uint32_t>(); }});
    scene_ = std::make_shared<platform::Sprite>();
    engine_->stage().addChild(scene_);
  }
  // The agent is reset while the engine and the service still exist, and the folder that holds the
  // storage goes last. A derived fixture calls this at the end of its own TearDown.
  void TearDown() override {
    scene_.reset();
    lexoria::SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    lexoria::SpeechHost::install(nullptr);
    lexoria::SpeechConfidenceBands::setSource({});
    fake_->stop();
    engine_.reset();
    folders_.reset();
  }

  void useMicrophone(const std::vector<std::uint8_t>& be16) {
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(toFloats(be16)));
  }
  void frames(int n) { engine_->stepFrames(n); }
  // Tests the condition before each frame and once more after the last, so a condition that
  // already holds costs no frame. It returns false when the frames run out, and the caller has to
  // assert on the result.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine_->step();
    }
    return done();
  }
  double now() { return engine_->clock().now(); }

  std::unique_ptr<testsupport::TempAppFolders> folders_;
  std::filesystem::path root_;
  std::unique_ptr<testsupport::HeadlessEngine> engine_;
  std::unique_ptr<testsupport::recognition::FakeRecognitionService> fake_;
  std::unique_ptr<lexoria::Preference> pref_;
  std::shared_ptr<RecordingHost> host_;
  std::shared_ptr<platform::Sprite> scene_;
};

}  // namespace judgetest
