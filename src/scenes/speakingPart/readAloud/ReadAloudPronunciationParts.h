#pragma once
// One sentence row of a read-aloud pronunciation part: the numbered model-voice button, the
// sentence's phrases in one line with a badge under each key phrase, and one place that holds
// record, the recording indicator, play back or playback stop, with retry beside it. Recording
// runs one judged attempt of the shared pronouncing judge; its recognised words rebuild the
// badges and decide whether the sentence still needs practice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "lesson/speakingResult/ReadAloudResultPronunciationModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/speakingPart/readAloud/ReadAloudKotuButton.h"

namespace platform {
class Sound;
}

namespace lexoria {

class PronouncingJudgeAgent;
class PronouncingJudgeUtil;

class ReadAloudPronunciationParts : public platform::Sprite, public OwnedCallbacks<ReadAloudPronunciationParts> {
public:
  static constexpr double BAND_WIDTH = 2208;
  static constexpr double BAND_HEIGHT = 220;
  static constexpr double RECORD_LIMIT = 60;
  static constexpr int RECORD_LIFE = 2;
  // Dark enough to read on the row's cream.
  static constexpr std::uint32_t KEY_PHRASE_COLOR = 0xE05020;
  static constexpr std::uint32_t PHRASE_COLOR = 0x000000;

  // What a row asks of the display that owns it.
  class Owner {
  public:
    // Ends what runs in every row of the display.
    virtual void allSoundStop() = 0;

  protected:
    ~Owner() = default;
  };

  struct Pictures {
    std::string soundPlay, soundStop, rec, recIndicator, retry, play, playStop;
  };

  // True from the start of any row's attempt until that attempt ends.
  static inline bool _isRecording = false;

  static std::shared_ptr<ReadAloudPronunciationParts> create(std::weak_ptr<Owner> owner, int rowNumber,
                                                             const platform::Value& sentence,
                                                             const Pictures& pictures,
                                                             ReadAloudKotuButton::PressCallback onBadge);
  ReadAloudPronunciationParts(std::weak_ptr<Owner> owner, int rowNumber, platform::Value sentence, Pictures pictures,
                              ReadAloudKotuButton::PressCallback onBadge);
  ~ReadAloudPronunciationParts() override;

  const std::vector<double>& resultKotuButtonConfidenceList() const { return confidences_; }
  bool reTryFlg() const { return reTryFlg_; }
  const std::shared_ptr<platform::Sound>& recordedVoice() const { return recordedVoice_; }

  // Shows a stored result: its recording ready to play and its badges.
  void setModelData(const ReadAloudResultPronunciationModel& model);
  void allSoundStop();
  void allSoundPause();
  void delayForIOS(std::function<void()> next);
  void dispose() override;

  // Read by the display and tests.
  bool isAttemptRunning() const { return attemptRunning_; }
  int rowNumber() const { return rowNumber_; }
  const std::string& numberText() const { return number_; }
  const ActivatableButtonPtr& soundPlayButton() const { return btnSoundPlay_; }
  const ActivatableButtonPtr& soundStopButton() const { return btnSoundStop_; }
  const ActivatableButtonPtr& recButton() const { return btnRec_; }
  const platform::DisplayObjectPtr& recIndicator() const { return recIndicator_; }
  const ActivatableButtonPtr& playButton() const { return btnPlay_; }
  const ActivatableButtonPtr& playStopButton() const { return btnPlayStop_; }
  const ActivatableButtonPtr& retryButton() const { return btnRetry_; }
  const std::vector<platform::TextFieldPtr>& phraseTexts() const { return phraseTexts_; }
  // One slot per phrase; empty for an ordinary phrase.
  const std::vector<std::unique_ptr<ReadAloudKotuButton>>& badges() const { return badges_; }

private:
  void build();
  void ownerStopsAll();
  // The shared judge's attempt, whoever runs it, and this row's attempt end.
  void cancelAttempt();

  void onPushSoundPlay();
  void endModelVoice();
  void onPushRec();
  void onResultForTokens(const std::vector<double>& confidences);
  void onResult(double score);
  void onResultSuccess();
  void onResultFail();
  void endAttempt();
  void onPushPlay();
  void endPlayback();
  void onPushRetry();
  void upDateBadge(std::vector<double> confidences);
  void onBadge(const std::string& imageFile, const std::string& soundFile, bool ng);

  std::weak_ptr<Owner> owner_;
  int rowNumber_;
  platform::Value sentence_;
  Pictures pictures_;
  ReadAloudKotuButton::PressCallback onBadge_;
  std::shared_ptr<PronouncingJudgeAgent> judgeAgent_;
  std::shared_ptr<PronouncingJudgeUtil> judge_;

  std::vector<std::unique_ptr<ReadAloudKotuButton>> badges_;
  std::vector<double> confidences_;
  bool reTryFlg_ = true;
  std::shared_ptr<platform::Sound> recordedVoice_;
  bool attemptRunning_ = false;
  bool soundPlaying_ = false;
  bool playingBack_ = false;

  std::string number_;
  std::shared_ptr<platform::Quad> band_;
  ActivatableButtonPtr btnSoundPlay_, btnSoundStop_, btnRec_, btnPlay_, btnPlayStop_, btnRetry_;
  platform::DisplayObjectPtr recIndicator_;
  std::vector<platform::TextFieldPtr> phraseTexts_;
};

using ReadAloudPronunciationPartsPtr = std::shared_ptr<ReadAloudPronunciationParts>;

}  // namespace lexoria
