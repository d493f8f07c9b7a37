// The login scene on the headless application: entry parameters, layouts, form and saved-account
// logins against the fake member server, what a login stores and where it leads, the error
// dialog's table and the member-page hand-over.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "home/LoginFixture.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/data/PercentEncoding.h"

using namespace lexoria;
using platform::Value;

namespace {

using hometest::entered;

// A test calls enter() with the parameters it needs and then waits for a layout before touching a
// control, because the scene picks its layout only after frames have run.
class SceneLoginTest : public hometest::LoginFixture {
protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // The base fixture has to be set up first, since startToLogin() works on the application it
    // prepares.
    startToLogin();
  }
  void TearDown() override {
    // The handler is set through a static call and would outlive the test, so the earlier one goes
    // back before the fixture is taken down.
    if (tapSoundBefore_) UIFactory::setTapSound(std::move(*tapSoundBefore_));
    LoginFixture::TearDown();
  }
  // Counts the common tap sounds from now to the end of the test.
  std::shared_ptr<int> countTapSounds() {
    // The handler holds its own share of the counter, so a tap sounding after the test body has
    // ended still writes to a live int.
    auto taps = std::make_shared<int>(0);
    // setTapSound() returns the handler it replaces, kept here for TearDown(). Call this helper
    // once per test: a second call would keep the first counter in place of the original handler.
    tapSoundBefore_ = UIFactory::setTapSound([taps] { ++*taps; });
    return taps;
  }
  // Null when the id is missing or belongs to something that is not an ActivatableButton.
  std::shared_ptr<ActivatableButton> button(const std::string& id) {
    return std::dynamic_pointer_cast<ActivatableButton>(scene()->byId(id));
  }
  // A form login with what the keyboard typed.
  void formLogin(const std::string& id = "member01", const std::string& password = "pa$s-word") {
    enter(Value::object({{"cut", true}, {"kickout", true}}));  // the form even with saved accounts
    ASSERT_TRUE(reachLayout("login"));
    type(scene()->inputId(), id);
    type(scene()->inputPass(), password);
    // Returns right after the tap. The caller waits for what follows: a scene with reachEntered(),
    // or an error dialog.
    tapObject(scene()->byId("btn_login"));
  }
  // A key pressed on the keyboard, as it reaches the focused input.
  void press(SDL_Scancode place, SDL_Keycode key) {
    // The event is zeroed, so no modifier is held and Tab moves without Shift. Only the key-down
    // is sent, and the step afterwards lets the application handle it before the caller checks
    // anything.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = key;
    headless->pushEvent(e);
    headless->step();
  }
  // An entry is recorded while the scene change may still be running, so the stack must be idle
  // too before a test goes on.
  bool reachEntered(int frames = 3000) {
    return pumpUntil([] { return !entered().empty() && stackIdle(); }, frames);
  }
  // Only levelId varies. 2 names an entry of the list below; 0 names none and serves as the member
  // without a goal level.
  static std::string objectLevelReply(int levelId) {
    return "<response><header><resultCode>0</resultCode></header><body><memberInfo><levelId>" +
           std::to_string(levelId) +
           "</levelId><date>2016-04-01 09:30:00</date></memberInfo><objectLevelList>"
           "<objectLevelInfo><objectLevelId>1</objectLevelId><objectLevel>5</objectLevel><objectName>Grade 5</objectName>"
           "<courseId>1</courseId><standardLevelFlg>0</standardLevelFlg></objectLevelInfo>"
           "<objectLevelInfo><objectLevelId>2</objectLevelId><objectLevel>4</objectLevel><objectName>Grade 4</objectName>"
           "<courseId>2</courseId><standardLevelFlg>1</standardLevelFlg></objectLevelInfo></objectLevelList>"
           "<voGrLevelList><voGrLevelInfo><voGrLevelId>10</voGrLevelId><voGrLevel>3</voGrLevel><voGrName>Level 3</voGrName>"
           "<courseId>2</courseId></voGrLevelInfo></voGrLevelList></body></response>";
  }
  // The modes are listed with displayOrder 2 ahead of 1, so the routing test can tell a sorted
  // list from one stored as received. A mode of 0 stands for no mode chosen yet.
  static std::string modeReply(int mode) {
    return "<response><header><resultCode>0</resultCode></header><body><selectedModeId>" + std::to_string(mode) +
           "</selectedModeId><listeningFlg>1</listeningFlg><readingFlg>0</readingFlg><writingFlg>1</writingFlg>"
           "<speakingEikenFlg>0</speakingEikenFlg><speakingPlixFlg>1</speakingPlixFlg><vocabularyFlg>0</vocabularyFlg>"
           "<grammerFlg>1</grammerFlg><modeList>"
           "<modeInfo><modeId>2</modeId><modeName>短期</modeName><displayOrder>2</displayOrder></modeInfo>"
           "<modeInfo><modeId>1</modeId><modeName>通常</modeName><displayOrder>1</displayOrder></modeInfo></modeList>"
           "<contentList>"
           "<contentInfo><contentTypeId>4</contentTypeId><contentName>Reading</contentName><displayOrder>2</displayOrder></contentInfo>"
           "<contentInfo><contentTypeId>1</contentTypeId><contentName>Listening</contentName><displayOrder>1</displayOrder></contentInfo>"
           "</contentList></body></response>";
  }

private:
  // An optional, because the replaced handler may itself be an empty function: no value means
  // nothing was replaced, while an empty function still has to be put back.
  std::optional<std::function<void()>> tapSoundBefore_;
};

