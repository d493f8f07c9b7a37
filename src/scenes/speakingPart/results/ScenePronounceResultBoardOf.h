#pragma once
// A per-part result board of one row kind: chart boards hand their rows the board's bar rule and
// stop speech and the playing bar before a retry; list boards stop speech only.
#include <memory>
#include <type_traits>

#include "scenes/speakingPart/results/ScenePronounceResultBaseDisplay.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

template <class Row, bool Scored>
class ScenePronounceResultBoardOf : public ScenePronounceResultBaseDisplay {
public:
  using ScenePronounceResultBaseDisplay::ScenePronounceResultBaseDisplay;

protected:
  static constexpr bool kList = std::is_base_of_v<ScenePronounceResultListTypeBaseParts, Row>;
  bool hasScore() const override { return Scored; }
  bool isList() const override { return kList; }
  platform::DisplayObjectPtr makeRow(const platform::Value& commentary,
                                     const std::shared_ptr<ScenePronounceResultBaseModel>& record) override {
    if constexpr (kList)
      return listRow<Row>(commentary, record);
    else
      return chartRow<Row>(commentary, record);
  }
  void beforeRetry() override {
    PronouncingJudgeAgent::stopPlayingVoice();
    if constexpr (!kList) stopActiveSeekBar();
  }
};

}  // namespace lexoria
