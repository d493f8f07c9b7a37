// The first visit on loopback peers: a member without a goal level logs in, watches the tutorial
// movie, sets a goal in the wizard and lands on the regular home.
#include "home/GoalFixture.h"

using namespace lexoria;
using platform::Value;

namespace {

// Puts scripted server replies in place before the application starts, so that the road runs on
// what the login fetches. Unlike the wizard tests it never calls records(), so the member's stored
// level, mode and course have to come from the login and the taps.
class FirstRunRoad : public hometest::GoalFixture {
protected:
  void SetUp() override {
    GoalFixture::SetUp();
    SceneAppTop::registerClass();
    setting(0);
    // Mode and content flags are all 0 here, so the mode 1 found in the post and in the stored
    // info at the end can only come from the tap in the wizard.
    server.setReply("mode_contents/get",
                    "<response><header><resultCode>0</resultCode></header><body><selectedModeId>0</selectedModeId>"
                    "<listeningFlg>0</listeningFlg><readingFlg>0</readingFlg><writingFlg>0</writingFlg>"
                    "<speakingEikenFlg>0</speakingEikenFlg><speakingPlixFlg>0</speakingPlixFlg><vocabularyFlg>0</vocabularyFlg>"
                    "<grammerFlg>0</grammerFlg><modeList></modeList><contentList></contentList></body></response>");
    hometest::SummaryReply s;
    s.notices = false;
    s.praise = false;
    server.setReply("summary/get", s.xml());
  }
  // The level list holds a single entry, id 1 of course 1, which is why the test can take row 0
  // and then expect level 1 and course 1.
  void setting(int levelId) {
    server.setReply("object_level_setting/get",
                    "<response><header><resultCode>0</resultCode></header><body><memberInfo><levelId>" +
                        std::to_string(levelId) +
                        "</levelId><date>2016-04-01 09:30:00</date></memberInfo><objectLevelList><objectLevelInfo>"
                        "<objectLevelId>1</objectLevelId><objectLevel>3</objectLevel><objectName>レベル1 はじめの一歩</objectName>"
                        "<courseId>1</courseId><standardLevelFlg>1</standardLevelFlg></objectLevelInfo></objectLevelList>"
                        "<voGrLevelList></voGrLevelList></body></response>");
  }
  // A failed ASSERT here leaves only this helper and the test body carries on, so a missing login
  // layout also shows up as the movie wait timing out.
  void login() {
    enter(Value::object({{"cut", true}}));
    ASSERT_TRUE(reachLayout("login"));
    type(scene()->inputId(), "member01");
    type(scene()->inputPass(), "pa$s-word");
    tapObject(scene()->byId("btn_login"));
  }
  std::string now() const { return StoryBoard::getCurrentSceneName(); }
  std::shared_ptr<SceneMovieHowToUse> movie() const {
    return std::dynamic_pointer_cast<SceneMovieHowToUse>(StoryBoard::getCurrentScene());
  }
};

TEST_F(FirstRunRoad, LoginMovieWizardHome) {
  startToLogin();
  server.clearRequests();
  login();
  // The cast in movie() gives null while another scene is current, so the null test has to come
  // before startBtn().
  ASSERT_TRUE(pumpUntil([this] { return movie() && movie()->startBtn()->visible() && stackIdle(); }, 60 * 15));
  const std::string member = LXQVServerAPIClient::getInstance().unique_id();
  EXPECT_FALSE(LessonResults::isPlayedTutorial(member, "HowToUse"));
  headless->step(0.5);
  press(movie()->startBtn());
  ASSERT_TRUE(pumpUntil([this] { return wizard() && stackIdle(); }, 300));
  headless->step(0.5);
  EXPECT_TRUE(LessonResults::isPlayedTutorial(member, "HowToUse"));
  auto w = wizard();
  EXPECT_FALSE(w->skipped());
  press(w->followScreen()->nextButton());
  press(w->levelSetScreen()->levelButton(), 1);
  press(w->levelSetScreen()->rows().at(0), 1);
  press(w->levelSetScreen()->okButton());
  press(w->modeSelectScreen()->toggle(0), 0.1);
  press(w->modeSelectScreen()->okButton());
  ASSERT_TRUE(pumpUntil([this] { return home() && home()->started() && stackIdle(); }, 900));
  ASSERT_EQ(server.countFor("member_configuration_send/post"), 1u);
  auto post = server.requestsFor("member_configuration_send/post")[0];
  EXPECT_EQ(post.value("objectLevelId").value_or(""), "1");
  EXPECT_EQ(post.value("modeId").value_or(""), "1");
  const Value info = LessonResults::getUserSelectInfo(member);
  // Types matter in these comparisons: the level id is stored as a number, the mode id as text.
  EXPECT_EQ(info["levelId"], Value(1));
  EXPECT_EQ(info["selectedModeId"], Value("1"));
  EXPECT_EQ(LessonResults::getCurrentCourseInfo(member)["courseId"], Value(1));

}

}  // namespace
