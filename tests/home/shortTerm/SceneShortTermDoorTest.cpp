// The short-term door: requests and lesson parameters per kind, the grid's lines per training,
// refused and unreadable lesson ids, when the done effect starts, the writing training handed to
// the writing top, and a writing lesson coming back to the same month.
#include "ShortTermFixture.h"

#include <chrono>
#include <fstream>

#include "chrome/LessonFinishButtons.h"
#include "content/ResourceDownloader.h"
#include "dialog/HelpDialog.h"

using namespace lexoria;
using namespace shorttermtest;
using platform::Value;

namespace {

class ShortTermDoor : public ShortTermFixture {
protected:
  void SetUp() override {
    ShortTermFixture::SetUp();
    // No first-visit help in the way.
    for (const char* t : {HelpDialog::TYPE_N180, HelpDialog::TYPE_N130, HelpDialog::TYPE_N141_B, HelpDialog::TYPE_N171,
                          HelpDialog::TYPE_N172})
      LessonResults::saveHelpDialogShowed(kMember, t);
  }
  std::shared_ptr<SceneShortTermDoor> door(Value params) {
    return enter<SceneShortTermDoor>(SceneNames::SHORT_TERM_DOOR, std::move(params));
  }
  // Builds a listening row for the grid. The training id decides which line the row joins, the
  // type name becomes that line's title, and order sets its place among rows of the same training.
  static std::shared_ptr<ST_LessonHistory> grid(const std::string& id, const std::string& training,
                                                const std::string& typeName, std::uint32_t order) {
    auto r = row(id, "リストレ", order);
    r->trainingId = training;
    r->shortTermContentTypeName = typeName;
    r->lessonKind = 6;
    return r;
  }
};

// Kinds 6, 8 and 9 ask with course 3 and year 1, while 10 and 11 take the course from selectLevel
// and ask for year 2016. Only the writing entry names a month, so its request carries 7 and the
// others 0. The lesson parameters split the same way: the first three get courseId and monthId,
// the word kinds get selectLevel and selectedStage.
TEST_F(ShortTermDoor, RequestsAndLessonParametersPerKind) {
  struct Case {
    Value entry;
    const char* id;
    const char* kindName;
    HistoryCall call;
    const char* scene;
    Value params;
  };
  const Case cases[] = {
      {Value::object({{"lessonKind", 6}}), "R201604LRLA01", "リストレ", {3, 1, 0, 6, "QV_APP_N203"}, SceneNames::LISTENING,
       Value::object({{"lessonData", "R201604LRLA01"}, {"lessonKind", 6}, {"courseId", 3}, {"year", 1}, {"monthId", 5}})},
      {Value::object({{"lessonKind", 8}}), "R201604RERA01", "リーディング", {3, 1, 0, 8, "QV_APP_N202"}, SceneNames::READING,
       Value::object({{"lessonData", "R201604RERA01"}, {"lessonKind", 8}, {"courseId", 3}, {"year", 1}, {"monthId", 5}})},
      {Value::object({{"lessonKind", 9}, {"monthId", 7}}), "R201604WRWA01", "ライティング", {3, 1, 7, 9, "QV_APP_N205"},
       SceneNames::WRITING,
       Value::object({{"lessonData", "R201604WRWA01"}, {"lessonKind", 9}, {"courseId", 3}, {"year", 1}, {"monthId", 5}})},
      {Value::object({{"lessonKind", 10}, {"selectLevel", 4}}), "R201604FIZA01", "語彙", {4, 2016, 0, 10, "QV_APP_N206"},
       SceneNames::WORD_SORTS,
       Value::object({{"lessonData", "R201604FIZA01"}, {"lessonKind", 10}, {"selectLevel", 4}, {"selectedStage", 5}, {"year", 2016}})},
      {Value::object({{"lessonKind", 11}, {"selectLevel", 5}}), "R201604FIZB01", "文法", {5, 2016, 0, 11, "QV_APP_N207"},
       SceneNames::WORD_SORTS,
       Value::object({{"lessonData", "R201604FIZB01"}, {"lessonKind", 11}, {"selectLevel", 5}, {"selectedStage", 5}, {"year", 2016}})},
  };
  for (const Case& c : cases) {
    // The client's fields are static, so the calls of the case before must go or the count of one
    // below would fail from the second case on.
    ShortTermClient::historyCalls.clear();
    ShortTermClient::history = ShortTermStudyHistory{};
    // Comes back as selectedStage in the parameters of kinds 10 and 11.
    ShortTermClient::history.stage = 5;
    auto r = row(c.id, c.kindName, 1);
    // Differs on purpose from the 7 in the writing entry: the request must carry 7, the lesson
    // parameters 5, which shows that the lesson gets the month of its row and not that of the
    // door.
    r->monthId = 5;
    ShortTermClient::history.lessonHistoryList = {r};
    auto d = door(c.entry);
    ASSERT_TRUE(d) << c.id;
    ASSERT_EQ(ShortTermClient::historyCalls.size(), 1u);
    const auto& call = ShortTermClient::historyCalls[0];
    EXPECT_EQ((std::vector<std::uint32_t>{call.course, call.year, call.month, call.kind}),
              (std::vector<std::uint32_t>{c.call.course, c.call.year, c.call.month, c.call.kind}))
        << c.id;
    EXPECT_EQ(call.screenId, c.call.screenId);
    ASSERT_EQ(d->rows().size(), 1u) << c.id;
    ASSERT_TRUE(settled());
    // Taps the button itself instead of calling rowTapped(), so the link from button to row is
    // tested too.
    tapObject(d->rows()[0].button);
    ASSERT_TRUE(reached(c.scene)) << c.id;
    // Comparing the whole JSON text also catches a key too many, such as a monthId handed to a
    // word lesson.
    EXPECT_EQ(platform::toJson(entered.back().params), platform::toJson(c.params)) << c.id;
  }
}

// Lines follow the training id compared as text, so "10" comes before "9" and both before "A" and
// "B". Within a training the order field decides: LRLA03 with order 1 stands before LRLA02 with
// order 2, though it arrives later. Five rows in four trainings give four titles.
TEST_F(ShortTermDoor, TheGridHasOneLinePerTrainingAndEveryButtonItsOwnColumn) {
  namespace fs = std::filesystem;
  // A cached document without a server time fails the stale test of the first "A" row.
  const fs::path folder = ResourceDownloader::cacheFolder() / "contents_LR" / "201604" / "rookie" / "lesson_03";
  // The folder must match the id of R201604LRLA03: LR, then 201604, then lesson_03. With another
  // path the door would find no cached copy, and the error expected at the end would not come.
  fs::create_directories(folder);
  std::ofstream(folder / "data.json") << "{}";
  ShortTermClient::history.lessonHistoryList = {grid("R201604LRLA01", "B", "Bの聞き取り", 1),
                                                grid("R201604LRLA02", "A", "Aの聞き取り", 2),
                                                grid("R201604LRLA03", "A", "Aの聞き取り", 1),
                                                grid("R201604LRLA04", "10", "第10回", 1),
                                                grid("R201604LRLA05", "9", "第9回", 1)};
  auto d = door(Value::object({{"lessonKind", 6}}));
  ASSERT_TRUE(d);
  std::vector<std::string> order, titles;
  std::vector<std::pair<double, double>> centres;
  for (const auto& r : d->rows()) {
    order.push_back(r.history->id);
    centres.emplace_back(r.button->x(), r.button->y());
    EXPECT_TRUE(r.button->isActive());
  }
  for (const auto& t : d->lineTitles()) titles.push_back(t->text());
  EXPECT_EQ(order, (std::vector<std::string>{"R201604LRLA04", "R201604LRLA05", "R201604LRLA03", "R201604LRLA02", "R201604LRLA01"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"第10回", "第9回", "Aの聞き取り", "Bの聞き取り"}));
  // Lines start at y 527 and lie 190 apart: 527, 717, 907, 1097. The first column is at x 547 and
  // the second 425 further right at 972. LRLA03 keeps the first column although its cache check
  // failed, so LRLA02 is not drawn on top of it.
  EXPECT_EQ(centres, (std::vector<std::pair<double, double>>{{547, 527}, {547, 717}, {547, 907}, {972, 907}, {547, 1097}}))
      << "the failed stale test does not hold the column";
  EXPECT_NE(dialogText().find(SceneShortTermDoor::CACHE_ERROR_CODE), std::string::npos);
}

// Two ways of failing are kept apart. An id that does not parse gets no row, while a role play
// parses and is listed but has no scene to go to. Both show the same error code, so the dialog has
// to be cleared between the two checks.
TEST_F(ShortTermDoor, RolePlaysAreRefusedAndUnreadableIdsLeftOut) {
  ShortTermClient::history.lessonHistoryList = {grid("R201604LRLA01", "A", "A", 1), grid("BROKEN-ID-000", "A", "A", 2),
                                                grid("R201604RPZA01", "A", "A", 3)};
  auto d = door(Value::object({{"lessonKind", 6}}));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->rows().size(), 2u);
  // The broken id had order 2 and left no gap, so the role play moves up to index 1, the index
  // tapped below.
  EXPECT_EQ(d->rows()[1].history->id, "R201604RPZA01");
  EXPECT_NE(dialogText().find(SceneShortTermDoor::TYPE_ERROR_CODE), std::string::npos);
  // Without this reset the text of the dialog about the broken id would satisfy the next check,
  // even if the tap showed nothing.
  GlobalErrorHandler::forTest_reset();
  d->rowTapped(1);
  EXPECT_NE(dialogText().find(SceneShortTermDoor::TYPE_ERROR_CODE), std::string::npos);
  // Gives a wrongly started scene change time to arrive; checked at once, the empty list would
  // prove little.
  headless->stepFrames(30);
  EXPECT_TRUE(entered.empty()) << "no role play from this door";
  EXPECT_FALSE(SceneShortTermDoor::getTransitionScene("R201604RPZA01"));
  EXPECT_EQ(SceneShortTermDoor::getTransitionScene("R201604WRWA01").value_or(""), SceneNames::WRITING);
}

