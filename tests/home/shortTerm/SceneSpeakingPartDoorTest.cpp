// The speaking-part door: the start button and step rows with their marks, the done effect only
// after a finished task and only once, the stale cache, the task by type code with its hand-over
// and return, and the retry into the speaking door.
#include "ShortTermFixture.h"

#include <chrono>
#include <fstream>

#include "content/ResourceDownloader.h"
#include "dialog/HelpDialog.h"

using namespace lexoria;
using namespace shorttermtest;
using platform::Value;

namespace {

// Tests one speaking part's door from the history request to the task and back. The door keeps the
// rows of its own lesson kind, sorts them by order, and picks the task scene from the type code
// inside the lesson id. A finished task returns with lessonFinished set, which arms one done
// effect for the first row that is both played and flagged. History and error code must be in the
// client before partDoor() is called, since the request goes out on entry.
class SpeakingPartDoor : public ShortTermFixture {
protected:
  void SetUp() override {
    ShortTermFixture::SetUp();
    for (const char* t : {HelpDialog::TYPE_SASA, HelpDialog::TYPE_SBSB, HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD})
      LessonResults::saveHelpDialogShowed(kMember, t);
  }
  // Effect and fire marks are off unless given, and kind 12 matches the default of entry(). A test
  // that enters with another kind has to pass that kind here too, or its rows are filtered out.
  static std::shared_ptr<ST_LessonHistory> lesson(const std::string& id, std::uint32_t order, std::uint32_t played,
                                                  std::uint32_t effect = 0, std::uint32_t fire = 0, std::uint32_t kind = 12) {
    auto r = row(id, "音読", order, played);
    r->effectFlag = effect;
    r->confidenceFlg = fire;
    r->lessonKind = kind;
    r->lessonName = "音読 " + std::to_string(order);
    return r;
  }
  std::shared_ptr<SceneSpeakingPartDoor> partDoor(Value params) {
    return enter<SceneSpeakingPartDoor>(SceneNames::SPEAKING_PART_DOOR, std::move(params));
  }
  static Value entry(std::uint32_t kind = 12) {
    return Value::object({{"courseId", 3}, {"monthId", 1}, {"lessonKind", static_cast<double>(kind)}});
  }
};

// The rows arrive as 3, 1, 2 plus one of kind 13. The foreign row is dropped and the rest sorted,
// so index 0 is SASA01, the start button, and the others are step rows. SASA01 has a confidence
// flag of 1 and still shows no fire mark, while SASA02 with 2 does.
TEST_F(SpeakingPartDoor, RowsMarksTitleAndRequest) {
  ShortTermClient::history.lessonHistoryList = {lesson("R201604SASA03", 3, 0, 0, 0), lesson("R201604SASA01", 1, 1, 0, 1),
                                                lesson("R201604SASA02", 2, 1, 0, 2), lesson("R201604SBSB01", 1, 1, 0, 1, 13)};
  auto d = partDoor(entry());
  ASSERT_TRUE(d);
  ASSERT_EQ(ShortTermClient::historyCalls.size(), 1u);
  const auto& c = ShortTermClient::historyCalls[0];
  EXPECT_EQ((std::vector<std::uint32_t>{c.course, c.year, c.month, c.kind}), (std::vector<std::uint32_t>{3, 1, 1, 12}));
  EXPECT_EQ(c.screenId, "QV_APP_N222");
  ASSERT_EQ(d->rows().size(), 3u) << "the part's rows by order";
  EXPECT_EQ(d->rows()[0].history->id, "R201604SASA01");
  EXPECT_DOUBLE_EQ(d->rows()[0].button->x(), 531);
  EXPECT_DOUBLE_EQ(d->rows()[0].button->y(), 818.5);
  EXPECT_DOUBLE_EQ(d->rows()[2].button->y(), 318 + 500);
  EXPECT_TRUE(d->rows()[0].stamp) << "a played first row shows its done mark";
  EXPECT_FALSE(d->rows()[0].fire) << "the start button never shows the fire mark";
  EXPECT_TRUE(d->rows()[1].fire);
  EXPECT_FALSE(d->rows()[2].fire);
  EXPECT_FALSE(d->rows()[2].stamp);
  ASSERT_TRUE(d->partTitle());
  EXPECT_EQ(d->partTitle()->text(), "音読");
  for (const auto& r : d->rows()) EXPECT_TRUE(r.button->isActive());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(d->isDoneEffectRunning()) << "no effect from the speaking door";
  shot("shortterm_speaking_part_door");
}

// In the second case row 0 is played but not flagged, while rows 1 and 2 are both, so row 1 is
// chosen. In the third case played is 0,1,0 and flagged 1,0,1: no row has both, nothing plays and
// the door stays armed. A missing and a false lessonFinished both leave it unarmed.
TEST_F(SpeakingPartDoor, TheDoneEffectNeedsAFinishedTaskAndPlaysOnceOnTheFirstFlaggedPlayedRow) {
  struct Case {
    Value finished;
    std::vector<std::uint32_t> played, flagged;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {
      {Value(), {1, 1, 1}, {1, 1, 1}, std::nullopt},
      {Value(true), {1, 1, 1}, {0, 1, 1}, 1},
      {Value(true), {0, 1, 0}, {1, 0, 1}, std::nullopt},
      {Value(false), {1, 1, 1}, {1, 1, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    ShortTermClient::history.lessonHistoryList.clear();
    for (std::uint32_t i = 0; i < 3; ++i)
      ShortTermClient::history.lessonHistoryList.push_back(
          lesson("R201604SASA0" + std::to_string(i + 1), i + 1, c.played[i], c.flagged[i]));
    Value params = entry();
    // The key is set only when the case has a value, so that the missing key is tested apart from
    // an explicit false.
    if (!c.finished.isUndefined()) params.set("lessonFinished", c.finished);
    auto d = partDoor(params);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->effectRow(), c.row);
    EXPECT_EQ(d->isLessonFinishedArmed(), c.finished.truthy() && !c.row) << "armed until a row takes it";
    if (c.row) {
      ASSERT_TRUE(pumpUntil([&] { return d->isDoneEffectRunning(); }));
      EXPECT_EQ(starsOn(*d), SceneSpeakingPartDoor::MAX_STAR_DRAW_NUMBER);
      ASSERT_TRUE(pumpUntil([&] { return !d->isDoneEffectRunning(); }));
    }
    // Leaves for a neutral scene, so that the next case enters a new door instead of meeting the
    // one whose effect has been used up.
    StoryBoard::gotoScene(Value(SceneNames::TRANSITION), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION && stackIdle(); }));
  }
}

// The lesson id and not the door's kind selects the task: all rows here are of kind 13, yet SASA01
// opens the read-aloud scene. The test then goes through both error dialogs, the task and the
// return, where the effect has to hold back behind a dialog.
TEST_F(SpeakingPartDoor, TasksByTypeCodeTheirHandOverAndTheReturn) {
  EXPECT_EQ(SceneSpeakingPartDoor::getTransitionScene("R201604SASA01").value_or(""), SceneNames::PRONOUNCE_READ_ALOUD);
  EXPECT_EQ(SceneSpeakingPartDoor::getTransitionScene("R201604SBSB01").value_or(""), SceneNames::RESPONSE);
  EXPECT_EQ(SceneSpeakingPartDoor::getTransitionScene("R201604SCSC01").value_or(""), SceneNames::ANNOUNCEMENT);
  EXPECT_EQ(SceneSpeakingPartDoor::getTransitionScene("R201604SDSD01").value_or(""), SceneNames::PRONOUNCE_DESCRIPTION);
  EXPECT_FALSE(SceneSpeakingPartDoor::getTransitionScene("R201604LRLA01"));
  EXPECT_FALSE(SceneSpeakingPartDoor::getTransitionScene("BROKEN-ID-000"));

  // A read-aloud lesson in the response part's door opens the read-aloud task; a listening id
  // opens nothing; an id that does not parse is left out.
  ShortTermClient::history.lessonHistoryList = {lesson("R201604SASA01", 1, 1, 1, 0, 13), lesson("BROKEN-ID-000", 2, 0, 0, 0, 13),
                                                lesson("R201604LRLA01", 3, 0, 0, 0, 13)};
  // The task stand-in leaves as the tasks do: lessonFinished on the same parameter object.
  shelltest::registerNamedScene(SceneNames::PRONOUNCE_READ_ALOUD, [this](const std::string& n, const Value& p) {
    entered.push_back({n, p});
    Value back = p;
    back.set("lessonFinished", true);
    StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"params", back}}));
  });
  content("contents_SA/201604/rookie/lesson_01/data.json", "{}");
  ShortTermClient::history.lessonHistoryList[0]->mondified = 1000.0;  // older than the copy the task caches
  auto d = partDoor(entry(13));
  ASSERT_TRUE(d);
  // The unreadable row is left out, which moves the listening row with order 3 to index 1.
  ASSERT_EQ(d->rows().size(), 2u);
  EXPECT_NE(dialogText().find(SceneSpeakingPartDoor::TYPE_ERROR_CODE), std::string::npos);
  auto first = GlobalErrorHandler::lastDialog();
  first->dismiss();
  ASSERT_TRUE(settled());
  d->rowTapped(1);
  // Both dialogs carry the same error code, so only a different dialog object proves that the tap
  // raised its own.
  ASSERT_NE(GlobalErrorHandler::lastDialog(), first);
  EXPECT_NE(dialogText().find(SceneSpeakingPartDoor::TYPE_ERROR_CODE), std::string::npos);
  EXPECT_TRUE(entered.empty());
  GlobalErrorHandler::lastDialog()->dismiss();
  ASSERT_TRUE(settled());
  d->rowTapped(0);
  ASSERT_TRUE(reached(SceneNames::PRONOUNCE_READ_ALOUD));
  // The year is not part of entry(); the door adds it to what the task receives.
  EXPECT_EQ(platform::toJson(entered.back().params),
            R"({"lessonData":"R201604SASA01","lessonKind":13,"courseId":3,"year":1,"monthId":1})");
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::SPEAKING_PART_DOOR && stackIdle(); }));
  auto back = std::dynamic_pointer_cast<SceneSpeakingPartDoor>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(back);
  // The returning door has already chosen its row, although the effect cannot start yet. Its fetch
  // met the unreadable id again and opened the dialog anew.
  EXPECT_EQ(back->effectRow(), std::optional<std::size_t>(0));
  // The effect waits for the dialog about the unreadable row.
  headless->stepFrames(60);
  EXPECT_FALSE(back->isDoneEffectRunning());
  GlobalErrorHandler::lastDialog()->dismiss();
  ASSERT_TRUE(pumpUntil([&] { return back->isDoneEffectRunning(); }));
}

