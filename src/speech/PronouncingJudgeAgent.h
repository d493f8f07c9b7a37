#pragma once
// The judge agent of the speaking tasks: adds free recording with a time limit, playback of
// model voices and of the recording, and a microphone re-check that pauses the task scene and
// offers to enter it again.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/flow/LessonTimer.h"
#include "speech/SpeakingJudgeAgent.h"

namespace lexoria {

class PronouncingJudgeAgent : public SpeakingJudgeAgent {
public:
  using Completion = std::function<void(bool stopped)>;

  explicit PronouncingJudgeAgent(DataLoaded dataLoaded = {}, Preference& pref = Preference::getInstance(),
                                 platform::net::HttpClient& http = platform::net::HttpClient::main(),
                                 platform::RunLoop& loop = platform::RunLoop::main());
  ~PronouncingJudgeAgent() override;

  static void stopPlayingVoice();
  void voiceSpeech(const std::optional<std::string>& voiceFilePath, Completion onComplete = {});
  // Toggles free recording; with a limit, doAfterTimeLimit runs when it has run out.
  void recordVoice(std::int32_t limit = 0, std::function<void()> doAfterTimeLimit = {});
  void stopRecordVoice();
  void playRecordedVoice(Completion onComplete = {});
  void playVoiceWithSound(Completion onComplete, const std::shared_ptr<platform::Sound>& sound);
  std::shared_ptr<platform::Sound> getLastRecording() override;
  static bool getMicStatus() { return _isMicActivate; }
  bool getSonaActivateStatus() const { return isProcessing(); }
  bool activateQVMicrophone();
  void deactivateQVMicrophone();
  void micReCheck(const std::string& reason);
  void dispose() override;

  // The sound of an asset name for the model voices (the speaking tasks' asset groups).
  using SoundLookup = std::function<std::shared_ptr<platform::Sound>(const std::string& name)>;
  static void setSoundLookup(SoundLookup lookup);

protected:
  void microphoneRefused(const std::string& reason) override;
  // A free recording stops with it, so that its time limit does not run on under the dialog.
  void microphoneLost() override;

private:
  static inline bool _isMicActivate = false;
  std::unique_ptr<LessonTimer> _lessonTimer;
};

}  // namespace lexoria
