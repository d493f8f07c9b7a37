#pragma once
// The chart result row of one question of a finished timed part: the question's explanation
// blocks from the lesson document (question, picture, model sound on a seek bar, explanation,
// English script, Japanese translation), the own-voice play and stop pair, and the retry button.
// All chart rows of the process share the one model-sound bar that last started playing, so
// starting a bar stops and rewinds the one before.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/PronounceSeekBarControl.h"
#include "lesson/speakingResult/ScenePronounceResultBaseModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

class ScenePronounceResultChartTypeBaseParts : public platform::Sprite,
                                               public OwnedCallbacks<ScenePronounceResultChartTypeBaseParts>,
                                               public IPausable {
public:
  static constexpr double CONTENTS_MAX_WIDTH = 1880;
  using RetryCallback = std::function<void(int partNum, int questionNum)>;
  using ActivateCallback = std::function<void(CommonSeekBarControl* bar)>;

  // Made through create(), which builds the row once constructed.
  template <class T>
  static std::shared_ptr<T> create(const platform::Value& commentary,
                                   std::shared_ptr<ScenePronounceResultBaseModel> record, RetryCallback onRetry) {
    auto row = platform::make<T>(std::move(record), std::move(onRetry));
    static_cast<ScenePronounceResultChartTypeBaseParts&>(*row).build(commentary);
    return row;
  }
  ScenePronounceResultChartTypeBaseParts(std::shared_ptr<ScenePronounceResultBaseModel> record, RetryCallback onRetry);
  ~ScenePronounceResultChartTypeBaseParts() override;

  void setActivateCallBack(ActivateCallback callback) { activateCallBack = std::move(callback); }
  bool isPaused() const override { return _isPaused; }
  void pause() override {}
  void resume() override;
  void dispose() override;

  const ActivatableButtonPtr& ownVoicePlayButton() const { return btnPlay_; }
  const ActivatableButtonPtr& ownVoiceStopButton() const { return btnStop_; }
  const ActivatableButtonPtr& retryButton() const { return btnRetry_; }
  const std::shared_ptr<PronounceSeekBarControl>& seekBar() const { return seekBar_; }
  const platform::DisplayObjectPtr& retryMark() const { return retryMark_; }
  // The blocks from the top, in order.
  const std::vector<platform::DisplayObjectPtr>& blocks() const { return blocks_; }
  static CommonSeekBarControl* activeSeekBarControl();

protected:
  void build(const platform::Value& commentary);
  // Response rows mark questions to try again.
  virtual bool showsRetryMark() const { return false; }
  platform::ImagePtr takeImage(const std::string& name);
  bool _isPaused = false;

private:
  platform::DisplayObjectPtr textBlock(const char* heading, const std::string& text);
  platform::DisplayObjectPtr seekBarBlock(const std::string& soundFile);
  void onSeekBarReport(CommonSeekBarControl* bar);
  static void stopSharedBar();
  void ownVoiceStop();

  std::shared_ptr<ScenePronounceResultBaseModel> record_;
  RetryCallback onRetry_;
  ActivateCallback activateCallBack;
  std::shared_ptr<PronouncingJudgeAgent> judgeAgent;
  std::shared_ptr<platform::Sound> _recVoice;
  ActivatableButtonPtr btnPlay_, btnStop_, btnRetry_;
  std::shared_ptr<PronounceSeekBarControl> seekBar_;
  platform::DisplayObjectPtr retryMark_;
  std::vector<platform::DisplayObjectPtr> blocks_;
  std::vector<std::string> textureNames_;
};

}  // namespace lexoria
