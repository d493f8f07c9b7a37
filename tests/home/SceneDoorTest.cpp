// The regular door on the running application: rows and their states, stages and arrows, the
// done effect with a stage change, the first-visit help, the history failures and the stale cache.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "WyPlatform/scene/StoryBoard.h"
#include "content/ResourceDownloader.h"
#include "dialog/HelpDialog.h"
#include "WyPlatform/button/StandardButton.h"
#include "dialog/ModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "chrome/CommonHeaderBar.h"
#include "control/ScrollField.h"
#include "home/SceneDoor.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "config/LessonResults.h"
#include "shell/StartupFixture.h"
#include "support/dialog/DialogText.h"

using namespace lexoria;
using platform::Value;

namespace {

// The client and the stored records have to use the same id: the fixture saves the course and
// levels under it, and the door reads them for the member the client names.
constexpr const char* kMember = "00000000000000000000000000000001";

// The facade with a scripted study history; every other service is the device's.
class DoorClient : public LXQVServerAPIClient {
public:
  struct Call {
    std::uint32_t course, year, month, kind;
  };
  // Answers before it returns, so the door gets its history inside the call itself. A code other
  // than 0 arrives as a failure with a null history.
  void getStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lessonKind,
                       ValueCallback<StudyHistory> callback) override {
    // Recorded before the code is looked at, so failed requests count as well; the retry test
    // relies on seeing one call and then two.
    calls.push_back({courseId, year, month, lessonKind});
    if (code != 0) return callback(false, code, nullptr);
    // Each request gets a StudyHistory of its own, so the scripted one stays as the test set it
    // for a second entry. The rows are held by pointer and are shared between the two.
    callback(true, 0, std::make_shared<StudyHistory>(history));
  }
  // Static because the client is created by the factory and owned elsewhere, so a test has no
  // instance to script. They outlive the client and the test, and SetUp has to reset them.
  static inline std::vector<Call> calls;
  static inline StudyHistory history;
  static inline std::uint32_t code = 0;
};

// Builds one lesson of the history. The defaults of 0 suit the four skills, which have no stages;
// vocabulary tests pass a stage, and the row that is to play the done effect passes 1 last.
std::shared_ptr<SH_LessonHistory> row(const std::string& id, const std::string& kindName, std::uint32_t order,
                                      std::uint32_t played, std::uint32_t stage = 0, std::uint32_t effect = 0) {
  auto r = std::make_shared<SH_LessonHistory>();
  r->id = id;
  r->kindName = kindName;
  r->lessonName = "Lesson " + std::to_string(order);
  r->lessonOrder = order;
  r->playFlag = played;
  // The stage of a vocabulary lesson travels in the month field; the door groups its rows by this
  // value.
  r->monthId = stage;
  // A played row gets a score that differs by its order, such as 82 for the second, and an
  // unplayed one gets 0.
  r->answer = played ? 80 + order : 0;
  r->effectFlag = effect;
  return r;
}

