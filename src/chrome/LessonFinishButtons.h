#pragma once
// The three ways out of a regular lesson: to the home of the member's mode, back to the door that
// opened the lesson with the finished and cancelled flags, and a fresh start of the same lesson
// scene with the parameters it was entered with.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/IActivatable.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class LessonFinishButtons : public platform::Sprite, public IActivatable {
public:
  static constexpr const char* ButtonTryAgain = "LessonFinishButtons.ButtonTryAgain";
  static constexpr const char* MODE_ERROR_CODE = "QV01E-0013-0001";
  // Gets the pushed button's name; a result of exactly false stops the button's action.
  using PressCallback = std::function<platform::Value(const std::string& button)>;

  // sceneParams: the parameters the scene was entered with (lessonKind, selectLevel,
  // selectedStage and, for the short-term course, monthId).
  LessonFinishButtons(Scene& scene, platform::Value sceneParams, std::string lessonSelectPageName,
                      PressCallback onPress = {});
  ~LessonFinishButtons() override;

  void gotoHome();
  // Keys: lessonCanceled, endLesson, modeId (a number or its decimal text; none for mode 1).
  void gotoHomeWithParams(const platform::Value& options);
  void retryScene();

  bool isActive() const override;
  // Only the try-again element is a button; the finish element is a picture and has no state.
  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;

  const std::string& sceneClass() const { return _sceneClass; }
  const platform::Value& sceneParams() const { return _sceneParams; }
  const std::string& lessonSelectPageName() const { return _pageName; }
  const ActivatableButtonPtr& tryAgainButton() const { return _tryAgain; }

private:
  void tryAgainPushed();

  std::string _sceneClass;
  platform::Value _sceneParams;
  std::string _pageName;
  PressCallback _onPress;
  std::unique_ptr<StageCarpenter> _carpenter;
  ActivatableButtonPtr _tryAgain;
};

}  // namespace lexoria
