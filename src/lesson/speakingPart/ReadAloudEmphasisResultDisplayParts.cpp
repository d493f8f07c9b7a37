/*
 * Adapts the read-aloud emphasis display for review: it drops the OK button, moves the question
 * texts and offers playback of the recording.
 */
#include "lesson/speakingPart/ReadAloudEmphasisResultDisplayParts.h"

#include "lesson/speakingPart/ReadAloudResultDisplay.h"

namespace lexoria {

using platform::Value;
using Review = ReadAloudEmphasisResultDisplayParts;

Value Review::bottomAreaImageList() {
  return ReadAloudResultDisplay::planWithout(ReadAloudEmphasisDisplay::bottomAreaImageList(), {"btnOk"});
}

Value Review::questionMessageTextAreaList() {
  // Below the strip of the board, which shows the review from 430 points down.
  const Value list = ReadAloudEmphasisDisplay::questionMessageTextAreaList();
  Value kept = Value::array();
  for (Value entry : list.arr()) {
    // Every entry gets the same y, 28 points below the edge at 430.
    entry.set("y", 458.0);
    kept.push(entry);
  }
  return kept;
}

Value Review::scrollAreaList() { return Value::array({scrollFieldEntry(1880, 382, 1150, 810)}); }

void Review::setResultModel(const std::shared_ptr<ReadAloudResultEmphasisModel>& model) {
  // Without a recording nothing changes: play and retry are not enabled here, and an earlier
  // _recVoice stays.
  if (!model || !model->recVoice()) return;
  _recVoice = model->recVoice();
  showMiddle("btnPlay");
  if (auto play = button("btnPlay")) play->activate();
  setRetry(true);
}

}  // namespace lexoria
