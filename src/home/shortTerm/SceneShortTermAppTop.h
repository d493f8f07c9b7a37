#pragma once
// The home of the short-term course: the member's goal, six content buttons with progress rings,
// the stamp count with the pace bar, the days left, the pace message and the notice panel; then
// the notice and praise-message chains. Its stage plan has no header bar and no frame update.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/CircleGauge.h"
#include "control/ColoredSprite.h"
#include "memberapi/definitions/ShortTermSummary.h"
#include "platform/display/objects/Quad.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneShortTermAppTop : public SceneContents {
public:
  static constexpr double MAX_PROGRESS_BAR_WIDTH = 1582;
  static constexpr const char* ERROR_CODE_FAILED_USER_SELECT_INFO = "QV01E-0001-0001";
  static constexpr const char* ERROR_CODE_FAILED_USER_SELECT_CONTENTS_INFO = "QV01E-0001-0002";

  struct Content {
    const char* key;        // the content flag's name part
    const char* buttonId;   // plan id and sprite
    const char* sprite;
    const char* gaugeId;
    std::uint32_t color;
    std::uint32_t lessonKind;
  };
  // Left to right.
  static const std::array<Content, 6>& CONTENTS();

  static std::shared_ptr<SceneShortTermAppTop> create();
  static void registerClass();
  std::string className() const override;
  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;

  void initSettings();
  void onPushNotificationButtonPushed();
  void openHomeBtnBrowser();

  // Pure pieces of the summary display.
  static double paceBarWidth(std::uint32_t totalStamp, std::uint32_t totalLevel);
  struct PaceLines {
    std::string small, large;
    bool starLayout = true;
  };
  static std::optional<PaceLines> splitPaceMessage(const std::string& message);
  // The digits drawn for the days left: at most two, none for 0.
  static std::vector<int> limitDateDigits(std::uint32_t daysLeft);
  // Whether a content is enabled by the stored content flags.
  static bool contentEnabled(const platform::Value& flags, std::size_t content);

  // What the screen shows, for tests and the screens tour.
  platform::DisplayObjectPtr byId(const std::string& id) const;
  std::shared_ptr<CircleGauge> gauge(std::size_t content) const;
  std::shared_ptr<ActivatableButton> contentButton(std::size_t content) const;
  const std::shared_ptr<ColoredSprite>& paceProgressBar() const { return paceBar_; }
  const std::vector<platform::DisplayObjectPtr>& issueObjects() const { return issueObjects_; }
  const std::string& levelName() const { return levelName_; }
  std::uint32_t keptResultCode() const { return resultCode_; }

private:
  void runEntry();
  void afterForceUpdateCheck();
  void afterSummary();
  void afterPush();
  void summaryFailed();
  void setLessonBtnState(const platform::Value& flags);
  void setDispSummryInfoObject(const ShortTermSummary& summary);
  void setLessonProgress(const ShortTermSummary& summary);
  void setNoticePanel(const ShortTermSummary& summary);
  void setGoalText();
  void setStampCount(const ShortTermSummary& summary);
  void setPaceProgressBar(const ShortTermSummary& summary);
  void setLimitDate(const ShortTermSummary& summary);
  void setProgressPaceMsg(const ShortTermSummary& summary);
  void startConciergeNoticeEvent(const ShortTermSummary& summary);
  void startMessageNoticeEvent(const std::vector<Homehage>& list);
  void onContentButton(std::size_t content);
  void onSettingButton();
  void onRecordButton();
  void onHelpButton();
  void onPauseButtonPushed();
  void onNoticeButton();
  void addIssue(const platform::DisplayObjectPtr& o, platform::DisplayObjectContainer* parent = nullptr);
  void reloadHome();
  std::shared_ptr<ActivatableButton> buttonById(const std::string& id) const;

  std::optional<std::string> uniqueId_;
  std::uint32_t resultCode_ = 0;
  std::optional<std::string> message_, serverErrorCode_;
  std::string levelName_;
  std::vector<platform::DisplayObjectPtr> issueObjects_;
  std::array<std::shared_ptr<CircleGauge>, 6> gauges_{};
  std::shared_ptr<ColoredSprite> paceBar_;
  std::shared_ptr<platform::Quad> touchBlocker_;
  Visit visit_;
};

}  // namespace lexoria
