/*
 * Builds a strip with a finish picture and a try-again button, and turns the member's choice into
 * a scene change. The constructor copies the scene's class name and entry parameters, because both
 * ways on need them later: a retry sends them through the transition scene, and the way back to a
 * door derives the door's entry from them. A push first passes through the owner's callback, which
 * can stop it.
 */
#include "chrome/LessonFinishButtons.h"

#include <cmath>
#include <cstdlib>

#include "WyPlatform/Util.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/ChromeArt.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Image.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneEntries.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

// The mode as a number: a number, or a text of decimal digits; 0 when missing; -1 otherwise.
double modeNumber(const Value& mode) {
  if (mode.isNullish()) return 0;
  if (mode.isNumber()) return mode.asNumber();
  if (mode.isString()) {
    const std::string& s = mode.asString();
    char* end = nullptr;
    // The whole text must be used up: "2" gives 2, while "2x" stops at the x and ends as -1. An
    // empty text would also leave end on the terminator, hence the separate check.
    double v = std::strtod(s.c_str(), &end);
    if (!s.empty() && end && *end == '\0') return v;
  }
  return -1;
}

// The try-again button's centre on the buttons' strip.
constexpr Placement kTryAgain{483, 48};

}  // namespace

LessonFinishButtons::LessonFinishButtons(Scene& scene, Value sceneParams, std::string lessonSelectPageName,
                                         PressCallback onPress)
    : _sceneClass(scene.className()), _sceneParams(std::move(sceneParams)), _pageName(std::move(lessonSelectPageName)),
      _onPress(std::move(onPress)) {
  // The picture's pivot is its left centre, so y 48 puts its middle at 658 + 48 = 706 in the
  // coordinates of this sprite.
  Value plan = Value::array({Value{
      {"id", "LessonFinishButtons"},
      {"x", 30},
      {"y", 658},
      {"inner", Value::array({Value{{"creator", Value::function([](const std::vector<Value>&) -> Value {
                                       auto img = make<Image>(ChromeArt::findOr("Button_finish", 400, 96, 0xFF8CC63F));
                                       Util::setPivot(*img, "left", "center");
                                       return Value::reference(img);
                                     })},
                                    {"x", 0},
                                    {"y", 48}}})}}});
  _carpenter = std::make_unique<StageCarpenter>(plan);
  // The holder is only the target create() needs; the finished strip is fetched by id and added to
  // this sprite.
  auto holder = make<Sprite>();
  _carpenter->create(holder, &scene);
  _carpenter->start();
  auto display = _carpenter->getById("LessonFinishButtons");
  addChild(display);

  auto tex = ChromeArt::find("Button_try_again");
  // Remembers whether the texture is made here or comes from ChromeArt; disposeTexture() is called
  // only for the one made here.
  bool drawn = !tex;
  if (drawn) tex = Texture::fromColor(400, 96, 0xFFFB7765);
  _tryAgain = make<ActivatableButton>(tex);
  if (drawn) _tryAgain->disposeTexture();
  // kTryAgain is a centre, so the pivot must be too: a 400 by 96 texture gets its pivot at 200,
  // 48.
  _tryAgain->setPivot(tex->width() / 2, tex->height() / 2);
  place(*_tryAgain, kTryAgain);
  _tryAgain->setListener(makeListener([this](Event&) { tryAgainPushed(); }));
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(display)) container->addChild(_tryAgain);
  scene.registerButtons(_tryAgain);
}

LessonFinishButtons::~LessonFinishButtons() = default;

void LessonFinishButtons::tryAgainPushed() {
  // Switched off first, so a second tap cannot start a second retry. When the callback answers
  // false the button stays off, and it takes a call to activate() to make it usable again.
  _tryAgain->deactivate();
  if (_onPress) {
    Value answer = _onPress(ButtonTryAgain);
    if (answer.isBool() && !answer.asBool()) return;
  }
  UIFactory::tapSound();
  retryScene();
}

void LessonFinishButtons::gotoHome() { ScenesPreference::gotoHome(); }

void LessonFinishButtons::gotoHomeWithParams(const Value& options) {
  // Only a real boolean true counts; a 1 or the text "true" is taken as false.
  const bool canceled = options["lessonCanceled"].isBool() && options["lessonCanceled"].asBool();
  const bool finished = options["endLesson"].isBool() && options["endLesson"].asBool();
  trace(std::string("lessonFinishFlg:") + (finished ? "true" : "false"));
  const double mode = modeNumber(options["modeId"]);
  // Modes 0 and 1 share the regular door and 2 has the short-term one. Anything else, such as 3 or
  // the -1 of an unreadable mode, shows the error dialog and leaves the scene as it is.
  if (mode == 0 || mode == 1 || mode == 2) {
    const bool shortTerm = mode == 2;
    const DoorEntry door = LessonEntry::from(_sceneParams).backToDoor(shortTerm, canceled, finished);
    StoryBoard::gotoScene(Value(shortTerm ? SceneNames::SHORT_TERM_DOOR : SceneNames::DOOR),
                          Value{{"params", door.toValue()}});
  } else {
    GlobalErrorHandler::commonErrorDialog(MODE_ERROR_CODE);
  }
}

void LessonFinishButtons::retryScene() {
  // Two levels of parameters: the outer "params" is for the transition scene, and the one inside
  // "option" carries the lesson's own entry parameters on to the scene named by "next".
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value{{"params", Value{{"next", _sceneClass}, {"option", Value{{"params", _sceneParams}}}}}});
}

bool LessonFinishButtons::isActive() const { return _tryAgain->isActive(); }
void LessonFinishButtons::activate(bool changeLook) { _tryAgain->activate(changeLook); }
void LessonFinishButtons::deactivate(bool changeLook) { _tryAgain->deactivate(changeLook); }

}  // namespace lexoria