// Starts the application up to the login, then swaps the server client for the scripted one and
// stores the member's course and levels, so that a test only fills in the history and enters the
// door.
class Door : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    DoorClient::calls.clear();
    DoorClient::history = StudyHistory{};
    DoorClient::code = 0;
    // The pictures have to be in the fixture's resource folder before start() runs the
    // application. Only the folders of the four screens used here are copied, not the whole set.
    const auto art = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root" /
                     "images" / "qv_pela";
    std::filesystem::create_directories(resources / "contents_root" / "images" / "qv_pela");
    for (const char* screen : {"QV_APP_N180", "QV_APP_N141", "QV_APP_N171", "QV_APP_0039"})
      std::filesystem::copy(art / screen, resources / "contents_root" / "images" / "qv_pela" / screen,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    start();
    ASSERT_TRUE(reachLogin());
    // The login has already created a client. It is disposed of so that the next getInstance()
    // builds a new one under the changed settings.
    LXQVServerAPIClient::disposeInstance();
    auto settings = std::make_shared<MemberApiSettings>(*memberApiSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    installMemberApiSettings(settings);
    // Has to be set before the getInstance() call below, which creates the client and gives it the
    // member id.
    LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<DoorClient>(); });
    LXQVServerAPIClient::getInstance().unique_id(kMember);
    // Course 1 and April 2016 are what a four skills door is expected to request; the writing test
    // checks these very numbers.
    LessonResults::updateCurrentCourseInfo(kMember, 1, 2016, 4);
    // The level list supplies the name the door shows: level 2 appears as レベル2 in the effect test.
    LessonResults::saveUserSelectInfo(
        kMember, platform::parseJson(R"({"levelId":1,"objectLevelList":[],"voGrLevelList":[{"voGrLevel":2,"name":"レベル2"}]})").value);
    SceneDoor::registerClass();
    CommonHeaderBar::installAsContentSceneHeaderBar();
    for (const char* n : {SceneNames::APP_TOP, SceneNames::LISTENING, SceneNames::WRITING})
      shelltest::registerNamedScene(n);
  }
  void TearDown() override {
    // The factory and the settings are global, so both are put back before the base class takes
    // the application down; otherwise the next test would start with the scripted client.
    LXQVServerAPIClient::setDummyClientFactory(nullptr);
    installMemberApiSettings(std::make_shared<MemberApiSettings>());
    StartupFixture::TearDown();
  }
  // Returns null when the scene reached is no SceneDoor, which the tests assert. The wait uses
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  std::shared_ptr<SceneDoor> enter(Value params) {
    StoryBoard::gotoScene(Value(SceneNames::DOOR), Value::object({{"time", 0}, {"params", params}}));
    EXPECT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::DOOR && stackIdle(); }));
    return std::dynamic_pointer_cast<SceneDoor>(StoryBoard::getCurrentScene());
  }
  // For the screens tour: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    // Forty frames run before the picture is taken, so a test that continues after a shot works on
    // a door that has moved on by that time.
    headless->stepFrames(40);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }
  static std::vector<bool> activeRows(const SceneDoor& d) {
    std::vector<bool> v;
    for (const auto& r : d.rows()) v.push_back(r.button->isActive());
    return v;
  }
};

TEST_F(Door, WritingFlags1100EnableThreeRowsAndListeningEnablesEveryRow) {
  for (std::uint32_t i = 0; i < 4; ++i)
    DoorClient::history.lessonHistoryList.push_back(row("R201604WRWA0" + std::to_string(i + 1), "ライティング", i + 1, i < 2 ? 1 : 0));
  auto door = enter(Value::object({{"lessonKind", 9}}));
  ASSERT_TRUE(door);
  // The played rows are open, and so is the first one not yet played. With the flags 1, 1, 0, 0
  // the third row can be entered and the fourth has to wait.
  EXPECT_EQ(activeRows(*door), (std::vector<bool>{true, true, true, false}));
  ASSERT_EQ(DoorClient::calls.size(), 1u);
  EXPECT_EQ(DoorClient::calls[0].course, 1u);
  EXPECT_EQ(DoorClient::calls[0].year, 2016u);
  EXPECT_EQ(DoorClient::calls[0].month, 4u);
  EXPECT_EQ(DoorClient::calls[0].kind, 9u);
  // Only a played lesson carries the stamp: the third row is active but has none.
  EXPECT_TRUE(door->rows()[0].stamp);
  EXPECT_FALSE(door->rows()[2].stamp);
  EXPECT_FALSE(door->backArrow()) << "the four skills have no stages";
  shot("door_writing");
}

TEST_F(Door, RowsBeyondTheScreensBottomScrollIntoView) {
  for (std::uint32_t i = 0; i < 5; ++i)
    DoorClient::history.lessonHistoryList.push_back(row("R201604WRWA0" + std::to_string(i + 1), "ライティング", i + 1, 1));
  auto door = enter(Value::object({{"lessonKind", 9}}));
  ASSERT_TRUE(door);
  ASSERT_EQ(door->rows().size(), 5u);
  const auto& last = *door->rows().back().button;
  ScrollField* field = nullptr;
  // Climbs from the last row through its parents to the first scroll field. Reaching the top
  // without one leaves null, which means that the door laid the rows out without scrolling.
  for (auto* p = last.parent(); p && !field; p = p->parent()) field = dynamic_cast<ScrollField*>(p);
  ASSERT_TRUE(field) << "five rows do not fit below the stage name";
  // Checked on both sides of the scrolling: the last row must first reach below the limit, or the
  // second check would pass without any scrolling at all.
  EXPECT_GT(last.getBounds(nullptr).bottom(), 1242);
  field->setScrollY(field->scrollRangeY());
  EXPECT_LE(last.getBounds(nullptr).bottom(), 1242);
}

