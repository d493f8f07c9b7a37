#include "scenes/speakingPart/readAloud/ReadAloudEmphasisResultDisplayParts.h"

#include <algorithm>

#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"

namespace lexoria {

using platform::Value;
using Review = ReadAloudEmphasisResultDisplayParts;

namespace {
// The board shows the review from 162 points in; the controls keep a margin from that edge.
constexpr double kShownLeft = 162 + 20;
// The message line below the board's strip (the review shows from 430 points down), and the
// review's scroll field: its size and centre.
constexpr double kMessageY = 458;
constexpr double kFieldWidth = 1880, kFieldHeight = 382, kFieldCentreX = 1150, kFieldCentreY = 810;
}  // namespace

Value Review::bottomAreaImageList() {
  const Value kept = ReadAloudResultDisplay::planWithout(ReadAloudEmphasisDisplay::bottomAreaImageList(), {"btnOk"});
  double left = kShownLeft;
  for (const Value& entry : kept.arr())
    if (entry["x"].isNumber()) left = std::min(left, entry["x"].toNumber());
  _bottomShift = kShownLeft - left;
  Value moved = Value::array();
  for (Value entry : kept.arr()) {
    if (entry["x"].isNumber()) entry.set("x", entry["x"].toNumber() + _bottomShift);
    moved.push(entry);
  }
  return moved;
}

void Review::setStage() {
  ReadAloudEmphasisDisplay::setStage();
  // The emphasis display places its mirrored plate itself once the plan stands.
  if (auto mirrored = getById("soundPlayBaseMirrored")) mirrored->setX(mirrored->x() + _bottomShift);
}

Value Review::questionMessageTextAreaList() {
  const Value list = ReadAloudEmphasisDisplay::questionMessageTextAreaList();
  Value kept = Value::array();
  for (Value entry : list.arr()) {
    entry.set("y", kMessageY);
    kept.push(entry);
  }
  return kept;
}

Value Review::scrollAreaList() {
  return Value::array({scrollFieldEntry(kFieldWidth, kFieldHeight, kFieldCentreX, kFieldCentreY)});
}

void Review::setResultModel(const std::shared_ptr<ReadAloudResultEmphasisModel>& model) {
  if (!model || !model->recVoice()) return;
  _recVoice = model->recVoice();
  showMiddle("btnPlay");
  if (auto play = button("btnPlay")) play->activate();
  setRetry(true);
}

}  // namespace lexoria
