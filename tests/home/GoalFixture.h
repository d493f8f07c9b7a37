#pragma once
// The tutorial movie and the goal-setting wizard on the headless application: a member whose
// records the login would have written (goal levels of courses 1 to 4, seven short-term contents),
// the real header bar, and the homes as recording scenes.
#include <filesystem>
#include <string>

#include "chrome/CommonHeaderBar.h"
#include "home/HomeFixture.h"
#include "home/SceneMovieHowToUse.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"
#include "platform/data/Json.h"

namespace hometest {

class GoalFixture : public HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    std::filesystem::copy(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" /
                              "contents_root" / "movies",
                          resources / "contents_root" / "movies", std::filesystem::copy_options::recursive);
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    lexoria::SceneMovieHowToUse::registerClass();
    lexoria::SceneFirstGoalSetting::registerClass();
    for (const char* name : {lexoria::SceneNames::APP_TOP, lexoria::SceneNames::SHORT_TERM_APP_TOP})
      shelltest::registerNamedScene(name, [](const std::string& n, const platform::Value& p) { entered().push_back({n, p}); });
  }
  void TearDown() override {
    HomeFixture::TearDown();
    lexoria::SceneContents::setHeaderBarFactory(nullptr);
  }

  static std::string storedMember() { return kMember; }

  // The login's records: `mode` is the stored selectedModeId as JSON ("1", "\"2\"", "null" or
  // "" for none), `flags` the seven stored flags in content id order.
  void records(std::uint32_t levelId, const std::string& mode, const std::string& flags = "1000000") {
    if (!headless) startToLogin();
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    std::string info = "{\"levelId\":" + std::to_string(levelId) + ",\"level\":" + std::to_string(levelId + 2) +
                       (mode.empty() ? "" : ",\"selectedModeId\":" + mode) +
                       ",\"date\":\"2016-04-01 09:30:00\",\"voGrLevelList\":[],\"modeList\":[],\"objectLevelList\":["
                       "{\"id\":1,\"objectLevel\":3,\"courseId\":1,\"standardLevelFlg\":0,\"name\":\"レベル1 はじめの一歩\"},"
                       "{\"id\":2,\"objectLevel\":4,\"courseId\":2,\"standardLevelFlg\":1,\"name\":\"レベル2 中学1年生\"},"
                       "{\"id\":3,\"objectLevel\":5,\"courseId\":3,\"standardLevelFlg\":0,\"name\":\"レベル3 中学2年生\"},"
                       "{\"id\":4,\"objectLevel\":6,\"courseId\":4,\"standardLevelFlg\":0,\"name\":\"レベル4 中学3年生\"}]}";
    lexoria::LessonResults::saveUserSelectInfo(kMember, platform::parseJson(info).value);
    static const char* names[] = {"listeningFlg",  "speakingEikenFlg", "speakingPlixFlg", "readingFlg",
                                  "writingFlg",    "vocabularyFlg",    "grammerFlg"};
    std::string contents =
        "{\"note\":\"kept\",\"contentsList\":["
        "{\"contentTypeId\":1,\"contentName\":\"リスニング\",\"displayOrder\":1},"
        "{\"contentTypeId\":4,\"contentName\":\"リーディング\",\"displayOrder\":2},"
        "{\"contentTypeId\":5,\"contentName\":\"ライティング\",\"displayOrder\":3},"
        "{\"contentTypeId\":6,\"contentName\":\"語彙\",\"displayOrder\":4},"
        "{\"contentTypeId\":7,\"contentName\":\"文法\",\"displayOrder\":5},"
        "{\"contentTypeId\":2,\"contentName\":\"スピーキング（面接）\",\"displayOrder\":6},"
        "{\"contentTypeId\":3,\"contentName\":\"スピーキング（プリクス対策）\",\"displayOrder\":7}]";
    for (std::size_t i = 0; i < 7 && i < flags.size(); ++i)
      contents += std::string(",\"") + names[i] + "\":" + flags[i];
    contents += "}";
    lexoria::LessonResults::saveUserSelectContentsInfo(kMember, platform::parseJson(contents).value);
    lexoria::LessonResults::updateCurrentCourseInfo(kMember, 2, 2016, 7);
    lexoria::LessonResults::saveTutorial(kMember, "HowToUse");
    server.clearRequests();
    entered().clear();
  }

  std::shared_ptr<lexoria::SceneFirstGoalSetting> wizard() const {
    return std::dynamic_pointer_cast<lexoria::SceneFirstGoalSetting>(lexoria::StoryBoard::getCurrentScene());
  }

  // Enters the wizard and lets its fade end; a null object enters it without parameters.
  // A wizard on show is left for a recording home first, so that each visit is a new scene.
  std::shared_ptr<lexoria::SceneFirstGoalSetting> enterWizard(const platform::Value& params) {
    if (wizard()) {
      lexoria::StoryBoard::gotoScene(platform::Value(lexoria::SceneNames::APP_TOP),
                                     platform::Value::object({{"time", 0}}));
      pumpUntil([this] { return !wizard() && stackIdle(); }, 600);
      entered().clear();
    }
    platform::Value options = platform::Value::object({{"time", 0}});
    if (!params.isNull()) options.set("params", params);
    lexoria::StoryBoard::gotoScene(platform::Value(lexoria::SceneNames::FIRST_GOAL_SETTING), options);
    pumpUntil([this] { return wizard() && stackIdle(); }, 600);
    headless->step(0.5);
    return wizard();
  }

  // A tap at the object's centre, then time for a slide to end.
  void press(const platform::DisplayObjectPtr& o, double settle = 0.5) {
    tapObject(o);
    headless->step(settle);
  }

  platform::Value storedInfo() const { return lexoria::LessonResults::getUserSelectInfo(std::string(kMember)); }
  platform::Value storedContents() const {
    return lexoria::LessonResults::getUserSelectContentsInfo(std::string(kMember));
  }
};

}  // namespace hometest
