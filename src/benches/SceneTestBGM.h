#pragma once
// The sound-service bench: effects and speeches by hand, a seek bar over a seekable speech
// player, a microphone level bar, and a timed run of 36 steps with 35 checks of the speech end
// handlers, the nested speech pause, speech sequences and the two kinds of reset.
#include <array>
#include <memory>
#include <string>

#include "benches/SceneTest.h"
#include "control/SeekBarControl.h"
#include "platform/display/objects/Quad.h"
#include "speech/microphoneapi/MicrophoneManager.h"

namespace lexoria {

class SceneTestBGM : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestBGM";
  static constexpr const char* SPEECH_A = "L-cv-Opening-2";
  static constexpr const char* SPEECH_B = "L-cv-Talk-B";
  static constexpr const char* SPEECH_C = "L-cv-Talk-C";
  static constexpr const char* LECTURE = "GA-6-12-1-lecture";
  static constexpr std::uint32_t BAR_OFF = 0x333333;
  static constexpr std::uint32_t BAR_ON = 0xFF0000;

  static std::shared_ptr<SceneTestBGM> create() { return makeBench<SceneTestBGM>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;

  // One run of the check sequence, with counters and a recorder of its own.
  void testStart();
  void micOn();
  void micOff();

  const std::shared_ptr<platform::Quad>& levelBar() const { return levelBar_; }
  const std::shared_ptr<MicrophoneManager>& microphone() const { return microphone_; }
  const std::shared_ptr<SeekBarControl>& seekBar() const { return seekBar_; }
  bool runPending() const { return runs_ > 0; }

private:
  std::shared_ptr<platform::Quad> levelBar_;
  std::shared_ptr<platform::Quad> currentBar_;
  std::shared_ptr<MicrophoneManager> microphone_;
  std::shared_ptr<SeekBarControl> seekBar_;
  int runs_ = 0;
};

}  // namespace lexoria
