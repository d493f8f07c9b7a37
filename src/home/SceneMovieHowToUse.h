#pragma once
// The first-run tutorial: the how-to-use movie over the whole view, then a start button that
// marks the tutorial as seen for this member and opens the goal-setting wizard. The movie pauses
// while the application is in the background, without the pause menu.
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "content/overlay/NativeMoviePlayer.h"
#include "platform/core/Event.h"
#include "shell/SceneContents.h"

namespace lexoria {

class LXQVServerAPIClient;

class SceneMovieHowToUse : public SceneContents {
public:
  static constexpr const char* MOVIE_PATH = "movies/qv_initialTutorialMovie.flv";
  static constexpr const char* START_BUTTON_PATH = "images/qv_pela/QV_APP_N110/start_btn.png";
  static constexpr const char* TUTORIAL_NAME = "HowToUse";

  static std::shared_ptr<SceneMovieHowToUse> create();
  SceneMovieHowToUse();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;

  // For tests and the screens tour.
  const std::shared_ptr<NativeMoviePlayer>& moviePlayers() const { return moviePlayers_; }
  ActivatableButtonPtr startBtn() const;
  bool isPaused() const { return isPaused_; }

protected:
  void showMovie(const std::string& path);
  void hideMovie();
  void customPauseButtonHandler();

private:
  // The movie is done, by its end or by a failure: the member goes on with the start button.
  void showStartButton();
  void fitMovie();
  void startButtonPushed();
  void stopListeningForForeground();

  std::shared_ptr<NativeMoviePlayer> moviePlayers_;
  LXQVServerAPIClient* apiClient_ = nullptr;
  bool isPaused_ = false;
  platform::Listener foregroundListener_;
};

}  // namespace lexoria
