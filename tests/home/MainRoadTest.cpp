// The main road on the fake member server with the real scene stack and a manual clock: a form
// login, the post-login fetches, the regular home, the listening door, a listening lesson that
// posts its result, the door again with its done effect, and the home again.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "chrome/CommonHeaderBar.h"
#include "dialog/PauseModalDialog.h"
#include "home/HomeFixture.h"
#include "lesson/LessonID.h"
#include "platform/data/Json.h"
#include "scenes/listening/SceneListening.h"

using namespace lexoria;
using platform::Value;

namespace {

namespace fs = std::filesystem;

// The played flag drives three fields together: playFlag, effectFlag and an answer of 100 or 0.
// The modified date is set far ahead, so a lesson copy written during the test counts as older
// than the server's and is thrown away.
std::string historyReply(bool played) {
  const std::string flag = played ? "1" : "0";
  return "<response><header><resultCode>0</resultCode></header><body><stage>1</stage><effectStage>0</effectStage>"
         "<initStageFlag>0</initStageFlag><lessonHistoryList><lessonHistoryInfo><lessonId>R201604LRLA03</lessonId>"
         "<kindName>リストレ</kindName><lessonName>絵を見て聞き取ろう</lessonName><lessonOrder>1</lessonOrder><playFlag>" +
         flag + "</playFlag><courseId>1</courseId><monthId>4</monthId><modified>2030-01-01 00:00:00</modified><answer>" +
         (played ? "100" : "0") + "</answer><effectFlag>" + flag +
         "</effectFlag></lessonHistoryInfo></lessonHistoryList></body></response>";
}

// Runs the real door and listening scenes instead of the recorder, with server replies for each
// step of the road. The scenes list collects what came on show, but only during waits made through
// follow().
class MainRoad : public hometest::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The lesson's files must be in the resources, because the road deletes the cached lesson
    // folder and expects it to be filled again.
    for (const char* dir : {"contents_LR", "contents_AC"})
      fs::copy(fs::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root" / dir,
               resources / "contents_root" / dir, fs::copy_options::recursive);
    // Comes after HomeFixture::SetUp, which registered the recorder under the door's name.
    SceneDoor::registerClass();
    SceneListening::registerClass();
    CommonHeaderBar::installAsContentSceneHeaderBar();
    // One goal level and one vocabulary and grammar level are enough; the road's last checks
    // expect these values in the member's record, with the numeric texts turned into numbers.
    server.setReply("object_level_setting/get",
                    "<response><header><resultCode>0</resultCode></header><body><memberInfo><levelId>2</levelId>"
                    "<date>2016-04-01 09:30:00</date></memberInfo><objectLevelList><objectLevelInfo>"
                    "<objectLevelId>2</objectLevelId><objectLevel>4</objectLevel><objectName>Grade 4</objectName>"
                    "<courseId>1</courseId><standardLevelFlg>1</standardLevelFlg></objectLevelInfo></objectLevelList>"
                    "<voGrLevelList><voGrLevelInfo><voGrLevelId>10</voGrLevelId><voGrLevel>1</voGrLevel>"
                    "<voGrName>Level 1</voGrName><courseId>1</courseId></voGrLevelInfo></voGrLevelList></body></response>");
    server.setReply("mode_contents/get",
                    "<response><header><resultCode>0</resultCode></header><body><selectedModeId>1</selectedModeId>"
                    "<listeningFlg>1</listeningFlg><readingFlg>1</readingFlg><writingFlg>1</writingFlg>"
                    "<speakingEikenFlg>0</speakingEikenFlg><speakingPlixFlg>0</speakingPlixFlg><vocabularyFlg>1</vocabularyFlg>"
                    "<grammerFlg>1</grammerFlg><modeList><modeInfo><modeId>1</modeId><modeName>通常</modeName>"
                    "<displayOrder>1</displayOrder></modeInfo></modeList><contentList></contentList></body></response>");
    hometest::SummaryReply s;
    // The notice hook of HomeFixture merely stores the end callback, so a notice here would open a
    // chain that nothing in the road closes.
    s.notices = false;
    s.praise = false;
    server.setReply("summary/get", s.xml());
    // Starts as not played; the road swaps this reply once the lesson has posted its result.
    server.setReply("study_history/get", historyReply(false));
  }
  void TearDown() override {
    HomeFixture::TearDown();
    // The factory is global, so it is reset for tests that expect no common header bar.
    SceneContents::setHeaderBarFactory(nullptr);
  }

  // The folder mirrors lesson R201604LRLA03 of the history reply: issue 201604, lesson 03.
  fs::path lessonFolder() const { return ResourceDownloader::cacheFolder() / "contents_LR" / "201604" / "rookie" / "lesson_03"; }

  // Steps until `done`, noting every scene that comes on show.
  bool follow(const std::function<bool()>& done, int frames = 3000) {
    // The name is looked at once per step and repeats in a row are dropped, so a scene that stays
    // counts once while a later return, such as the door after the lesson, is listed again. The
    // base waits, such as enter(), do not record, which keeps the pass-through scene they cross
    // out of the list.
    return pumpUntil([&] {
      const std::string now = StoryBoard::getCurrentSceneName();
      if (!now.empty() && (scenes.empty() || scenes.back() != now)) scenes.push_back(now);
      return done();
    }, frames);
  }
  // Searches depth first for an exact label, testing a child before its own children, and returns
  // null when none matches.
  static std::shared_ptr<StandardButton> findButton(platform::DisplayObjectContainer& c, const std::string& label) {
    for (int i = 0; i < c.numChildren(); ++i) {
      auto child = c.getChildAt(i);
      if (auto b = std::dynamic_pointer_cast<StandardButton>(child); b && b->labelField()->text() == label) return b;
      if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
        if (auto b = findButton(*inner, label)) return b;
    }
    return nullptr;
  }
  std::shared_ptr<SceneDoor> door() const { return std::dynamic_pointer_cast<SceneDoor>(StoryBoard::getCurrentScene()); }

  std::shared_ptr<SceneListening> lesson() const {
    return std::dynamic_pointer_cast<SceneListening>(StoryBoard::getCurrentScene());
  }
  // Taps a choice and the OK button once the question's countdown runs.
  void answer(std::size_t choice) {
    // A failed assertion here leaves just this helper, not the test that called it.
    ASSERT_TRUE(follow([this] { return lesson()->countdown() && lesson()->countdown()->isStarted(); }, 600));
    tapObject(lesson()->questionDisplay()->cells().at(choice));
    // The step between the taps lets the choice be handled before OK is pressed.
    headless->step();
    tapObject(lesson()->questionDisplay()->buttonOK);
    headless->step();
  }
  std::vector<std::string> scenes;
};