// Puts all four type codes in one door of kind 14 and taps each in turn. A tap leaves the door, so
// every round enters it again. The parameters differ only in lessonData, as the kind comes from
// the door.
TEST_F(SpeakingPartDoor, EveryTypeCodeHandsOverToTheSceneRegisteredUnderItsName) {
  struct Case {
    const char* id;
    const char* scene;
  };
  const Case cases[] = {{"R201604SASA01", SceneNames::PRONOUNCE_READ_ALOUD},
                        {"R201604SBSB01", SceneNames::RESPONSE},
                        {"R201604SCSC01", SceneNames::ANNOUNCEMENT},
                        {"R201604SDSD01", SceneNames::PRONOUNCE_DESCRIPTION}};
  ShortTermClient::history.lessonHistoryList.clear();
  std::uint32_t order = 0;
  for (const Case& c : cases) {
    record(c.scene);
    // Orders start at 1 and rise with the cases, so after sorting row i is still case i, which the
    // taps below rely on.
    ShortTermClient::history.lessonHistoryList.push_back(lesson(c.id, ++order, 0, 0, 0, 14));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].id);
    auto d = partDoor(entry(14));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->rows().size(), std::size(cases));
    ASSERT_TRUE(settled());
    // Earlier rounds have left their entries in the list, so the count is compared with its value
    // before the tap: exactly one scene may be added.
    const std::size_t before = entered.size();
    d->rowTapped(i);
    ASSERT_TRUE(reached(cases[i].scene));
    EXPECT_EQ(entered.size(), before + 1);
    EXPECT_EQ(platform::toJson(entered.back().params),
              std::string(R"({"lessonData":")") + cases[i].id + R"(","lessonKind":14,"courseId":3,"year":1,"monthId":1})");
  }
}