// Plays the same return from a lesson twice, first for a grid kind (6) and then for a list kind
// (9). Right after deliver() the grid has its effect waiting and the list has it running already.
TEST_F(ShortTermDoor, TheGridEffectWaitsForTheDimmingAndTheListEffectStartsAtOnce) {
  // Sets both flags, since a row that is flagged but not played, or played but not flagged, is no
  // candidate for an effect. It changes the given row and hands back the same pointer.
  auto played = [](std::shared_ptr<ST_LessonHistory> r) {
    r->playFlag = 1;
    r->effectFlag = 1;
    return r;
  };
  // Stays set for the whole test, so the second door needs its own deliver() as well.
  ShortTermClient::holdHistory = true;
  ShortTermClient::history.lessonHistoryList = {played(grid("R201604LRLA01", "A", "A", 1))};
  // This door reads the key in the spelling lessonFinishd, whereas the speaking-part door is
  // entered with lessonFinished. The two must not be swapped.
  auto d = door(Value::object({{"lessonKind", 6}, {"lessonFinishd", true}}));
  ASSERT_TRUE(d);
  ShortTermClient::deliver();
  EXPECT_TRUE(d->isDoneEffectWaiting());
  EXPECT_FALSE(d->isDoneEffectRunning());
  ASSERT_TRUE(pumpUntil([&] { return d->isDoneEffectRunning(); }));
  EXPECT_EQ(starsOn(*d), SceneShortTermDoor::MAX_STAR_DRAW_NUMBER);
  EXPECT_FALSE(d->entry().lessonFinished) << "taken once";
  shot("shortterm_door_listening");
  ASSERT_TRUE(pumpUntil([&] { return !d->isDoneEffectRunning(); }));

  auto w = row("R201604WRWA01", "ライティング", 1);
  w->trainingId = "T1";
  ShortTermClient::history.lessonHistoryList = {played(w)};
  // The open door still holds the listening row it was built with, so this tap leads to the
  // listening scene although the client's list already has the writing row.
  d->rowTapped(0);
  ASSERT_TRUE(reached(SceneNames::LISTENING));
  d = door(Value::object({{"lessonKind", 9}, {"monthId", 4}, {"lessonFinishd", true}}));
  ShortTermClient::deliver();
  EXPECT_TRUE(d->isDoneEffectRunning()) << "under the still open dimming";
}