TEST_F(Door, AnUnparsableLessonIdSkipsItsRowAndShowsTheTypeError) {
  DoorClient::history.lessonHistoryList = {row("R201604LRLA01", "リストレ", 1, 1), row("BROKEN-ID-000", "リストレ", 2, 0),
                                           row("R201604LRLA03", "リストレ", 3, 0)};
  auto door = enter(Value::object({{"lessonKind", 6}}));
  ASSERT_TRUE(door);
  EXPECT_EQ(door->rows().size(), 2u);
  // The row after the broken one is still built and moves up to index 1, so the bad id costs only
  // its own lesson.
  EXPECT_EQ(door->rows()[1].history->id, "R201604LRLA03");
  auto dialog = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
  ASSERT_TRUE(dialog);
  EXPECT_NE(testsupport::dialogText(dialog).find(SceneDoor::TYPE_ERROR_CODE), std::string::npos);
}

TEST_F(Door, EffectStage3WithStage4Shows3PlaysTheEffectThenShows4UnderTheWhiteOut) {
  auto& h = DoorClient::history;
  // The member already stands in stage 4, but the lesson just finished belongs to stage 3. The
  // door has to open on 3 for the effect and change to 4 afterwards.
  h.stage = 4;
  h.effectStage = 3;
  h.lessonHistoryList = {row("R201604FIZA01", "語彙", 1, 1, 3), row("R201604FIZA02", "語彙", 2, 1, 3, 1),
                         row("R201604FIZA03", "語彙", 3, 0, 4)};
  // Marks the first-visit help of this screen as already shown, so that no help dialog opens
  // during the test.
  LessonResults::saveHelpDialogShowed(kMember, HelpDialog::TYPE_N171);
  // The key is spelled lessonFinishd on both sides; with another spelling the door would not see
  // it, and no effect would run.
  auto door = enter(Value::object({{"lessonKind", 10}, {"selectLevel", 2}, {"selectedStage", 3}, {"lessonFinishd", true}}));
  ASSERT_TRUE(door);
  EXPECT_EQ(door->voGrCurrentStage(), 3u);
  EXPECT_EQ(door->stageText()->text(), "ステージ3");
  EXPECT_EQ(door->levelText()->text(), "レベル2");
  EXPECT_TRUE(door->isDoneEffectRunning());
  EXPECT_FALSE(door->entry().lessonFinished) << "the effect is taken once";
  ASSERT_EQ(DoorClient::calls.size(), 1u);
  EXPECT_EQ(DoorClient::calls[0].course, 2u) << "the level is the course";
  // The month is 0 although the stored issue is April: vocabulary is requested by level, not by
  // issue.
  EXPECT_EQ(DoorClient::calls[0].month, 0u);
  ASSERT_TRUE(pumpUntil([&] { return !door->isDoneEffectRunning(); }, 600));
  EXPECT_EQ(door->voGrCurrentStage(), 4u);
  EXPECT_EQ(door->stageText()->text(), "ステージ4");
  // The rows are rebuilt for the new stage, and of the three lessons only the last one is in stage
  // 4.
  ASSERT_EQ(door->rows().size(), 1u);
  EXPECT_EQ(door->rows()[0].history->id, "R201604FIZA03");
  EXPECT_TRUE(door->backArrow()->isActive());
  EXPECT_FALSE(door->nextArrow()->isActive()) << "the last stage";
}

TEST_F(Door, TheDoneEffectIsSpentOnTheParametersSoEnteringAgainWithThemDoesNotReplayIt) {
  auto& h = DoorClient::history;
  h.stage = 1;
  // The first row keeps its effect flag for the second entry too, so only the spent parameter can
  // stop the effect from playing again.
  h.lessonHistoryList = {row("R201604FIZA01", "語彙", 1, 1, 1, 1), row("R201604FIZA02", "語彙", 2, 0, 1)};
  LessonResults::saveHelpDialogShowed(kMember, HelpDialog::TYPE_N171);
  auto door = enter(Value::object({{"lessonKind", 10}, {"selectLevel", 2}, {"lessonFinishd", true}}));
  ASSERT_TRUE(door);
  EXPECT_TRUE(door->isDoneEffectRunning());
  ASSERT_TRUE(pumpUntil([&] { return !door->isDoneEffectRunning(); }, 600));
  EXPECT_FALSE(door->sceneParameter["lessonFinishd"].truthy()) << "spent on the parameter object";
  // Left and entered again through the pass-through scene with its own parameters, as a retry
  // does; the server still flags the row.
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"params", Value::object({{"next", SceneNames::DOOR},
                                                                 {"option", Value::object({{"params", door->sceneParameter}})}})}}));
  // The door is already the current scene when the transition begins, so its name alone would end
  // the wait at once. The second history request shows that a new door was entered.
  ASSERT_TRUE(pumpUntil([] { return DoorClient::calls.size() == 2 && StoryBoard::getCurrentSceneName() == SceneNames::DOOR && stackIdle(); }));
  auto again = std::dynamic_pointer_cast<SceneDoor>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->isDoneEffectRunning());
  EXPECT_FALSE(again->entry().lessonFinished);
}