// Four rows cover the comparison. SASA01 is one second newer on the server and loses its cached
// folder, SASA02 has the same time and keeps it, and SASA03 has no server time, so it is kept and
// reported. SASA04 is newer but was never cached, which must not cost it its row.
TEST_F(SpeakingPartDoor, StaleCacheGoesOnlyForAStrictlyNewerServerTime) {
  namespace fs = std::filesystem;
  const fs::path lessons = ResourceDownloader::cacheFolder() / "contents_SA" / "201604" / "rookie";
  auto cache = [&](const char* lesson) {
    fs::create_directories(lessons / lesson);
    std::ofstream(lessons / lesson / "data.json") << "{}";
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(lessons / lesson / "data.json", when);
    // The time is read back from the disk and not taken from the value just set, so any rounding
    // by the file system is already included. It is then turned into whole milliseconds of system
    // time, the form the server time has; without this the equal case could miss by a fraction.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::file_clock::to_sys(fs::last_write_time(lessons / lesson / "data.json")).time_since_epoch())
                                   .count());
  };
  const double t1 = cache("lesson_01"), t2 = cache("lesson_02");
  cache("lesson_03");
  auto a = lesson("R201604SASA01", 1, 0), b = lesson("R201604SASA02", 2, 0), c = lesson("R201604SASA03", 3, 0),
       u = lesson("R201604SASA04", 4, 0);
  a->mondified = t1 + 1000;
  b->mondified = t2;
  u->mondified = t1 + 1000;
  ShortTermClient::history.lessonHistoryList = {a, b, c, u};
  auto d = partDoor(entry());
  ASSERT_TRUE(d);
  EXPECT_FALSE(fs::exists(lessons / "lesson_01")) << "newer on the server";
  EXPECT_TRUE(fs::exists(lessons / "lesson_02")) << "the same time";
  EXPECT_TRUE(fs::exists(lessons / "lesson_03")) << "no server time: kept, and told";
  EXPECT_NE(dialogText().find(SceneSpeakingPartDoor::CACHE_ERROR_CODE), std::string::npos);
  EXPECT_EQ(d->rows().size(), 4u) << "the list goes on";
}