// Walks the whole road in one test because each stage depends on what the one before left: the
// login's member id, the saved course, the lesson's post and the changed history. The requests,
// scenes and stored records are compared at the end.
TEST_F(MainRoad, LoginHomeDoorLessonDoorHome) {
  startToLogin();
  // A cached copy of the lesson older than the server's change.
  fs::create_directories(lessonFolder() / "sounds");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the road begins. The extra sound file gives the stale folder contents beyond its data
  // document.
  std::ofstream(lessonFolder() / "data.json") << "{\"stale\":true}";
  std::ofstream(lessonFolder() / "sounds" / "old.mp3") << "x";
  LessonResults::saveHelpDialogShowed(std::nullopt, HelpDialog::TYPE_N180);
  // Both logs start empty here, so the final lists cover the road alone and not the application's
  // start.
  server.clearRequests();
  scenes.clear();

  enter(Value::object({{"cut", true}, {"kickout", true}}));
  ASSERT_TRUE(reachLayout("login"));
  type(scene()->inputId(), "member01");
  type(scene()->inputPass(), "pa$s-word");
  tapObject(scene()->byId("btn_login"));
  // This single wait spans the login, the fetches after it and the home's own start; follow()
  // notes the scenes passed meanwhile.
  ASSERT_TRUE(follow([this] { return home() && home()->started() && stackIdle() && !LoadingIndicator::isShowing(); }));
  headless->step(0.5);
  // The id comes from the server's login reply, so it can be read only now; the records checked at
  // the end are filed under it.
  const std::string member = LXQVServerAPIClient::getInstance().unique_id();
  // The help of the kind counts as seen for this member.
  LessonResults::saveHelpDialogShowed(member, HelpDialog::TYPE_N180);
  LessonResults::saveHelpDialogShowed(member, LessonID::TYPE_LISTENINGANDREADING);

  tapObject(home()->pageById(false, "listeningButton"));
  // Rows appear once the history reply has been taken in, so this also waits for the request.
  ASSERT_TRUE(follow([this] { return door() && !door()->rows().empty() && stackIdle() && !LoadingIndicator::isShowing(); }));
  EXPECT_FALSE(fs::exists(lessonFolder())) << "the stale lesson folder is deleted";
  headless->step(0.5);
  tapObject(door()->rows()[0].button);
  ASSERT_TRUE(follow([this] { return lesson() && stackIdle(); }));
  EXPECT_TRUE(fs::exists(lessonFolder() / "data.json")) << "the lesson's data document came back before the lesson";
  // The id and kind come from the tapped history row and the button that opened the door: the
  // listening button stands for kind 6, the same kind the history requests carry.
  EXPECT_EQ(lesson()->sceneParameter["lessonData"], Value("R201604LRLA03"));
  EXPECT_EQ(lesson()->sceneParameter["lessonKind"], Value(6));
  EXPECT_EQ(lesson()->sceneParameter["selectedStage"], Value(0));
  EXPECT_FALSE(lesson()->sceneParameter.has("selectLevel"));
  headless->stepFrames(30);
  tapObject(lesson()->rehearsalScreen()->nextButton());
  answer(0);  // the first choice is right
  answer(1);  // the second is wrong
  // The post must have arrived before the history reply is changed, and the change must be made
  // before the result board is closed, since the door asks for the history again on return.
  ASSERT_TRUE(follow([this] { return server.countFor("lesson/post") == 1; }, 900));
  // The server now counts the lesson as played and flags its done effect.
  server.setReply("study_history/get", historyReply(true));
  ASSERT_TRUE(follow([this] { return lesson()->resultBoard() && lesson()->resultBoard()->isActive(); }, 600));
  headless->step(2.5);
  tapObject(lesson()->resultBoard()->finishButton());
  ASSERT_TRUE(follow([this] { return door() && !door()->rows().empty() && stackIdle(); }));
  // Waits for the effect to begin before waiting for it to end; the second wait alone would pass
  // at once if the effect had not started yet.
  ASSERT_TRUE(follow([this] { return door()->isDoneEffectRunning(); }, 200)) << "the done effect once";
  EXPECT_TRUE(door()->rows()[0].stamp);
  ASSERT_TRUE(follow([this] { return !door()->isDoneEffectRunning(); }, 600));

  // The close button's pause question, "終了": the home on the listening tab.
  auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(door()->headerBar());
  ASSERT_TRUE(bar);
  bar->pauseButtonPushed();
  headless->step(0.5);
  // The pause question sits on the popup layer, outside the door scene's own children, so the
  // search starts there.
  auto quit = findButton(*StoryBoard::getPopupLayer(), PauseModalDialog::LABEL_QUIT);
  ASSERT_TRUE(quit);
  tapObject(quit);
  ASSERT_TRUE(follow([this] { return home() && home()->started() && stackIdle(); }));
  // Kind 6 belongs to tab 0, so leaving the door lands on the tab it was opened from.
  EXPECT_EQ(home()->tabBar()->selectedIndex(), 0);

  std::vector<std::string> paths;
  for (const auto& r : server.requests()) paths.push_back(r.path);
  // The order is part of the check. The login accounts for the first six calls, then each home
  // entry asks for version and summary and each door entry for the history, with the lesson's post
  // between the two. The level and mode settings are fetched once, not again by the home.
  EXPECT_EQ(paths, (std::vector<std::string>{"home/get_version", "account/login", "summary/get", "session/get_key",
                                             "object_level_setting/get", "mode_contents/get", "home/get_version",
                                             "summary/get", "study_history/get", "lesson/post", "study_history/get",
                                             "home/get_version", "summary/get"}));
  for (const auto& r : server.requests()) EXPECT_TRUE(r.valid()) << r.path << ": " << r.problem;
  // Indexing the first entry is sound because the road waited for a count of exactly one post.
  // Course, year and month are those of the summary reply: 1, 2016 and 4.
  auto post = server.requestsFor("lesson/post");
  EXPECT_EQ(post[0].value("courseId").value_or(""), "1");
  EXPECT_EQ(post[0].value("year").value_or(""), "2016");
  EXPECT_EQ(post[0].value("monthId").value_or(""), "4");
  EXPECT_EQ(post[0].value("lessonKindId").value_or(""), "6");
  auto login = server.requestsFor("account/login");
  EXPECT_EQ(login[0].value("userId").value_or(""), "member01");
  // Covers both visits to the door, so the second must carry the same course, month and kind as
  // the first.
  for (const auto& h : server.requestsFor("study_history/get")) {
    EXPECT_EQ(h.value("courseId").value_or(""), "1");
    EXPECT_EQ(h.value("yearId").value_or(""), "2016");
    EXPECT_EQ(h.value("monthId").value_or(""), "4");
    EXPECT_EQ(h.value("lessonKindId").value_or(""), "6");
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{SceneNames::LOGIN, SceneNames::APP_TOP,
                                              SceneNames::DOOR, SceneNames::LISTENING, SceneNames::DOOR,
                                              SceneNames::APP_TOP}));
  // What the road leaves in the member's records.
  EXPECT_EQ(platform::toJson(LessonResults::getCurrentCourseInfo(member)), R"({"courseId":1,"year":2016,"month":4})");
  Value select = LessonResults::getUserSelectInfo(member);
  // The type is checked first and the entry then removed, as its number differs between machines
  // and would break the text comparison below.
  EXPECT_TRUE(select["date"].isNumber());
  select.obj().erase("date");  // the setting's date in milliseconds of the device's time zone
  EXPECT_EQ(platform::toJson(select),
            R"({"level":0,"levelId":2,"objectLevelList":[{"id":2,"objectLevel":4,"courseId":1,"standardLevelFlg":1,)"
            R"("name":"Grade 4"}],"voGrLevelList":[{"id":10,"voGrLevel":1,"courseId":1,"name":"Level 1"}],)"
            R"("selectedModeId":1,"modeList":[{"modeId":1,"modeName":"通常","displayOrder":1}]})");
  // The account is filed under the member id, with the nickname taken from the summary reply.
  EXPECT_EQ(platform::toJson(accounts()), R"({"U-7F3A0001":{"uniq_id":"U-7F3A0001","nickname":"さくら"}})");
  // The key grammerFlg is spelled as in the server's reply, and the record keeps that spelling;
  // both must change together.
  EXPECT_EQ(platform::toJson(LessonResults::getUserSelectContentsInfo(member)),
            R"({"contentsList":[],"listeningFlg":1,"readingFlg":1,"writingFlg":1,"speakingEikenFlg":0,)"
            R"("speakingPlixFlg":0,"vocabularyFlg":1,"grammerFlg":1})");
}

