/*
 * Shows the results of a timed speaking test one part at a time. Choosing a part number builds
 * that part's layer of rows on first use, puts it in the shared scroll field, hides the other
 * layers and updates the score. Records, lesson data, layers and scores are parallel lists,
 * indexed by part number minus one. A retry asked for on a row goes out through the callback, and
 * retryUpdate then rebuilds that part's layer. At most one seek bar is kept as active, and
 * pausing, resuming and changing part all act on it.
 */
#include "scenes/speakingPart/results/ScenePronounceBPartResultDisplay.h"

#include <algorithm>
#include <utility>

#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/results/AnnouncementResultChartTypeParts.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeParts.h"
#include "scenes/speakingPart/results/DescriptionResultChartTypeParts.h"
#include "scenes/speakingPart/results/ResponseResultChartTypeParts.h"
#include "scenes/speakingPart/results/ResponseResultListTypeParts.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

using platform::Value;
using Board = ScenePronounceBPartResultDisplay;
using TypeId = ScenePronounceBPartTypeId;

namespace {
constexpr double kScrollCentreY = 841;
// The list's heading, in from the left and above the rows.
constexpr double kListHeadingX = 160, kListHeadingGap = 20;

// Other types store -1 in the score list, which onPushQuestionNumButton tells apart from a real
// total of 0.
bool isScored(int type) { return type >= 5 && type <= 8; }
}  // namespace

// The base is initialised before the members, so records.size() is read while the vector still
// holds its entries; the move into _resultModelList comes after.
Board::ScenePronounceBPartResultDisplay(PausableJugglerPtr scheduler, Callback callback,
                                        const std::shared_ptr<LessonDataPlayerTimedSpeaking>& /*player*/,
                                        const std::vector<Value*>& queuedParts,
                                        std::vector<std::shared_ptr<BPartResultModel>> records, RetryCallback onRetry)
    : ScenePronounceResultDisplay(std::move(scheduler), std::move(callback), static_cast<int>(records.size())),
      _resultModelList(std::move(records)),
      _retryQuestionCallBack(std::move(onRetry)) {
  // A null part becomes an empty Value instead of being skipped, so later parts keep the same
  // index as their records.
  for (const Value* part : queuedParts) _lessonDataList.push_back(part ? *part : Value());
  _resultLayerList.resize(_resultModelList.size());
  _resultScoreList.assign(_resultModelList.size(), -1);
}

// Part numbers start at 1, so part 3 reads slot 2. The result is null for a number out of range
// and also for a part whose layer is not built yet.
std::shared_ptr<platform::Sprite> Board::layer(int partNo) const {
  if (partNo < 1 || static_cast<std::size_t>(partNo) > _resultLayerList.size()) return nullptr;
  return _resultLayerList[static_cast<std::size_t>(partNo) - 1].sprite;
}

std::vector<platform::DisplayObjectPtr> Board::rows(int partNo) const {
  if (partNo < 1 || static_cast<std::size_t>(partNo) > _resultLayerList.size()) return {};
  return _resultLayerList[static_cast<std::size_t>(partNo) - 1].rows;
}

void Board::updateUI(const std::string& title) {
  SoundManager::resetSpeeches();
  ScenePronounceResultDisplay::updateUI(title);
  if (partStrip() && partStrip()->count() > 0) partStrip()->setBox(1);
  onPushQuestionNumButton(1);
}

void Board::onPushQuestionNumButton(int partNumber) {
  SoundManager::resetSpeeches();
  if (auto* active = _activeSeekBarControl) {
    _activeSeekBarControl = nullptr;
    active->reset();
  }
  // One index reads both lists below, so with unequal sizes no part is built or shown at all.
  if (_resultModelList.size() != _lessonDataList.size()) {
    platform::trace("[ScenePronounceBPartResultDisplay] 問題数と大問回答数が不一致。異常値です");
    return;
  }
  if (partNumber < 1 || static_cast<std::size_t>(partNumber) > _resultModelList.size()) return;
  const auto index = static_cast<std::size_t>(partNumber) - 1;
  // A layer already built is shown again as it is, with the score stored when it was built.
  if (!_resultLayerList[index].sprite) buildLayer(index);
  showLayer(index);
  const int score = _resultScoreList[index];
  if (score == -1) updateScore(0, true);
  else updateScore(score);
}

