#pragma once
// The list result row of one question of a judged list part: a band with the numbered
// model-sound button, the English script, the own-voice play and stop pair, the retry button
// and, for a question to try again, the retry mark. A script longer than the band grows the row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "lesson/speakingResult/ScenePronounceResultBaseModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

class ScenePronounceResultListTypeBaseParts : public platform::Sprite,
                                              public OwnedCallbacks<ScenePronounceResultListTypeBaseParts> {
public:
  static constexpr double BAND_WIDTH = 2208;
  static constexpr double BAND_HEIGHT = 230;
  using RetryCallback = std::function<void(int partNum, int questionNum)>;

  template <class T>
  static std::shared_ptr<T> create(const platform::Value& commentary,
                                   std::shared_ptr<ScenePronounceResultBaseModel> record, RetryCallback onRetry) {
    auto row = platform::make<T>(std::move(record), std::move(onRetry));
    static_cast<ScenePronounceResultListTypeBaseParts&>(*row).build(commentary);
    return row;
  }
  ScenePronounceResultListTypeBaseParts(std::shared_ptr<ScenePronounceResultBaseModel> record, RetryCallback onRetry);
  void dispose() override;

  const ActivatableButtonPtr& soundPlayButton() const { return btnSoundPlay_; }
  const ActivatableButtonPtr& soundStopButton() const { return btnSoundStop_; }
  const ActivatableButtonPtr& ownVoicePlayButton() const { return btnPlay_; }
  const ActivatableButtonPtr& ownVoiceStopButton() const { return btnStop_; }
  const ActivatableButtonPtr& retryButton() const { return btnRetry_; }
  const platform::DisplayObjectPtr& retryMark() const { return retryMark_; }
  const platform::TextFieldPtr& scriptText() const { return script_; }
  const std::string& numberText() const { return number_; }
  const std::shared_ptr<platform::Quad>& band() const { return band_; }

private:
  void build(const platform::Value& commentary);
  void soundStop();
  void ownVoiceStop();

  std::shared_ptr<ScenePronounceResultBaseModel> record_;
  RetryCallback onRetry_;
  std::shared_ptr<PronouncingJudgeAgent> judgeAgent;
  std::shared_ptr<platform::Quad> band_;
  ActivatableButtonPtr btnSoundPlay_, btnSoundStop_, btnPlay_, btnStop_, btnRetry_;
  platform::DisplayObjectPtr retryMark_;
  platform::TextFieldPtr script_;
  std::string number_;
  std::string _soundFileURL;
  std::shared_ptr<platform::Sound> _recVoice;
  std::vector<std::string> textureNames_;
};

}  // namespace lexoria
