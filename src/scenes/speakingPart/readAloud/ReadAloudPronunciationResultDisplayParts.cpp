#include "scenes/speakingPart/readAloud/ReadAloudPronunciationResultDisplayParts.h"

namespace lexoria {

using Review = ReadAloudPronunciationResultDisplayParts;

void Review::updateUI(const platform::Value& part, const std::string& title) {
  if (_shown) {
    _snapshot.clear();
    for (const auto& row : rows())
      _snapshot.push_back(std::make_shared<ReadAloudResultPronunciationModel>(
          row->recordedVoice(), row->resultKotuButtonConfidenceList(), false));
  }
  ReadAloudPronunciationDisplay::updateUI(part, title);
  // The instruction line stands above the part of the review that the board shows; half of it
  // would show under the board's part strip.
  if (messageText()) messageText()->setVisible(false);
}

void Review::setResultModel(const std::shared_ptr<ReadAloudResultModel::PronunciationList>& stored) {
  // Later showings take the rows' own state, which always matches them, so practice survives
  // even where the stored list did not fit.
  const ReadAloudResultModel::PronunciationList* source = _shown ? &_snapshot : stored.get();
  _shown = true;
  if (!source || source->size() != rows().size()) return;
  for (std::size_t i = 0; i < source->size(); ++i)
    if ((*source)[i]) rows()[i]->setModelData(*(*source)[i]);
}

}  // namespace lexoria
