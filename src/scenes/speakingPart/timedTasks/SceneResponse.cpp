/*
 * Supplies the pieces in which this task differs from the announcement scene: its judged display,
 * its two kinds of board and the total they show. The order of parts, the fades and the retries
 * stay in the base classes, which call these factory methods when they need a display.
 */
#include "scenes/speakingPart/timedTasks/SceneResponse.h"

#include "platform/core/ClassRegistry.h"
#include "scenes/speakingPart/timedTasks/ResponseQuestionDisplay.h"
#include "scenes/speakingPart/results/ResponseResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/ResponseResultListTypeDisplay.h"
#include "shell/SceneNames.h"

namespace lexoria {

using Board = ScenePronounceResultBaseDisplay;

std::shared_ptr<SceneResponse> SceneResponse::create() { return SceneContents::makeScene<SceneResponse>(); }

void SceneResponse::registerClass() {
  // The registry's factories return the common Object type, hence the cast.
  platform::ClassRegistry::instance().add(SceneNames::RESPONSE,
                                          [] { return std::static_pointer_cast<platform::Object>(create()); });
}

std::string SceneResponse::className() const { return SceneNames::RESPONSE; }

std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> SceneResponse::makeJudgedDisplay() {
  return ScenePronounceQuestionTimerTypeBaseDisplay::create<ResponseQuestionDisplay>(juggler, displayCallbackForDisplays(),
                                                                                     player_);
}

std::shared_ptr<Board> SceneResponse::makeResultChartDisplay() {
  return Board::create<ResponseResultChartTypeDisplay>(juggler, displayCallbackForDisplays(), retryCallbackForDisplays());
}

std::shared_ptr<Board> SceneResponse::makeResultListDisplay() {
  return Board::create<ResponseResultListTypeDisplay>(juggler, displayCallbackForDisplays(), retryCallbackForDisplays());
}

// The part type is ignored: a board of any type gets the judged display's fixed score.
int SceneResponse::boardTotal(int) const { return judgedFixScore(); }

}  // namespace lexoria