TEST_F(SceneLoginTest, EntryParameters) {
  struct Case {
    const char* name;
    Value params;
    bool versionAsked;
    bool tapTarget;
    // A lower bound, with one second allowed on top: the full opening must take from 2.4 to under
    // 3.4 seconds. A skipLogo key holding false does not count as a missing key, since that
    // opening lasts from 0.9 to under 1.9 seconds.
    double layoutAfterAtLeast;  // seconds of the opening
    std::string layout;         // "" for the data-reset screen, "fatal" for the pre-open dialog
  } cases[] = {
      {"cut", Value::object({{"cut", true}}), true, false, 0, "login"},
      {"full opening", Value::object(), true, true, 2.4, "login"},
      {"skipLogo false", Value::object({{"skipLogo", false}}), true, true, 0.9, "login"},
      {"forceDeleteCache", Value::object({{"forceDeleteCache", true}}), false, false, 0, ""},
      {"isPreOpen beats forceDeleteCache", Value::object({{"isPreOpen", true}, {"forceDeleteCache", true}}), false,
       false, 0, "fatal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The version request is counted per case, so requests of the case before must not be left
    // over.
    server.clearRequests();
    enter(c.params);
    double t0 = headless->clock().now();
    bool sawTarget = false;
    ASSERT_TRUE(pumpUntil([&] {
      // The tap target exists only during the opening and is gone when the wait ends, so its
      // presence is noted at each poll rather than checked afterwards.
      sawTarget = sawTarget || scene()->deleteDataBtn();
      // Neither the pre-open dialog nor the data-reset screen sets a layout name, so each has its
      // own sign of having arrived.
      if (c.layout == "fatal") return GlobalErrorHandler::lastDialog() != nullptr;
      if (c.layout.empty()) return !scene()->resetButtons().empty();
      return scene()->layout() == c.layout;
    }));
    double took = headless->clock().now() - t0;
    EXPECT_GE(took, c.layoutAfterAtLeast);
    EXPECT_LT(took, c.layoutAfterAtLeast + 1.0);
    EXPECT_EQ(server.countFor("home/get_version") > 0, c.versionAsked);
    EXPECT_EQ(sawTarget, c.tapTarget);
    EXPECT_FALSE(scene()->deleteDataBtn());  // gone once the layout is chosen
    // The dialog and its layer are kept in static state, which the next enter() or the next test
    // would otherwise inherit.
    if (c.layout == "fatal") {
      GlobalErrorHandler::forTest_reset();
      ModalDialog::forTest_reset();
      ModalLayer::forTest_reset();
    }
  }
}

// The logo sound is one of the effects the start-up loaded for the whole application.
TEST_F(SceneLoginTest, TheOpeningPlaysTheLogoSound) {
  // With no device opened nothing plays by itself. The test draws the samples through
  // renderFrames() and can inspect them.
  platform::SoundMixer mixer({.openDevice = false});
  platform::SoundMixer* previous = &SoundManager::mixer();
  SoundManager::setMixer(&mixer);
  // Capturing begins before the scene is entered, so a message about the effect at any point of
  // the opening is caught.
  platform::ScopedTraceCapture trace;
  enter(Value::object());
  // The tap target appears with the opening, so the sound has been started by the time it is
  // there.
  ASSERT_TRUE(pumpUntil([&] { return scene()->deleteDataBtn() != nullptr; }));
  EXPECT_EQ(mixer.activeChannels(), 1u);
  // Two samples make a frame: the 44100 floats hold 22050 frames, which is the count
  // renderFrames() is given.
  std::vector<float> out(2 * 22050);
  mixer.renderFrames(out.data(), out.size() / 2);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  // An active channel could still be silent, so the samples themselves have to rise above 0.01.
  EXPECT_GT(peak, 0.01f);
  // The mixer is a local object, so the manager has to let go of it before this function ends.
  SoundManager::setMixer(previous);
  for (const auto& line : trace.lines()) EXPECT_EQ(line.find("se_logo_open"), std::string::npos) << line;
}

TEST_F(SceneLoginTest, FiveTapsDuringTheOpeningOpenTheDataResetScreen) {
  // Four taps must lead to an ordinary layout and five to the reset screen, which fixes the
  // threshold from both sides. Five has to come last, because the checks after the loop work on
  // the reset screen it leaves open.
  for (int taps : {4, 5}) {
    SCOPED_TRACE(taps);
    enter(Value::object());
    ASSERT_TRUE(pumpUntil([&] { return scene()->deleteDataBtn() != nullptr; }));
    headless->step(0.5);  // the update check's dimming layer has faded
    for (int i = 0; i < taps; ++i) headless->tap(100, 60);
    // Waits for either outcome, so the four-tap case ends on its layout instead of running into
    // the time limit.
    ASSERT_TRUE(pumpUntil([&] { return !scene()->layout().empty() || !scene()->resetButtons().empty(); }));
    ASSERT_EQ(scene()->resetButtons().empty(), taps < 5);
  }
  // The exit button waits for a deletion; the content deletion removes only the cache folder.
  auto exitButton = scene()->resetButtons()[0];
  EXPECT_FALSE(exitButton->isActive());
  auto cache = ResourceDownloader::cacheFolder();
  // Without a folder to begin with, its absence after the tap would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(cache));
  // A saved account is what the content deletion has to spare and what the user-data deletion, the
  // third button, has to remove.
  LessonResults(LessonResults::ACCOUNTS).save(Value::object({{"U1", Value::object({{"uniq_id", "U1"}})}}));
  tapObject(scene()->resetButtons()[1]);
  EXPECT_FALSE(std::filesystem::exists(cache));
  EXPECT_TRUE(LessonResults(LessonResults::ACCOUNTS).existsData());
  EXPECT_EQ(scene()->deleteDataInfoText()->text(), SceneLoginBase::CONTENT_DELETED);
  // One deletion of either kind is enough to release the exit button; here only the cache has
  // gone.
  EXPECT_TRUE(exitButton->isActive());
  headless->step(0.5);
  tapObject(scene()->resetButtons()[2]);
  EXPECT_FALSE(LessonResults(LessonResults::ACCOUNTS).existsData());
  EXPECT_EQ(scene()->deleteDataInfoText()->text(), SceneLoginBase::USER_DATA_DELETED);
}

TEST_F(SceneLoginTest, OnlyTheApplicationsOwnFoldersAreDeletable) {
  auto storage = platform::applicationStorageDirectory();
  auto outside = root / "elsewhere";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(storage / "Caches");
  // The link's path begins with the storage folder although it leads outside, so comparing path
  // text alone would accept it. The entry with ".." in the table climbs out of the folder in a
  // similar way.
  std::filesystem::create_symlink(outside, storage / "link");
  struct Case {
    std::filesystem::path path;
    bool deletable;
  } cases[] = {{"", false},           {"/", false},
               {std::getenv("HOME") ? std::getenv("HOME") : "/root", false},
               {outside, false},      {storage / "link", false},
               {storage / "Caches", true}, {storage / ".." / "elsewhere", false}};
  // A refusal is expected for an empty path, the root, the home folder and a folder outside the
  // storage. The one acceptance is a real folder inside it.
  for (const auto& c : cases) EXPECT_EQ(SceneLoginBase::isDeletableAppFolder(c.path), c.deletable) << c.path;
}

TEST_F(SceneLoginTest, SavedAccountLayouts) {
  struct Case {
    const char* name;
    Value record;
    Value params;
    std::string layout;
    std::size_t buttons;
  } cases[] = {
      {"no keys", Value::object(), Value::object({{"cut", true}}), "login", 0},
      {"three accounts, two buttons by nickname",
       Value::object({{"U3", Value::object({{"uniq_id", "U3"}, {"nickname", "c"}})},
                      {"U1", Value::object({{"uniq_id", "U1"}, {"nickname", "B"}})},
                      {"U2", Value::object({{"uniq_id", "U2"}, {"nickname", "a"}})}}),
       Value::object({{"cut", true}}), "accountLogin", 2},
      {"kickout", Value::object({{"U1", Value::object({{"uniq_id", "U1"}, {"nickname", "B"}})}}),
       Value::object({{"cut", true}, {"kickout", true}}), "login", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saveAccounts(c.record);
    enter(c.params);
    ASSERT_TRUE(reachLayout(c.layout));
    EXPECT_EQ(scene()->accountButtons().size(), c.buttons);
    // A layout reached by entering the scene has no Back. The button appears once the member moves
    // on from the account list, to the log-out list or the form.
    EXPECT_FALSE(scene()->byId("btnBack")->visible());
  }
  // "B" sorts before "a" by character code; the log-out list keeps "btn_add_account" inactive.
  EXPECT_EQ(scene()->accountButtons().size(), 0u);
  saveAccounts(cases[1].record);
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("accountLogin"));
  // "B" has code 66, "a" 97 and "c" 99, so the order is U1, U2, U3 and U3 falls outside the two
  // buttons. An order that ignores case would put U2 first.
  EXPECT_EQ(scene()->accountButtons()[0]->name(), "U1");
  EXPECT_EQ(scene()->accountButtons()[1]->name(), "U2");
  tapObject(scene()->byId("btn_add_and_logout"));
  ASSERT_EQ(scene()->layout(), "logout");
  EXPECT_FALSE(button("btn_add_account")->isActive());
  EXPECT_TRUE(scene()->byId("btnBack")->visible());
  saveAccounts(cases[2].record);
  // Called again without entering the scene anew: it reads the saved record afresh, and with one
  // account in place of three there is room to add another.
  scene()->viewLogout();
  EXPECT_TRUE(button("btn_add_account")->isActive());
  tapObject(scene()->byId("btn_add_account"));
  EXPECT_EQ(scene()->layout(), "login");
  EXPECT_TRUE(scene()->byId("btnBack")->visible());
}

TEST_F(SceneLoginTest, TypedFormLoginStoresTheFourRecords) {
  // Stored before the login under the id the server will return, so the record below shows whether
  // the login merges into it or overwrites it.
  LessonResults::saveUserSelectContentsInfo(std::string("U-7F3A0001"), Value::object({{"otherKey", "kept"}}));
  formLogin("member01", "pa$s-word");
  // The password field showed bullets only; the request carried the typed text.
  ASSERT_TRUE(reachEntered());
  // Read from what the server received, so the text is checked after it has been through the
  // request's encoding, with its dollar sign and hyphen.
  auto logins = server.requestsFor("account/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].value("userId").value_or(""), "member01");
  EXPECT_EQ(logins[0].value("password").value_or(""), "pa$s-word");

  std::optional<std::string> id = std::string("U-7F3A0001");
  // Comparing the JSON text fixes the order of the keys as well as their values, so a new or moved
  // key breaks these comparisons.
  EXPECT_EQ(platform::toJson(accounts()),
            R"({"U-7F3A0001":{"uniq_id":"U-7F3A0001","nickname":"Hana"}})");
  // The date is spliced in from the record itself, so its place is checked but not its value.
  // level is the objectLevel of the list entry whose id equals levelId: levelId 2 gives level 4.
  EXPECT_EQ(platform::toJson(LessonResults::getUserSelectInfo(id)),
            R"({"level":4,"levelId":2,"date":)" + platform::toJson(LessonResults::getUserSelectInfo(id)["date"]) +
                R"(,"objectLevelList":[{"id":1,"objectLevel":5,"courseId":1,"standardLevelFlg":0,"name":"Grade 5"},)"
                R"({"id":2,"objectLevel":4,"courseId":2,"standardLevelFlg":1,"name":"Grade 4"}],)"
                R"("voGrLevelList":[{"id":10,"voGrLevel":3,"courseId":2,"name":"Level 3"}],"selectedModeId":2,)"
                R"("modeList":[]})");
  // otherKey, stored beforehand, survives next to the fetched list and flags.
  EXPECT_EQ(platform::toJson(LessonResults::getUserSelectContentsInfo(id)),
            R"({"otherKey":"kept","contentsList":[{"contentTypeId":0,"contentName":"","displayOrder":0},)"
            R"({"contentTypeId":1,"contentName":"Listening","displayOrder":1}],"listeningFlg":1,"readingFlg":0,"writingFlg":1,)"
            R"("speakingEikenFlg":0,"speakingPlixFlg":1,"vocabularyFlg":0,"grammerFlg":1})");
  EXPECT_EQ(platform::toJson(LessonResults::getCurrentCourseInfo(id)), R"({"courseId":2,"year":2016,"month":3})");
  // The stored selectedModeId is 2, which leads to the short-term home.
  EXPECT_EQ(entered()[0].scene, SceneNames::SHORT_TERM_APP_TOP);
}

// Tab moves the focus between the two inputs; Enter logs in as the button does, with its one tap
// sound, but only while the form is on show.
TEST_F(SceneLoginTest, TabMovesBetweenTheInputsAndEnterLogsInWhileTheFormShows) {
  // With a saved account the scene opens on the account list, although the form's inputs exist
  // already.
  saveAccounts(Value::object({{"U-2", Value::object({{"uniq_id", "U-2"}, {"nickname", "Zed"}})}}));
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("accountLogin"));
  // The input can hold the focus while the form is not on show, so Enter does reach it and must be
  // turned away there.
  scene()->inputId()->setFocus();
  // One counter runs through both halves: 0 after the refused Enter, 1 after the accepted one.
  auto taps = countTapSounds();
  press(SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_EQ(server.countFor("account/login"), 0u);
  EXPECT_EQ(scene()->layout(), "accountLogin");
  EXPECT_EQ(*taps, 0);

  // kickout brings up the form in spite of the account saved above.
  enter(Value::object({{"cut", true}, {"kickout", true}}));
  ASSERT_TRUE(reachLayout("login"));
  scene()->inputId()->setFocus();
  press(SDL_SCANCODE_TAB, SDLK_TAB);
  EXPECT_EQ(platform::TextInput::focused(), scene()->inputPass().get());
  press(SDL_SCANCODE_TAB, SDLK_TAB);
  // From the second input Tab goes round to the first.
  EXPECT_EQ(platform::TextInput::focused(), scene()->inputId().get());

  type(scene()->inputId(), "member01");
  type(scene()->inputPass(), "pa$s-word");
  press(SDL_SCANCODE_RETURN, SDLK_RETURN);
  // Enter gives one sound, not one for the key and another for the button.
  EXPECT_EQ(*taps, 1);
  ASSERT_TRUE(reachEntered());
  auto logins = server.requestsFor("account/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].value("userId").value_or(""), "member01");
}

TEST_F(SceneLoginTest, RoutingByGoalLevelModeAndTutorial) {
  // With a level and a mode the mode picks the home: 1 for APP_TOP, 2 for SHORT_TERM_APP_TOP. If
  // either is 0 the goal has to be set first, and the member with level 0 who has not played the
  // tutorial is sent to the movie before that.
  struct Case {
    int levelId;
    int mode;
    bool tutorialPlayed;
    const char* scene;
  } cases[] = {{2, 1, false, SceneNames::APP_TOP},
               {2, 2, false, SceneNames::SHORT_TERM_APP_TOP},
               {0, 1, false, SceneNames::MOVIE_HOW_TO_USE},
               {0, 1, true, SceneNames::FIRST_GOAL_SETTING},
               {2, 0, true, SceneNames::FIRST_GOAL_SETTING}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.levelId) + "/" + std::to_string(c.mode));
    server.setReply("object_level_setting/get", objectLevelReply(c.levelId));
    server.setReply("mode_contents/get", modeReply(c.mode));
    std::optional<std::string> id = std::string("U-7F3A0001");
    // The tutorial mark is stored per user and all cases log in as the same one, so a mark saved
    // by one case would decide the next.
    LessonResults(LessonResults::TUTORIAL_PLAYED, id).remove();
    if (c.tutorialPlayed) LessonResults::saveTutorial(id, SceneLoginBase::TUTORIAL_NAME);
    // Cleared so that entry 0 below is the scene this case led to.
    entered().clear();
    // The account saved by the case before does no harm, because formLogin() asks for the form
    // through kickout.
    formLogin();
    ASSERT_TRUE(reachEntered());
    EXPECT_EQ(entered()[0].scene, c.scene);
    if (std::string(c.scene) == SceneNames::FIRST_GOAL_SETTING) {
      // 0 makes the goal wizard start at its introduction instead of the level screen.
      EXPECT_EQ(entered()[0].params["skipFlg"], Value(0));
    }
    Value info = LessonResults::getUserSelectInfo(id);
    // A mode of 0 from the server is stored as null, so the record never holds 0 as if it were a
    // mode.
    EXPECT_EQ(info["selectedModeId"], c.mode == 0 ? Value::null() : Value(c.mode));
    EXPECT_EQ(platform::toJson(info["modeList"]),
              R"([{"modeId":1,"modeName":"通常","displayOrder":1},{"modeId":2,"modeName":"短期","displayOrder":2}])");
    if (c.levelId == 0) {
      // No list entry has id 0, so there is no course to take; the record is still written, with
      // courseId 0.
      EXPECT_EQ(LessonResults::getCurrentCourseInfo(id)["courseId"], Value(0));
    }
  }
}

TEST_F(SceneLoginTest, SavedAccountLoginsAndLogouts) {
  // The first nickname differs from the server's "Hana", so a replaced entry can be told from an
  // untouched one.
  Value two = Value::object({{"U-7F3A0001", Value::object({{"uniq_id", "U-7F3A0001"}, {"nickname", "Old"}})},
                             {"U-2", Value::object({{"uniq_id", "U-2"}, {"nickname", "Zed"}})}});
  // A successful saved-account login replaces the entry with the summary's nickname.
  saveAccounts(two);
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("accountLogin"));
  // "Old" sorts before "Zed", so button 0 is U-7F3A0001.
  tapObject(scene()->accountButtons()[0]);
  ASSERT_TRUE(reachEntered());
  // A saved account logs in through session/update, with no password typed.
  EXPECT_EQ(server.countFor("session/update"), 1u);
  EXPECT_EQ(accounts()["U-7F3A0001"]["nickname"], Value("Hana"));
  // Still two: the entry was replaced under its own id, not added beside the old one.
  EXPECT_EQ(accounts().size(), 2u);

  // 102, 103 and 503 remove the account; 503 then leads to the form through kickout.
  for (std::uint32_t code : {102u, 103u, 503u}) {
    SCOPED_TRACE(code);
    // The case before removed U-2, so both accounts are stored again for each code.
    saveAccounts(two);
    server.scriptResultCode("session/update", code);
    enter(Value::object({{"cut", true}}));
    ASSERT_TRUE(reachLayout("accountLogin"));
    tapObject(scene()->accountButtons()[1]);  // "Zed", U-2
    // A removed entry reads as a value that is not an object, so this waits for the removal itself
    // and then for the scene stack to settle.
    ASSERT_TRUE(pumpUntil([&] { return !accounts()["U-2"].isObject() && stackIdle(); }));
    EXPECT_TRUE(accounts()["U-7F3A0001"].isObject());
    if (code == 503) {
      // The dialog's buttons exist before they become active, and a tap in between would be lost.
      ASSERT_TRUE(pumpUntil([&] { return scene()->errorDialog() && !scene()->dialogButtons().empty() &&
                                         scene()->dialogButtons()[0]->isActive(); }));
      tapObject(scene()->dialogButtons()[0]);
      ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION; }));
      ASSERT_TRUE(reachLayout("login"));
    } else {
      // One account is still saved, yet the form is shown and not the account list.
      EXPECT_EQ(scene()->layout(), "login");
    }
    // The scripted answers must not reach the next code's login or the logouts below.
    server.clearScripts();
  }

  // A logout removes the entry whatever the server answers; the last one removes the record.
  saveAccounts(two);
  server.scriptStatus("account/logout", 500);
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("accountLogin"));
  scene()->viewLogout();
  // The buttons keep their order in the log-out list, so the first one is again U-7F3A0001.
  tapObject(scene()->accountButtons()[0]);
  ASSERT_TRUE(reachLayout("accountLogin", 4000));
  EXPECT_EQ(platform::toJson(accounts()), R"({"U-2":{"uniq_id":"U-2","nickname":"Zed"}})");
  scene()->viewLogout();
  tapObject(scene()->accountButtons()[0]);
  // With no account left there is nothing to list, so the scene goes to the form.
  ASSERT_TRUE(reachLayout("login", 4000));
  EXPECT_FALSE(LessonResults(LessonResults::ACCOUNTS).existsData());
  EXPECT_FALSE(scene()->byId("btnBack")->visible());
}

