#pragma once
// The goal-setting wizard: four full-view screens side by side (introduction, goal level, mode,
// short-term contents) that slide in and out; the member's choice goes to the member server only
// when it changed, the local records are written only after the server took it, and the wizard
// ends on the home of the chosen mode.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "home/goalSetting/ContentsSelectScreen.h"
#include "home/goalSetting/FollowScreen.h"
#include "home/goalSetting/LevelSetScreen.h"
#include "home/goalSetting/ModeSelectScreen.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneFirstGoalSetting : public SceneContents {
public:
  static constexpr std::uint32_t MODE_ID_NORMAL = 1;
  static constexpr std::uint32_t MODE_ID_CAPTURE = 2;
  static constexpr int SKIP_FLG_OFF = 0;
  static constexpr int SKIP_FLG_ON = 1;
  static constexpr int SCENE_APP_TOP = 0;
  static constexpr int SCENE_ST_APP_TOP = 1;
  static constexpr double SLIDE_TIME = 0.3;
  static constexpr const char* MODE_ERROR = "QV01E-0021-0001";

  static std::shared_ptr<SceneFirstGoalSetting> create();
  SceneFirstGoalSetting();
  static void registerClass();
  std::string className() const override;

  // The working copy of the member's "user_select_info"; nothing in it is stored until a send
  // succeeds.
  static platform::Value getUserSelectInfo(const std::string& key);
  static void setUserSelectInfo(const std::string& key, const platform::Value& value);
  static platform::Value& getUserSelectInfoObject();

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;

  // For tests and the screens tour.
  const std::shared_ptr<FollowScreen>& followScreen() const { return followScreen_; }
  const std::shared_ptr<LevelSetScreen>& levelSetScreen() const { return levelSetScreen_; }
  const std::shared_ptr<ModeSelectScreen>& modeSelectScreen() const { return modeSelectScreen_; }
  const std::shared_ptr<ContentsSelectScreen>& contentsSelectScreen() const { return contentsSelectScreen_; }
  bool isSending() const { return sending_; }
  bool skipped() const { return skip_; }

protected:

private:
  enum class Screen { Follow, Level, Mode, Contents };

  GoalSettingScreen* screen(Screen s) const;
  double waitingX(Screen s) const;
  double passedX() const;
  void forward(Screen from, Screen to);
  void back(Screen from, Screen to);
  void slide(Screen out, double outX, Screen in, double inX);
  void startScreen(Screen s);
  void connectScreens();
  void followNext();
  void levelNext();
  void levelBack();
  void modeBack();
  void contentsBack();
  void leaveToHome();
  void modeChosen();
  void finishWithMode1();
  void finishWithMode2();
  void send(std::uint32_t modeId, const std::optional<ContentFlgs>& flags, const char* home);
  void saveAfterSuccess(const std::optional<ContentFlgs>& flags);
  void sendFailed(std::uint32_t resultCode, const LXQVServerAPIClient::Text& message,
                  const LXQVServerAPIClient::Text& errorCode);

  LXQVServerAPIClient* apiClient_ = nullptr;
  std::shared_ptr<FollowScreen> followScreen_;
  std::shared_ptr<LevelSetScreen> levelSetScreen_;
  std::shared_ptr<ModeSelectScreen> modeSelectScreen_;
  std::shared_ptr<ContentsSelectScreen> contentsSelectScreen_;
  Screen current_ = Screen::Follow;
  bool skip_ = false;
  int transitionSource_ = SCENE_APP_TOP;
  bool sending_ = false;
  Visit visit_;
};

}  // namespace lexoria
