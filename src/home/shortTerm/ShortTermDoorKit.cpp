/*
 * Gives the short-term doors their common steps: reading number parameters, making text, finding
 * the view's edges, playing the done effect, changing scenes and showing errors. It keeps no state
 * apart from a constant colour table; the parent, juggler and callbacks come from the calling
 * scene. Scenes call startDoneEffect and scatterStars with the same point, so that the effect and
 * the stars start together. Callers of enter and reenter pass the bare parameters, which are
 * wrapped here.
 */
#include "home/shortTerm/ShortTermDoorKit.h"

#include <exception>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "home/DoorBase.h"
#include "lesson/LessonID.h"
#include "lesson/doneAnimation/EffectView.h"
#include "lesson/doneAnimation/MoveStar.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneEntries.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

const std::vector<std::uint32_t>& ShortTermDoorKit::COLOR_LIST() {
  static const std::vector<std::uint32_t> colors = {0x977DE5, 0xC4A700, 0xB2BABA, 0x68B0DD,
                                                    0xFFFF66, 0x70FFC8, 0xEE8EA0, 0xC71585};
  return colors;
}

// The fallback is used only when no number can be read from the value; a 0 that is read is kept.
std::uint32_t ShortTermDoorKit::unsignedOf(const Value& v, std::uint32_t fallback) {
  return entryNumber(v).value_or(fallback);
}

// Only the first "::" becomes a dot: "a::b::c" gives "a.b::c". Without one, find returns npos,
// which no index equals, and the name is copied unchanged.
std::string ShortTermDoorKit::placeOf(const std::string& qualifiedName) {
  const auto at = qualifiedName.find("::");
  std::string out;
  out.reserve(qualifiedName.size());
  for (std::size_t i = 0; i < qualifiedName.size(); ++i) {
    if (i == at) {
      out.push_back('.');
      // Steps over the second colon; the loop's own increment passes the first.
      ++i;
    } else {
      out.push_back(qualifiedName[i]);
    }
  }
  return out;
}

namespace {

Value styleOf(const ShortTermDoorKit::TextStyle& s, const char* autoSize, bool autoScale) {
  Value v = Value::object({{"size", s.size},
                           {"color", static_cast<double>(s.color)},
                           {"bold", s.bold},
                           {"hAlign", s.hAlign},
                           {"vAlign", "center"},
                           {"autoScale", autoScale},
                           {"autoSize", autoSize}});
  // A style without a font leaves the key out, so no null font is passed on.
  if (s.font) v.set("font", s.font);
  return v;
}

}  // namespace

// For text that must stay within a fixed box: the size is kept and the text shrinks. fitText does
// the opposite and lets the field follow the text.
TextFieldPtr ShortTermDoorKit::boxText(const std::string& text, const TextStyle& style, double width, double height) {
  return UIFactory::label(text,
                          {.size = style.size,
                           .color = style.color,
                           .bold = style.bold,
                           .hAlign = style.hAlign,
                           .vAlign = "center",
                           .font = style.font},
                          {width, height}, Fit::Shrink);
}

TextFieldPtr ShortTermDoorKit::fitText(const std::string& text, const TextStyle& style) {
  // The field sizes itself to its text in both directions, so a caller can use its width and
  // height to centre it.
  auto f = TypeWriter::textField(text, TypeWriter::STYLE_BASE, styleOf(style, "bothDirections", false), 2208, 400);
  f->setTouchable(false);
  return f;
}

// The four edges come from the application view. Before there is one, they fall back to the
// logical screen: 0 for left and top, the logical width and height for right and bottom.
double ShortTermDoorKit::fullLeft() {
  const auto& v = ApplicationView::view();
  return v ? v->fullLeft() : 0;
}
double ShortTermDoorKit::fullTop() {
  const auto& v = ApplicationView::view();
  return v ? v->fullTop() : 0;
}
double ShortTermDoorKit::fullRight() {
  const auto& v = ApplicationView::view();
  return v ? v->fullRight() : ApplicationView::kLogicalWidth;
}
double ShortTermDoorKit::fullBottom() {
  const auto& v = ApplicationView::view();
  return v ? v->fullBottom() : ApplicationView::kLogicalHeight;
}

// Call it before adding other content, since the images are added on top of what the parent
// already holds. They take no touches, so they do not catch taps.
void ShortTermDoorKit::addCornerBackgrounds(DisplayObjectContainer& parent, const std::string& left,
                                            const std::string& right, const std::string& atlas) {
  auto a = AssetLookup::getImage(left, atlas);
  a->setPosition(fullLeft(), fullTop());
  a->setTouchable(false);
  parent.addChild(a);
  auto b = AssetLookup::getImage(right, atlas);
  b->setPosition(fullRight() - b->width(), fullTop());
  b->setTouchable(false);
  parent.addChild(b);
}