TEST_F(SceneLoginTest, ErrorTable) {
  struct Case {
    std::uint32_t code;
    const char* path;  // the failing service
    std::vector<std::string> buttons;
    bool closeButton;
    // "form" means no dialog and both inputs emptied, "maintenance" means the maintenance scene,
    // and "dialog" means a dialog with the buttons named here in this order.
    const char* outcome;  // "form", "maintenance", "dialog"
  } cases[] = {
      {100, "account/login", {"login_ok"}, false, "dialog"},
      {103, "account/login", {}, false, "form"},
      {400, "account/login", {}, false, "maintenance"},
      {111, "account/login", {"login_ok"}, true, "dialog"},
      {503, "account/login", {"login_ok"}, false, "dialog"},
      {504, "account/login", {"btnOk", "btnMypage"}, false, "dialog"},
      {505, "account/login", {"btnOk", "btn_profile"}, false, "dialog"},
      {102, "object_level_setting/get", {"login_ok"}, false, "dialog"},
      {400, "mode_contents/get", {"login_ok"}, false, "dialog"},
      {109, "account/login", {"login_ok"}, false, "dialog"},  // last: it ends the application
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.path);
    server.clearScripts();
    // The service matters as well as the code: maintenance from account/login leaves for the
    // maintenance scene, while a 400 from mode_contents/get, after a login that worked, gives an
    // ordinary dialog.
    if (c.code == 400 && std::string(c.path) == "account/login") server.scriptMaintenance(c.path, std::string("工事中です"));
    else server.scriptResultCode(c.path, c.code);
    formLogin();
    if (std::string(c.outcome) == "maintenance") {
      ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::MAINTENANCE && stackIdle(); }));
      continue;
    }
    if (std::string(c.outcome) == "form") {
      ASSERT_TRUE(pumpUntil([&] { return !LoadingIndicator::isShowing(); }));
      // An error dialog opens half a second after the loading indicator goes, so its absence means
      // something only after a longer wait.
      headless->step(1);
      EXPECT_FALSE(scene()->errorDialog());
      EXPECT_EQ(scene()->layout(), "login");
      EXPECT_EQ(scene()->inputId()->text(), "");
      EXPECT_EQ(scene()->inputPass()->text(), "");
      continue;
    }
    ASSERT_TRUE(pumpUntil([&] { return scene()->errorDialog() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !scene()->dialogButtons().empty() && scene()->dialogButtons()[0]->isActive(); }));
    std::vector<std::string> names;
    for (const auto& b : scene()->dialogButtons()) names.push_back(b->name());
    EXPECT_EQ(names, c.buttons);
    EXPECT_EQ(scene()->errorDialog()->closeButton() != nullptr, c.closeButton);
    if (c.code == 109) {
      bool exited = false;
      // The listener writes to a local variable, so it has to be removed before this block ends.
      auto l = platform::Runtime::instance().addEventListener("exiting", [&](platform::Event&) { exited = true; });
      tapObject(scene()->dialogButtons()[0]);
      headless->stepFrames(3);
      platform::Runtime::instance().removeEventListener("exiting", l);
      EXPECT_TRUE(exited);
      // This button ends the application instead of sending the member back through the transition
      // scene.
      EXPECT_NE(StoryBoard::getCurrentSceneName(), SceneNames::TRANSITION);
      continue;
    }
    auto first = scene();
    // Closing the dialog has to lead to the same place as its button, so code 111 takes that way
    // out.
    if (c.closeButton) tapObject(scene()->errorDialog()->closeButton());
    else tapObject(scene()->dialogButtons()[0]);
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION; }));
    // A login that succeeded before its fetch failed has saved the account.
    ASSERT_TRUE(reachLayout(std::string(c.path) == "account/login" ? "login" : "accountLogin"));
    EXPECT_EQ(scene(), first);  // the same scene object, entered again
    // cut spares the member the opening on the way back from an error.
    EXPECT_TRUE(scene()->sceneParameter["cut"].truthy());
    // formLogin() entered with kickout set, so this also shows that the old parameters are
    // replaced and not carried over: only 503 asks for the form again.
    EXPECT_EQ(scene()->sceneParameter["kickout"].truthy(), c.code == 503);
  }
}