// On quitting, the door hands a training id to the writing top only if the row with the highest
// order is both played and flagged. The three cases give that row 1/1, 1/0 and 0/1, and only the
// first hands over "T2". The first row is played but never flagged, so the outcome depends on the
// last row alone.
TEST_F(ShortTermDoor, AFlaggedLastWritingLessonGoesBackToTheWritingTopAsItsEffect) {
  auto w = [](const char* id, std::uint32_t order, std::uint32_t played, std::uint32_t flagged) {
    auto r = row(id, "ライティング", order, played);
    r->effectFlag = flagged;
    r->trainingId = "T2";
    r->monthId = 7;
    return r;
  };
  record(SceneNames::WRITING_TOP);
  struct Case {
    std::uint32_t lastPlayed, lastFlagged;
    bool handed;
  };
  for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}}) {
    ShortTermClient::history.lessonHistoryList = {w("R201604WRWA01", 1, 1, 0), w("R201604WRWA02", 2, c.lastPlayed, c.lastFlagged)};
    auto d = door(Value::object({{"lessonKind", 9}, {"monthId", 7}}));
    ASSERT_TRUE(d);
    // The entry has no lessonFinishd, so even the case with a played and flagged row starts no
    // effect in the door itself.
    EXPECT_FALSE(d->isDoneEffectRunning()) << "a plain visit plays nothing";
    EXPECT_EQ(d->writingTopEffectId().has_value(), c.handed);
    d->dispatchEventWith(SceneContents::PAUSE_EXITED);
    ASSERT_TRUE(reached(SceneNames::WRITING_TOP));
    // Checked for each case, so that an effectId sent without reason fails as well as a missing
    // one.
    EXPECT_EQ(entered.back().params["effectId"].isString(), c.handed);
    if (c.handed) {
      EXPECT_EQ(entered.back().params["effectId"].asString(), "T2");
    }
  }
}

