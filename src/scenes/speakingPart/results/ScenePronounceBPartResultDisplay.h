#pragma once
// The whole-lesson board of the timed tasks in the measures format: a part button per part; for
// the chosen part one result row per question record (paired with the queued part's questions by
// position), the part's score when the part was judged, and a question heading over list parts.
// A part's layer is built when the part is first shown and kept; a retry rebuilds it.
#include <memory>
#include <string>
#include <vector>

#include "control/CommonSeekBarControl.h"
#include "lesson/speakingResult/BPartResultModel.h"
#include "scenes/speakingPart/results/ScenePronounceResultDisplay.h"

namespace lexoria {

class LessonDataPlayerTimedSpeaking;

class ScenePronounceBPartResultDisplay : public ScenePronounceResultDisplay {
public:
  using RetryCallback = std::function<void(int partNum, int questionNum)>;

  // The player is not used; the queued parts are copied and the part records shared.
  ScenePronounceBPartResultDisplay(PausableJugglerPtr scheduler, Callback callback,
                                   const std::shared_ptr<LessonDataPlayerTimedSpeaking>& player,
                                   const std::vector<platform::Value*>& queuedParts,
                                   std::vector<std::shared_ptr<BPartResultModel>> records, RetryCallback onRetry);

  void updateUI(const std::string& title) override;
  // Rebuilds the layer of a retried part, when it was built, and shows it.
  void retryUpdate(int partType, int partNo);
  void pause() override;
  void resume() override;
  void dispose() override;

  // The layer of a part (from 1), or none while it was never shown.
  std::shared_ptr<platform::Sprite> layer(int partNo) const;
  const std::vector<int>& resultScoreList() const { return _resultScoreList; }
  // The rows of a built layer, from the top.
  std::vector<platform::DisplayObjectPtr> rows(int partNo) const;
  CommonSeekBarControl* activeSeekBarControl() const { return _activeSeekBarControl; }

protected:
  void onPushQuestionNumButton(int partNumber) override;
  const char* closeRequest() const override { return "result_close"; }

private:
  struct Layer {
    std::shared_ptr<platform::Sprite> sprite;
    std::vector<platform::DisplayObjectPtr> rows;
    bool list = false;
  };
  void buildLayer(std::size_t index);
  void disposeLayer(std::size_t index);
  void showLayer(std::size_t index);
  void setActiveSeekBar(CommonSeekBarControl* bar);
  void retryRow(int partNum, int questionNum);

  std::vector<std::shared_ptr<BPartResultModel>> _resultModelList;
  std::vector<platform::Value> _lessonDataList;
  std::vector<Layer> _resultLayerList;
  std::vector<int> _resultScoreList;
  RetryCallback _retryQuestionCallBack;
  CommonSeekBarControl* _activeSeekBarControl = nullptr;
};

}  // namespace lexoria