TEST_F(SceneLoginTest, DialogWaitsHalfASecondAndTheMemberPageOpensSigned) {
  server.scriptResultCode("account/login", 504);
  formLogin();
  ASSERT_TRUE(pumpUntil([] { return !LoadingIndicator::isShowing(); }));
  // The two steps bracket the half second: no dialog after 0.4 seconds, an open one after 0.6.
  headless->step(0.4);
  EXPECT_FALSE(scene()->errorDialog());
  headless->step(0.2);
  ASSERT_TRUE(scene()->errorDialog());
  // For code 504 button 0 is btnOk and button 1 is btnMypage, the one that opens the browser.
  ASSERT_TRUE(pumpUntil([&] { return scene()->dialogButtons()[1]->isActive(); }));
  tapObject(scene()->dialogButtons()[1]);
  ASSERT_TRUE(pumpUntil([&] { return !browser->opened.empty(); }));
  Preference& p = Preference::current();
  EXPECT_EQ(browser->opened[0], p.ssoUrl() + "?onetimeid=otk-made-up-4b5a&app_id=" +
                                    platform::escapeMultiByte(p.ssoAppId()) + "&next=" +
                                    platform::escapeMultiByte(p.topPortalUrl()));
  // Opening the member page happens in the browser; the scene stays on its form.
  EXPECT_EQ(scene()->layout(), "login");

  // The escaping leaves "/", "+" and "@" as they are, turns a space into %20, ":" into %3A and é
  // into its two UTF-8 bytes, %C3%A9. In the last value "?", "=" and "&" become %3F, %3D and %26,
  // so they stay part of next and do not start parameters of their own.
  EXPECT_EQ(SceneLoginBase::memberPageAddress("https://sso.example.com/login", "k 1/é", "app id+1@x",
                                              "https://www.example.com/top?a=b&c"),
            "https://sso.example.com/login?onetimeid=k%201/%C3%A9&app_id=app%20id+1@x"
            "&next=https%3A//www.example.com/top%3Fa%3Db%26c");
}

