/*
 * Adapts the construction check display for review: it filters the OK and back buttons out of that
 * display's bottom-area list by entry id and supplies a single scroll field of its own.
 */
#include "lesson/speakingPart/ReadAloudConstructionCheckResultDisplayParts.h"

namespace lexoria {

using platform::Value;
using Review = ReadAloudConstructionCheckResultDisplayParts;

Value Review::bottomAreaImageList() {
  // The scope control only: nothing here leaves the part.
  const Value list = ReadAloudConstructionCheckDisplay::bottomAreaImageList();
  Value kept = Value::array();
  for (const Value& entry : list.arr()) {
    const std::string& id = entry["id"].asString();
    if (id != "btnOk" && id != "btnBack") kept.push(entry);
  }
  return kept;
}

Value Review::scrollAreaList() { return Value::array({scrollFieldEntry(1880, 582, 1150, 730)}); }

}  // namespace lexoria
