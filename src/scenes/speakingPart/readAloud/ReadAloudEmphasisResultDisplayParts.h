#pragma once
// The review of an emphasis part on the read-aloud result board: the emphasis screen without
// backgrounds and OK, opening on the member's stored recording when there is one. Model voice,
// record, play back and retry work as on the emphasis screen; nothing is stored. Close and help
// are never activated: they lie above the part of the review that the board shows.
#include <memory>
#include <string>

#include "lesson/speakingResult/ReadAloudResultEmphasisModel.h"
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisDisplay.h"

namespace lexoria {

class ReadAloudEmphasisResultDisplayParts : public ReadAloudEmphasisDisplay {
public:
  using ReadAloudEmphasisDisplay::ReadAloudEmphasisDisplay;

  // A stored recording becomes the kept one, ready to play back or retry; without one nothing
  // changes.
  void setResultModel(const std::shared_ptr<ReadAloudResultEmphasisModel>& model);

protected:
  void setStage() override;
  void setCommonbutton() override {}
  platform::Value bgImageList() override { return platform::Value::array(); }
  platform::Value bgPartsImageList() override { return platform::Value::array(); }
  platform::Value bottomAreaImageList() override;
  platform::Value questionMessageTextAreaList() override;
  platform::Value scrollAreaList() override;

private:
  // How far the bottom area moves right to lie within what the board shows.
  double _bottomShift = 0;
};

}  // namespace lexoria