// Unlike the short-term door, the retry here does not repeat the request but goes back to the
// speaking door, taking the lesson kind 15 along. Quitting leads to the same scene.
TEST_F(SpeakingPartDoor, TheRetryEntersTheSpeakingDoorAndTheQuitToo) {
  record(SceneNames::SPEAKING_DOOR);
  ShortTermClient::historyCode = 300;
  partDoor(entry(15));
  EXPECT_NE(dialogText().find("[AE02-LexoriaPackage.shortTerm.SceneSpeakingPartDoor-300]"), std::string::npos);
  headless->stepFrames(30);
  tapObject(dialogButton(GlobalErrorHandler::LABEL_RETRY));
  ASSERT_TRUE(reached(SceneNames::SPEAKING_DOOR));
  EXPECT_EQ(entered.back().params["lessonKind"].toNumber(), 15);

  // Must be cleared before the next entry, or the second door would fail too and the quit would be
  // tested on a door with an error.
  ShortTermClient::historyCode = 0;
  auto d = partDoor(entry());
  d->dispatchEventWith(SceneContents::PAUSE_EXITED);
  // The retry has already added one entry, so the quit is the second. Asking only for the scene
  // name could be met by the earlier visit.
  ASSERT_TRUE(pumpUntil([this] { return entered.size() == 2 && stackIdle(); }));
  EXPECT_EQ(entered.back().scene, SceneNames::SPEAKING_DOOR);
}

}  // namespace