// The scripted code 300 answers one request and the retry then gets the normal history, so the
// door opens on the second attempt. No login is made; member() writes the records instead.
TEST_F(MainRoad, AFailedHistoryOffersTheRetryWithTheDoorsCodeAndRepeatsTheRequest) {
  member();
  LessonResults::saveHelpDialogShowed(std::string(hometest::kMember), HelpDialog::TYPE_N180);
  ASSERT_TRUE(enterHome() && home()->started());
  server.scriptResultCode("study_history/get", 300);
  tapObject(home()->pageById(false, "listeningButton"));
  ASSERT_TRUE(follow([] { return GlobalErrorHandler::lastDialog() != nullptr; }));
  auto dialog = GlobalErrorHandler::lastDialog();
  // The code names the scene that failed, so the door's differs from the home's even for the same
  // number 300.
  EXPECT_NE(dialogText(dialog).find("[AE02-LexoriaPackage.scenes.SceneDoor-300]"), std::string::npos);
  auto buttons = dialogButtons(dialog);
  ASSERT_EQ(labels(buttons), (std::vector<std::string>{"ホーム", "アプリを終了する", "やりなおす"}));
  headless->step(0.5);
  // Index 2 is the retry button, as the label check above has just confirmed.
  tapObject(buttons[2]);
  ASSERT_TRUE(follow([this] { return door() && !door()->rows().empty() && stackIdle(); }));
  auto asked = server.requestsFor("study_history/get");
  // Stops the test before the indexing below if the retry sent nothing.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].body, asked[1].body) << "the same request again";
}