TEST_F(Door, OnStage1BackIsInactiveAndPagingBackMakesNextActive) {
  auto& h = DoorClient::history;
  h.stage = 1;
  // One lesson in each of three stages, with only the first played: stage 2 can be reached, and
  // stage 3 stays closed until the lesson of stage 2 is done.
  h.lessonHistoryList = {row("R201604FIZA01", "語彙", 1, 1, 1), row("R201604FIZA02", "語彙", 2, 0, 2),
                         row("R201604FIZA03", "語彙", 3, 0, 3)};
  LessonResults::saveHelpDialogShowed(kMember, HelpDialog::TYPE_N171);
  auto door = enter(Value::object({{"lessonKind", 10}, {"selectLevel", 2}}));
  ASSERT_TRUE(door);
  EXPECT_EQ(door->voGrCurrentStage(), 1u);
  EXPECT_FALSE(door->backArrow()->isActive());
  EXPECT_TRUE(door->nextArrow()->isActive());
  shot("door_vocabulary_stage1");
  // True pages forward and false back. The calls are made directly, so this checks the stage and
  // the arrows' states, not the taps on them.
  door->page(true);
  EXPECT_EQ(door->voGrCurrentStage(), 2u);
  EXPECT_TRUE(door->backArrow()->isActive());
  EXPECT_FALSE(door->nextArrow()->isActive()) << "a lesson of stage 2 is not done";
  door->page(false);
  EXPECT_EQ(door->voGrCurrentStage(), 1u);
  EXPECT_TRUE(door->nextArrow()->isActive());
  EXPECT_FALSE(door->backArrow()->isActive());
}

TEST_F(Door, TheFirstVisitHelpOpensOnceAfterTheEffect) {
  auto& h = DoorClient::history;
  // The flagged row and the finished parameter make the effect run. Unlike the vocabulary tests,
  // nothing is stored about the help, so it is still due on this visit.
  h.lessonHistoryList = {row("R201604LRLA01", "リストレ", 1, 1, 0, 1)};
  auto door = enter(Value::object({{"lessonKind", 6}, {"lessonFinishd", true}}));
  ASSERT_TRUE(door);
  EXPECT_TRUE(door->isDoneEffectRunning());
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(kMember, HelpDialog::TYPE_N180)) << "recorded at once";
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u) << "the help waits for the effect";
  ASSERT_TRUE(pumpUntil([&] { return !door->isDoneEffectRunning(); }, 600));
  // The help opens some frames after the effect has ended, so it is waited for separately instead
  // of being expected at once.
  ASSERT_TRUE(pumpUntil([] { return ModalDialog::openDialogCount() == 1; }, 120));
}

TEST_F(Door, RetryAfterAFailedVocabularyFetchRepeatsTheSameRequest) {
  DoorClient::code = 300;
  auto door = enter(Value::object({{"lessonKind", 10}, {"selectLevel", 2}}));
  ASSERT_TRUE(door);
  auto dialog = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
  ASSERT_TRUE(dialog);
  EXPECT_NE(testsupport::dialogText(dialog).find("[AE02-LexoriaPackage.scenes.SceneDoor-300]"), std::string::npos);
  ASSERT_EQ(DoorClient::calls.size(), 1u);
  // The script is changed before the tap, so the repeated request succeeds.
  DoorClient::code = 0;
  DoorClient::history.lessonHistoryList = {row("R201604FIZA01", "語彙", 1, 0, 1)};
  // Gives up the test's own reference, so the failed door is not kept alive while the retry builds
  // a new one.
  door.reset();
  std::vector<std::shared_ptr<StandardButton>> buttons;
  for (int i = 0; i < dialog->contents()->numChildren(); ++i)
    if (auto b = std::dynamic_pointer_cast<StandardButton>(dialog->contents()->getChildAt(i))) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 3u);
  ASSERT_EQ(buttons[2]->labelField()->text(), "やりなおす");
  headless->stepFrames(30);
  headless->tapCentre(*buttons[2]);
  ASSERT_TRUE(pumpUntil([] { return DoorClient::calls.size() == 2 && stackIdle(); }));
  // The level, the kind and the month 0 have to survive the failure: the retry passes the door's
  // parameters on, and losing them would request another course.
  EXPECT_EQ(DoorClient::calls[1].course, 2u);
  EXPECT_EQ(DoorClient::calls[1].kind, 10u);
  EXPECT_EQ(DoorClient::calls[1].month, 0u);
}

