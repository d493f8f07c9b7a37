#pragma once
// The review of a construction part on the read-aloud result board: the part's check-up screen
// without backgrounds, close, help, OK and back, showing the check-up's directive text and its
// scope and plain pictures with the scope toggle. The picture area is smaller than on the
// check-up screen, to fit under the board's part strip.
#include <memory>
#include <string>

#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckDisplay.h"

namespace lexoria {

class ReadAloudConstructionCheckResultDisplayParts : public ReadAloudConstructionCheckDisplay {
public:
  using ReadAloudConstructionCheckDisplay::ReadAloudConstructionCheckDisplay;

protected:
  void setSceneTransitionButton() override {}
  platform::Value bgImageList() override { return platform::Value::array(); }
  platform::Value bgPartsImageList() override { return platform::Value::array(); }
  platform::Value commonButtonImageList() override { return platform::Value::array(); }
  platform::Value bottomAreaImageList() override;
  platform::Value scrollAreaList() override;
};

}  // namespace lexoria
