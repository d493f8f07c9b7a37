#pragma once
// The screen of a read-aloud emphasis part: the member listens to the model reading, records
// their own within the part's limit, plays it back, may record again and confirms with OK,
// which stores the kept recording. Nothing is judged. The model voice has the left place; the
// record, recording stop, play back and playback stop buttons replace each other in the
// middle place, with retry beside them.
#include <memory>
#include <optional>
#include <string>

#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"

namespace platform {
class Sound;
}

namespace lexoria {

class PronouncingJudgeAgent;

class ReadAloudEmphasisDisplay : public ReadAloudConstructionDisplay {
public:
  ReadAloudEmphasisDisplay(PausableJugglerPtr juggler, CallBack callBack,
                           std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud);
  ~ReadAloudEmphasisDisplay() override;

  void resetUI() override;
  void updateUI(const platform::Value& part, const std::string& title) override;
  void pause() override;
  void resume() override;
  void lastAddModel() override;
  // A running recording is stopped and kept; a running model voice or playback is paused.
  void allSoundStop();
  // Ends whatever runs: a recording (kept), the model voice, a playback.
  void resetAllButton();

  // Read by the scene and tests.
  const std::shared_ptr<platform::Sound>& recVoice() const { return _recVoice; }
  int limitTime() const { return _limitTime; }
  bool isRecording() const { return _isRecording; }
  bool isPlaying() const { return _isPlaying; }
  bool isModelPlaying() const { return _isModelPlaying; }

protected:
  bool isScopeClass() override { return false; }
  void setStage() override;
  platform::Value bottomAreaImageList() override;
  platform::Value scrollAreaList() override;
  void onPushCloseButton() override;
  void pauseModalCloseCallBack() override;
  void onPushHelpButton() override;

  virtual void onPushSoundPlayButton();
  virtual void onPushSoundStopButton();
  virtual void onPushRecButton();
  virtual void onPushRecStopButton();
  virtual void onPushPlayButton();
  virtual void onPushPlayStopButton();
  virtual void onPushRetryButton();
  virtual void onPushOkButton();
  // The agent's countdown of the limit ran out (or there is no microphone).
  virtual void onRecordTimeLimit();
  void endModelVoice();
  void endPlayback();
  // Pauses a running model voice or playback, else stops a running recording (kept).
  void holdSounds();
  // Shows one button of the left place or of the middle place, with its label.
  void showLeft(const std::string& id);
  void showMiddle(const std::string& id);
  void setRetry(bool shown);
  bool shows(const std::string& id) const;

  std::shared_ptr<PronouncingJudgeAgent> _judgeAgent;
  int _limitTime = 0;
  std::optional<std::string> _modelVoicePath;
  std::shared_ptr<platform::Sound> _recVoice;
  bool _isRecording = false;
  bool _isPlaying = false;
  bool _isModelPlaying = false;
};

}  // namespace lexoria