// Fills one slot from the part's record and its questions' commentary, stacking the rows
// downwards. A null record counts as type 0 and gives no rows and a score of -1.
void Board::buildLayer(std::size_t index) {
  const auto& record = _resultModelList[index];
  const int type = record ? record->partType() : 0;
  const Value& questions = _lessonDataList[index]["questions"];
  const std::size_t questionCount = questions.isArray() ? questions.arr().size() : 0;
  Layer& layer = _resultLayerList[index];
  layer.sprite = platform::make<platform::Sprite>();
  layer.list = TypeId::getResultType(type) == TypeId::RESULT_TYPE_NAME_LIST;

  // Both kinds of record are gathered as base pointers so that one loop can build either kind of
  // row.
  std::vector<std::shared_ptr<ScenePronounceResultBaseModel>> records;
  if (record && layer.list)
    records.assign(record->resultListTypeModel()->begin(), record->resultListTypeModel()->end());
  else if (record && TypeId::getResultType(type) == TypeId::RESULT_TYPE_NAME_CHART)
    records.assign(record->resultChartTypeModellist()->begin(), record->resultChartTypeModellist()->end());

  auto onRetry = guard([this](int p, int q) {
    retryRow(p, q);
  });
  auto onBar = guard([this](CommonSeekBarControl* bar) {
    setActiveSeekBar(bar);
  });
  double top = 0;
  if (layer.list) {
    std::string heading;
    // Each non-empty text replaces the one before, so the last wins: "", "A", "B" gives the
    // heading "B".
    for (std::size_t i = 0; i < questionCount; ++i) {
      const Value& text = questions[i]["commentary"]["questionText"];
      if (text.isString() && !text.asString().empty()) heading = text.asString();
    }
    if (!heading.empty()) {
      auto line = TypeWriter::textField(heading, TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                                        Value{{"size", 46}, {"hAlign", "left"}, {"vAlign", "top"}});
      line->setTouchable(false);
      line->setX(kListHeadingX);
      layer.sprite->addChild(line);
      // With a heading 60 high the first row starts at 80; without a heading it starts at 0.
      top = line->height() + kListHeadingGap;
    }
  }
  int score = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The records decide how many rows there are; one with no matching question, or no commentary
    // object, gets an empty object.
    const Value commentary =
        i < questionCount && questions[i]["commentary"].isObject() ? questions[i]["commentary"] : Value::object();
    platform::DisplayObjectPtr row;
    switch (type) {
      case 5:
      case 6: row = ScenePronounceResultListTypeBaseParts::create<ResponseResultListTypeParts>(commentary, records[i], onRetry); break;
      case 8:
        row = ScenePronounceResultListTypeBaseParts::create<AnnouncementResultListTypeParts>(commentary, records[i], onRetry);
        break;
      // Chart rows are the only ones given the seek bar callback, so list rows never set the
      // active bar from here.
      default: {
        std::shared_ptr<ScenePronounceResultChartTypeBaseParts> chart;
        if (type == 7)
          chart = ScenePronounceResultChartTypeBaseParts::create<ResponseResultChartTypeParts>(commentary, records[i], onRetry);
        else if (type == 9)
          chart = ScenePronounceResultChartTypeBaseParts::create<AnnouncementResultChartTypeParts>(commentary, records[i],
                                                                                                    onRetry);
        else
          chart = ScenePronounceResultChartTypeBaseParts::create<DescriptionResultChartTypeParts>(commentary, records[i],
                                                                                                   onRetry);
        chart->setActivateCallBack(onBar);
        row = chart;
      }
    }
    row->setY(top);
    top += row->height();
    layer.sprite->addChild(row);
    layer.rows.push_back(row);
    score += records[i]->scorePoint() + records[i]->addScorePoint();
  }
  // Records worth 3+1 and 2+0 store 6 for type 5, but -1 for type 9.
  _resultScoreList[index] = isScored(type) ? score : -1;
}