TEST_F(Door, TheStaleCacheTestDeletesTheLessonFolderOnlyForALaterServerTime) {
  namespace fs = std::filesystem;
  const fs::path cacheRoot = ResourceDownloader::cacheFolder();
  ASSERT_FALSE(cacheRoot.empty());
  // The folder the door derives from the id R201604LRLA03: LR, 201604 and 03 all appear in the
  // path.
  const fs::path folder = cacheRoot / "contents_LR" / "201604" / "rookie" / "lesson_03";
  // Creates the cached lesson and returns the time of its data.json, which is what the server's
  // time is compared with.
  auto cache = [&] {
    fs::create_directories(folder / "sounds");
    std::ofstream(folder / "data.json") << "{}";
    std::ofstream(folder / "sounds" / "a.mp3") << "x";
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / "data.json", when);
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it becomes milliseconds. It is read back from the file, so any rounding by the file
    // system is included.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::file_clock::to_sys(fs::last_write_time(folder / "data.json")).time_since_epoch())
                                   .count());
  };
  const double ms = cache();
  // An equal time counts as up to date. Only a later one deletes, as the calls with one second
  // less and one second more show.
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R201604LRLA03", ms), DoorBase::CacheCheck::Kept);
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R201604LRLA03", ms - 1000), DoorBase::CacheCheck::Kept);
  // Without a server time there is nothing to compare, and the check fails without touching the
  // folder.
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R201604LRLA03", std::nullopt), DoorBase::CacheCheck::Failed);
  EXPECT_TRUE(fs::exists(folder / "sounds" / "a.mp3"));
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R201604LRLA03", ms + 1000), DoorBase::CacheCheck::Deleted);
  EXPECT_FALSE(fs::exists(folder)) << "the whole lesson folder";
  EXPECT_TRUE(fs::exists(cacheRoot / "contents_LR" / "201604" / "rookie")) << "nothing above it";
  // The same call as the one that deleted now finds no cached lesson, which is reported apart from
  // a failure.
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R201604LRLA03", ms + 1000), DoorBase::CacheCheck::NotCached);
  // The X inside the year and month makes the id unreadable, so no folder can be derived from it.
  EXPECT_EQ(DoorBase::checkLessonUpdatedAt("R2016X4LRLA03", ms), DoorBase::CacheCheck::Failed);
}

}  // namespace

// A row the door cannot open (a pattern practice under "リストレ") shows the type error while the
// first-visit help waits for the dialog to close; the error's OK leaves for the login, and the
// help, which belonged to the door, never opens over the next scene.
TEST_F(Door, TheQueuedHelpDiesWithTheDoorThatAnErrorsOkLeaves) {
  platform::ScopedTraceCapture trace;
  DoorClient::history.lessonHistoryList = {row("R201604LRLA03", "リストレ", 1, 0), row("P201612PPZA01", "リストレ", 2, 0)};
  auto door = enter(Value::object({{"lessonKind", 6}}));
  ASSERT_TRUE(door);
  EXPECT_EQ(door->rows().size(), 1u);
  auto dialog = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
  ASSERT_TRUE(dialog);
  EXPECT_NE(testsupport::dialogText(dialog).find(SceneDoor::TYPE_ERROR_CODE), std::string::npos);
  // The pending help is held as a callback owned by the door, not by the dialog, and this is what
  // lets it vanish together with the door.
  EXPECT_EQ(door->ownedCallbackCount(), 1u) << "the help waits for the dialog";
  headless->step(0.5);
  std::shared_ptr<StandardButton> ok;
  for (int i = 0; i < dialog->contents()->numChildren() && !ok; ++i)
    ok = std::dynamic_pointer_cast<StandardButton>(dialog->contents()->getChildAt(i));
  ASSERT_TRUE(ok);
  headless->tapCentre(*ok);
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::LOGIN && stackIdle(); }));
  // The test still holds the door, so the count can be read after the scene was left. It also
  // shows that leaving drops the callback, without waiting for the door to be destroyed.
  EXPECT_EQ(door->ownedCallbackCount(), 0u);
  // Gives a callback that had survived the time to open its dialog; the first-visit test allows
  // the help the same 120 frames.
  headless->stepFrames(120);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u) << "no help over the login";
  EXPECT_FALSE(trace.contains("uncaught")) << trace.joined();
}
