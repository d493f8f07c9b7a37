#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckResultDisplayParts.h"

#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"

namespace lexoria {

using platform::Value;
using Review = ReadAloudConstructionCheckResultDisplayParts;

Value Review::bottomAreaImageList() {
  // The scope control only: nothing here leaves the part.
  return ReadAloudResultDisplay::planWithout(ReadAloudConstructionCheckDisplay::bottomAreaImageList(),
                                             {"btnOk", "btnBack"});
}

Value Review::scrollAreaList() { return Value::array({scrollFieldEntry(1880, 582, 1150, 730)}); }

}  // namespace lexoria