// Follows the full round trip: the door for month 7 opens the writing lesson, the lesson leaves
// through the finish buttons, and a new door asks for month 7 again and plays the effect.
TEST_F(ShortTermDoor, AWritingLessonComesBackToTheSameMonthWithItsEffect) {
  auto r = row("R201604WRWA01", "ライティング", 1, 1);
  r->monthId = 7;
  r->effectFlag = 1;
  ShortTermClient::history.lessonHistoryList = {r};
  // The lesson stand-in leaves as the lessons do, through the finish buttons in mode 2.
  shelltest::registerNamedScene(SceneNames::WRITING, [this](const std::string& n, const Value& p) {
    entered.push_back({n, p});
    auto scene = StoryBoard::getCurrentScene();
    auto buttons = platform::make<LessonFinishButtons>(*scene, p, "", nullptr);
    // The month is not among the values passed here, so the 7 expected in the second request shows
    // that it survives the trip through the lesson.
    buttons->gotoHomeWithParams(Value::object({{"endLesson", true}, {"modeId", 2}}));
  });
  auto d = door(Value::object({{"lessonKind", 9}, {"monthId", 7}}));
  ASSERT_TRUE(settled());
  d->rowTapped(0);
  ASSERT_TRUE(reached(SceneNames::WRITING));
  // The second history call marks the new door's entry. Waiting for the scene name alone would not
  // do, since the first door has the same one.
  ASSERT_TRUE(pumpUntil([] { return ShortTermClient::historyCalls.size() == 2 && stackIdle(); }));
  EXPECT_EQ(ShortTermClient::historyCalls[1].month, 7u);
  auto back = std::dynamic_pointer_cast<SceneShortTermDoor>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDoneEffectRunning());
}

// The expected text joins the error prefix, the scene's place and the client's code 300. The retry
// must then send the same request, with course 4 from selectLevel and kind 10.
TEST_F(ShortTermDoor, AFailedFetchShowsItsPlaceAndTheRetryRepeatsTheRequest) {
  ShortTermClient::historyCode = 300;
  auto d = door(Value::object({{"lessonKind", 10}, {"selectLevel", 4}}));
  ASSERT_TRUE(d);
  EXPECT_NE(dialogText().find("[AE02-LexoriaPackage.shortTerm.SceneShortTermDoor-300]"), std::string::npos);
  ShortTermClient::historyCode = 0;
  // Drops the test's own reference, so that the retry cannot depend on the test keeping the door
  // alive.
  d.reset();
  headless->stepFrames(30);
  tapObject(dialogButton(GlobalErrorHandler::LABEL_RETRY));
  ASSERT_TRUE(pumpUntil([] { return ShortTermClient::historyCalls.size() == 2 && stackIdle(); }));
  EXPECT_EQ(ShortTermClient::historyCalls[1].course, 4u);
  EXPECT_EQ(ShortTermClient::historyCalls[1].kind, 10u);
}

}  // namespace