// All stars start at the same point and differ by chance in shape, colour and movement. They
// become children of the given parent.
void ShortTermDoorKit::scatterStars(DisplayObjectContainer& parent, double x, double y) {
  const auto& colors = COLOR_LIST();
  for (int i = 0; i < MAX_STAR_DRAW_NUMBER; ++i) {
    // Adds 0 or 1, so a star has four or five points.
    const int points = 4 + effectView::randomBelow(2);
    const std::uint32_t color = colors[static_cast<std::size_t>(effectView::randomBelow(static_cast<int>(colors.size())))];
    auto star = make<MoveStar>(points, color, 1.0);
    star->setTouchable(false);
    star->setPosition(x, y);
    parent.addChild(star);
    // The first value lies between -14 and 13, so stars spread to both sides; the second lies
    // between 10 and 29.
    star->setMove(effectView::randomBelow(28) - 14, effectView::randomBelow(20) + 10, 1, -0.02);
  }
}

std::shared_ptr<ShortTermDoneEffect> ShortTermDoorKit::startDoneEffect(const JugglerPtr& juggler, double x, double y,
                                                                       const ImagePtr& icon,
                                                                       std::function<void()> onStageChange) {
  auto effect = std::make_shared<ShortTermDoneEffect>(juggler);
  // Set before the start so that no stage change is missed. The effect is returned so that the
  // caller can attach its own handler for the end.
  effect->onStageChange = std::move(onStageChange);
  effect->start();
  effect->startDoneAnimation(x, y, icon);
  return effect;
}

void ShortTermDoorKit::enter(const std::string& scene, Value params) {
  StoryBoard::gotoScene(Value(scene), Value::object({{"params", std::move(params)}}));
}

// Goes to the transition scene and names the wanted scene as the next one. The inner option has
// the same shape that enter hands to the storyboard, so the target gets its parameters in the same
// form.
void ShortTermDoorKit::reenter(const std::string& scene, Value params) {
  StoryBoard::gotoScene(
      Value(SceneNames::TRANSITION),
      Value::object({{"params", Value::object({{"next", scene},
                                               {"option", Value::object({{"params", std::move(params)}})}})}}));
}

// Picks one dialog. A server error code comes first and uses neither callback; otherwise the text
// is the given message, or the client's text for the code when that is empty, and historyFailure
// decides between the simple and the retry dialog.
void ShortTermDoorKit::showFetchFailure(std::uint32_t code, const std::optional<std::string>& message,
                                        const std::optional<std::string>& serverErrorCode, const std::string& place,
                                        std::function<void()> home, std::function<void()> retry) {
  // Replaced before the code is used, so a failure that carries no code gets the system error's
  // text.
  if (code == 0) code = LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR;
  if (serverErrorCode && !serverErrorCode->empty()) return GlobalErrorHandler::commonErrorDialog(*serverErrorCode);
  const std::string text =
      message && !message->empty() ? *message : LXQVServerAPIClient::getInstance().messageOrSystemError(code);
  auto d = DoorBase::historyFailure(code, text, place);
  if (d.simple) {
    GlobalErrorHandler::simpleErrorDialog(d.message, [home](const std::string& answer) {
      if (answer == StoryBoard::SCENECHANGE_ABORT) {
        if (home) home();
      } else {
        // Each answer other than abort closes the application; home is reached only through abort.
        ScenesPreference::exitApplication();
      }
    });
    return;
  }
  GlobalErrorHandler::retryErrorDialog(d.message, d.errorCode, [retry](const std::string& answer) {
    // Another answer than retry does nothing here, and neither does an empty callback.
    if (answer == StoryBoard::SCENECHANGE_RETRY && retry) retry();
  });
}

void ShortTermDoorKit::checkLessonUpdatedAt(const std::string& lessonId, std::optional<double> modifiedMs,
                                            const char* errorCode) {
  // Only a failed check is reported; the other results pass without a dialog.
  if (DoorBase::checkLessonUpdatedAt(lessonId, modifiedMs) != DoorBase::CacheCheck::Failed) return;
  GlobalErrorHandler::ErrorObject err;
  err.message = "lesson cache check failed: " + lessonId;
  GlobalErrorHandler::commonErrorDialog(errorCode, err);
}

// An id that does not parse, an empty id and a type that throws all give an empty string, so
// callers have one value to test.
std::string ShortTermDoorKit::typeOf(const std::string& lessonId) {
  auto id = LessonID::tryParse(lessonId);
  if (!id || id->isEmpty()) return "";
  try {
    return id->type();
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace lexoria