void Board::showLayer(std::size_t index) {
  const Layer& chosen = _resultLayerList[index];
  if (_resultScrollField) {
    auto& field = *_resultScrollField;
    if (chosen.sprite->parent() != field.content().get()) field.content()->addChild(chosen.sprite);
    // The frame is placed by its centre: a list starts at x = 983 - 1104 = -121, a chart at 1104 -
    // 940 = 164.
    const double width = chosen.list ? 2208 : 1880;
    const double centreX = chosen.list ? 983 : 1104;
    field.setWidth(width);
    field.setContentsWidth(width);
    field.setPosition(centreX - width / 2, kScrollCentreY - field.frameHeight() / 2);
    // The content height is the lowest bottom edge in the chosen layer: rows at 80 and 180, 100
    // and 150 high, give 330. Hidden layers do not count.
    double height = 0;
    for (const auto& child : chosen.sprite->children()) height = std::max(height, child->y() + child->height());
    field.setContentsHeight(height);
    field.setScrollX(0);
    field.setScrollY(0);
  }
  for (const auto& l : _resultLayerList)
    if (l.sprite) l.sprite->setVisible(l.sprite == chosen.sprite);
}

void Board::disposeLayer(std::size_t index) {
  Layer& l = _resultLayerList[index];
  for (const auto& row : l.rows) row->dispose();
  SpeakingTaskSceneKit::contentsAllDispose(l.sprite.get());
  // Emptying the slot leaves its sprite null, which is how the other methods know that the layer
  // must be built again.
  l = Layer{};
}

// Does nothing for a part not opened yet, since its layer will be built from its record when it is
// first chosen.
void Board::retryUpdate(int /*partType*/, int partNo) {
  if (partNo < 1 || static_cast<std::size_t>(partNo) > _resultLayerList.size()) return;
  const auto index = static_cast<std::size_t>(partNo) - 1;
  if (!_resultLayerList[index].sprite) return;
  // buildLayer overwrites the score, so the earlier total is saved and put back: a 6 stays 6 even
  // if the new rows add up to 8.
  const int keptScore = _resultScoreList[index];
  disposeLayer(index);
  buildLayer(index);
  _resultScoreList[index] = keptScore;
  showLayer(index);
}

void Board::setActiveSeekBar(CommonSeekBarControl* bar) {
  // Cleared first: stopping the kept bar reports it again.
  if (auto* active = _activeSeekBarControl) {
    _activeSeekBarControl = nullptr;
    // A bar that reports itself twice keeps playing; only a different one is stopped.
    if (active != bar) active->stop();
  }
  // Set last, because the report made while the old bar stops can put that bar back here.
  _activeSeekBarControl = bar;
}

// Playback of the recorded voice and the active bar are stopped before the callback starts the
// retry.
void Board::retryRow(int partNum, int questionNum) {
  PronouncingJudgeAgent::stopPlayingVoice();
  if (auto* active = _activeSeekBarControl) {
    _activeSeekBarControl = nullptr;
    active->stop();
  }
  if (_retryQuestionCallBack) _retryQuestionCallBack(partNum, questionNum);
}

void Board::pause() {
  _isPaused = true;
  PronounceSoundManager::pauseSpeech();
  // The pointer is kept, unlike in retryRow, so that resume can play the same bar again.
  if (auto* active = _activeSeekBarControl) active->stop(false, false);
}

void Board::resume() {
  _isPaused = false;
  PronounceSoundManager::resumeSpeech();
  if (auto* active = _activeSeekBarControl) active->play();
}

// Forgets the active bar before the rows go, and clears the retry callback so that a later
// retryRow calls nothing. The base is disposed last, after this class's own layers.
void Board::dispose() {
  _activeSeekBarControl = nullptr;
  for (std::size_t i = 0; i < _resultLayerList.size(); ++i)
    if (_resultLayerList[i].sprite) disposeLayer(i);
  _retryQuestionCallBack = {};
  ScenePronounceResultDisplay::dispose();
}

}  // namespace lexoria