// 202 from any member-server call of the road returns to the login scene and calls nothing back.
TEST_F(MainRoad, AnApiVersionMismatchAnywhereReturnsToTheLogin) {
  // atDoor tells where the call happens: the summary is asked on entering the home, the history
  // only after the door is opened from it.
  struct Case {
    const char* path;
    bool atDoor;
  } cases[] = {{"summary/get", false}, {"study_history/get", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The second round begins on the login scene where the first one ended; this rewrites the
    // records without restarting the application.
    member();
    // The last dialog is global state, so it is cleared to make the final check speak for this
    // round alone.
    GlobalErrorHandler::forTest_reset();
    scenes.clear();
    server.scriptResultCode(c.path, 202);
    StoryBoard::gotoScene(Value(SceneNames::APP_TOP), Value::object({{"time", 0}}));
    if (c.atDoor) {
      ASSERT_TRUE(follow([this] { return home() && home()->started() && stackIdle() && !LoadingIndicator::isShowing(); }));
      headless->step(0.5);
      tapObject(home()->pageById(false, "listeningButton"));
    }
    // Each round starts on the login scene, so its name alone would satisfy the wait before
    // anything happened. More than one noted scene proves that the road left it and came back.
    ASSERT_TRUE(follow([this] { return scenes.size() > 1 && StoryBoard::getCurrentSceneName() == SceneNames::LOGIN && stackIdle(); }));
    EXPECT_FALSE(GlobalErrorHandler::lastDialog()) << "no callback, no dialog";
  }
}

}  // namespace
