#pragma once
// The review of a pronunciation part on the read-aloud result board: the pronunciation screen
// without backgrounds, OK, close and help. Its first showing restores the lesson's recordings
// and badges from the stored results; every later showing restores the rows as they were left,
// so practice done in the review (new recordings and badges) survives switching between parts.
// Nothing is stored.
#include <memory>
#include <string>

#include "lesson/speakingResult/ReadAloudResultModel.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"

namespace lexoria {

class ReadAloudPronunciationResultDisplayParts : public ReadAloudPronunciationDisplay {
public:
  // The board is not used.
  using ReadAloudPronunciationDisplay::ReadAloudPronunciationDisplay;

  void updateUI(const platform::Value& part, const std::string& title) override;
  // The rows take the stored results at the first showing and their own last state at every
  // later one; a stored list of another length than the rows leaves them unjudged.
  void setResultModel(const std::shared_ptr<ReadAloudResultModel::PronunciationList>& stored);

protected:
  platform::Value bgImageList() override { return platform::Value::array(); }
  platform::Value bgPartsImageList() override { return platform::Value::array(); }
  platform::Value commonButtonImageList() override { return platform::Value::array(); }
  platform::Value bottomAreaImageList() override { return platform::Value::array(); }
  double rowAreaTop() const override { return 570; }
  double rowAreaHeight() const override { return 424; }
  double shadowLineY() const override { return 576; }

private:
  ReadAloudResultModel::PronunciationList _snapshot;
  bool _shown = false;
};

}  // namespace lexoria
