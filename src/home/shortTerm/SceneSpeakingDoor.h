#pragma once
// The speaking top of the short-term course: the speaking course's name and four part buttons,
// each in a ring of the member's answer rate in that part. A part opens its speaking-part door
// with the course, the speaking style and the part's lesson kind.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "control/CircleGauge.h"
#include "memberapi/definitions/StudyHistory.h"
#include "platform/display/text/TextField.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneSpeakingDoor : public SceneContents {
public:
  static constexpr const char* PLACE = "LexoriaPackage.shortTerm.SceneSpeakingDoor";
  static constexpr const char* SCREEN_ID = "QV_APP_N221";

  struct Part {
    const char* buttonId;
    const char* sprite;
    const char* gaugeId;
    std::uint32_t lessonKind;
  };
  // Left to right.
  static const std::array<Part, 4>& PARTS();

  // 1 for the outside test's style, else 2 for the maker's, else 0.
  static std::uint32_t speakingStyle(const platform::Value& contentFlags);

  static std::shared_ptr<SceneSpeakingDoor> create();
  static void registerClass();
  std::string className() const override;
  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  platform::DisplayObjectPtr byId(const std::string& id) const;
  std::shared_ptr<CircleGauge> gauge(std::size_t part) const;
  const platform::TextFieldPtr& title() const { return title_; }
  std::uint32_t month() const { return month_; }
  void partTapped(std::size_t part);

private:
  void onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                 const std::optional<std::string>& errorCode, const std::shared_ptr<ShortTermStudyHistory>& history);
  void onCloseButton();

  std::optional<std::string> uniqueId_;
  std::uint32_t courseId_ = 0;
  std::uint32_t month_ = 0;
  platform::TextFieldPtr title_;
  Visit visit_;
};

}  // namespace lexoria
