#pragma once
// What the short-term course's home and doors do alike: numbers from scene parameters, fixed-box
// texts, the corner backgrounds, the done burst with its flying stars, scene changes (also back
// into the scene on show) and how a failed history or summary fetch is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/scene/Scene.h"
#include "lesson/doneAnimation/ShortTermDoneEffect.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/objects/Image.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ShortTermDoorKit {
public:
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;
  // The star colours of the short-term done effects.
  static const std::vector<std::uint32_t>& COLOR_LIST();

  // A non-negative number of a parameter, else the fallback.
  static std::uint32_t unsignedOf(const platform::Value& v, std::uint32_t fallback = 0);
  // The error place of a scene: its qualified name with "::" as ".".
  static std::string placeOf(const std::string& qualifiedName);

  struct TextStyle {
    double size = 32;
    std::uint32_t color = 0;
    bool bold = true;
    const char* hAlign = "left";
    const char* font = nullptr;  // the configuration's default Japanese font when none
  };
  // A text shrunk to fit a fixed box, vertically centred in it, taking no touches.
  static platform::TextFieldPtr boxText(const std::string& text, const TextStyle& style, double width, double height);
  // A text as wide and high as its content.
  static platform::TextFieldPtr fitText(const std::string& text, const TextStyle& style);

  // "background1"-like pictures at the drawn area's top-left and top-right corners.
  static void addCornerBackgrounds(platform::DisplayObjectContainer& parent, const std::string& left,
                                   const std::string& right, const std::string& atlas);
  static double fullLeft();
  static double fullTop();
  static double fullRight();
  static double fullBottom();

  // Ten stars of 4 or 5 points in colours of COLOR_LIST flying out of (x, y) on the parent.
  static void scatterStars(platform::DisplayObjectContainer& parent, double x, double y);
  // Opens a short-term done effect on the scheduler and bursts the icon at (x, y); with
  // onStageChange the white-out follows and calls it.
  static std::shared_ptr<ShortTermDoneEffect> startDoneEffect(const platform::JugglerPtr& juggler, double x, double y,
                                                              const platform::ImagePtr& icon,
                                                              std::function<void()> onStageChange = {});

  // A scene change with the default fade.
  static void enter(const std::string& scene, platform::Value params = platform::Value::object());
  // The same scene class entered anew through the pass-through scene.
  static void reenter(const std::string& scene, platform::Value params = platform::Value::object());

  // A failed fetch (code 0 counts as a system error): the server's error code gives the common dialog; 500 and 501 the simple
  // dialog ("ホーム" runs `home` when given, "アプリを終了する" ends the application); any other
  // code the retry dialog with the place's API error code ("やりなおす" runs `retry`).
  static void showFetchFailure(std::uint32_t code, const std::optional<std::string>& message,
                               const std::optional<std::string>& serverErrorCode, const std::string& place,
                               std::function<void()> home, std::function<void()> retry);

  // The stale-cache test of a row; a failed comparison or deletion shows the common dialog with
  // `errorCode` and posts an error report.
  static void checkLessonUpdatedAt(const std::string& lessonId, std::optional<double> modifiedMs,
                                   const char* errorCode);

  // A lesson id's type without throwing; "" for an id that does not parse.
  static std::string typeOf(const std::string& lessonId);
};

}  // namespace lexoria
