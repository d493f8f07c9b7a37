#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckResultDisplayParts.h"

#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"

namespace lexoria {

using platform::Value;
using Review = ReadAloudConstructionCheckResultDisplayParts;

namespace {
// The review's scroll field: its size and centre.
constexpr double kFieldWidth = 1880, kFieldHeight = 582, kFieldCentreX = 1150, kFieldCentreY = 730;
}  // namespace

Value Review::bottomAreaImageList() {
  // The scope control only: nothing here leaves the part.
  return ReadAloudResultDisplay::planWithout(ReadAloudConstructionCheckDisplay::bottomAreaImageList(),
                                             {"btnOk", "btnBack"});
}

Value Review::scrollAreaList() {
  return Value::array({scrollFieldEntry(kFieldWidth, kFieldHeight, kFieldCentreX, kFieldCentreY)});
}

}  // namespace lexoria