TEST_F(SceneLoginTest, UnknownCodesGetTheGeneralMessageWithTheCode) {
  auto& client = LXQVServerAPIClient::getInstance();
  EXPECT_EQ(SceneLoginBase::messageForResultCode(client, 100), client.getMessageFromResultCode(100));
  // No message exists for 777, so the text of code 1000 takes its place, and the number must still
  // appear so that the code can be reported.
  std::string unknown = SceneLoginBase::messageForResultCode(client, 777);
  EXPECT_NE(unknown.find("777"), std::string::npos);
  EXPECT_NE(unknown.find(client.messageOrSystemError(1000)), std::string::npos);
}

TEST_F(SceneLoginTest, LogOfAWholeLoginHoldsNoSecret) {
  // Capturing starts before the form is opened, so it spans typing, the request, the fetches and
  // the scene change.
  platform::ScopedTraceCapture log;
  formLogin("member01", "Secret-Pass-42");
  ASSERT_TRUE(reachEntered());
  // An empty log would pass every check below without proving anything.
  ASSERT_FALSE(log.lines().empty());
  for (const std::string& secret :
       {std::string("Secret-Pass-42"), std::string("cookie-made-up-5c1e"), std::string("http-key-made-up-1a2b"),
        std::string("https-key-made-up-3c4d"), std::string("3f2a7c1e-9b4d-4e8a-a1c2-5d6e7f809a1b"),
        LessonResults::getApiDeviceId()})
    EXPECT_FALSE(log.contains(secret)) << secret;
  // Nor does the input keep the password once the request is built.
  EXPECT_FALSE(scene());  // the scene has been left; its inputs are gone with it
}

TEST_F(SceneLoginTest, PushTokenBeforeAnyLoginIsDeviceWide) {
  // Called directly, with no user logged in before it. Reading with std::nullopt then asks for the
  // record that belongs to no user.
  scene()->pushNotificeCallback("tok-1", std::string("E1"), std::string("m"));
  EXPECT_EQ(LessonResults::getPushNotificationInfo(std::nullopt)["token"], Value("tok-1"));
  EXPECT_EQ(LessonResults::getPushNotificationInfo(std::nullopt)["sendFlg"], Value(1));
}

}  // namespace
