/*
 * Chooses the scene that follows a login and writes the member's course data on the way. The file
 * list update comes first and route() runs as its callback, reading the values that fetched_
 * gathered, so both fetches must be over before transitionNextScene() is called.
 */
#include "home/login/LoginRouting.h"

#include <cstdint>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "config/LessonResults.h"
#include "content/ResourceDownloader.h"
#include "home/login/PostLoginSequence.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

void LoginRouting::transitionNextScene() {
  ResourceDownloader::updateFileModifiedList(ctx_.guard([this] { route(); }));
}

void LoginRouting::route() {
  auto id = ctx_.memberId();
  LessonResults::removeCurrentCourseInfo(id);
  auto summary = ctx_.apiClient->summary();
  const Value& userSelectInfo = fetched_.userSelectInfo();
  const std::uint32_t levelId = fetched_.levelId();
  const auto& selectedMode = fetched_.selectedMode();
  std::uint32_t course = LXQVApiUtils::getCourseFromLevel(userSelectInfo["objectLevelList"], levelId);
  // Without a summary the year and the month id are written as 0.
  LessonResults::updateCurrentCourseInfo(id, course, summary ? summary->contract.latestYear : 0,
                                         summary ? summary->contract.latestMonthId : 0);
  LoadingIndicator::hide();
  LessonResults::saveUserSelectInfo(id, userSelectInfo);
  // A home needs both a level and a mode: level id 3 with mode 2 opens the short-term home, while
  // level id 0 with mode 1 falls through to the tutorial check. An empty selectedMode equals
  // neither number.
  if (levelId != 0 && selectedMode == 1u) return LoginContext::gotoScene(SceneNames::APP_TOP, Value::object());
  if (levelId != 0 && selectedMode == 2u)
    return LoginContext::gotoScene(SceneNames::SHORT_TERM_APP_TOP, Value::object());
  if (LessonResults::isPlayedTutorial(id, TUTORIAL_NAME))
    return LoginContext::gotoScene(SceneNames::FIRST_GOAL_SETTING, Value::object({{"skipFlg", 0}}));
  LoginContext::gotoSceneWithoutParams(SceneNames::MOVIE_HOW_TO_USE);
}

}  // namespace lexoria
