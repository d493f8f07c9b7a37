// The embedded default's member peer through the member-server client in the Stub access mode:
// the demo accounts and their passwords, what every door of both homes gets to show, and the
// member's progress (results, read marks, goal and level settings) kept across a restart.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "SampleContentPaths.h"
#include "lesson/LessonID.h"
#include "memberapi/facade/FacadeFixture.h"
#include "memberapi/stub/StubMember.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"

namespace {

using namespace facadetest;
using lexoria::StubMember;
namespace fs = std::filesystem;

// Each test gets its own temporary copy of the stub folder and its own state file, so nothing a
// member posts reaches the source tree or the next test. A request goes through the client, its
// callback adds an outcome string such as "1,0,-", and the helpers wait for that string before the
// test looks at any result. The peer is shared within the process, which is why it is dropped
// explicitly whenever a test needs it to load from disk.
class StubPeer : public FacadeTest {
public:
  // The base fixture runs first because `settings_` comes from it, and the settings are complete
  // before `makeClient` builds a client from them. The state file is only named here, not created,
  // so a test begins with the sample past and no stored changes.
  void SetUp() override {
    FacadeTest::SetUp();
    auto dir = platform::createTempDirectory(fs::temp_directory_path(), "stubpeer");
    // Checked before the optional path is dereferenced below.
    ASSERT_TRUE(dir);
    root_ = *dir;
    fs::create_directories(root_ / "app");
    fs::copy(samplecontent::stubFolder(), root_ / "app" / "stub", fs::copy_options::recursive);
    stateFile_ = root_ / "storage" / "stub_member.json";
    settings_->accessMode = 2;
    settings_->applicationFolder = platform::fileUrlFromPath(root_ / "app");
    settings_->stubStateFile = stateFile_.string();
    StubMember::forgetShared();
    makeClient();
  }
  // The shared peer and the base fixture go before the folder, so the files are deleted only when
  // their users are gone.
  void TearDown() override {
    StubMember::forgetShared();
    FacadeTest::TearDown();
    platform::deleteRecursively(root_);
  }
  // A new process: the peer reads its state file again, the client logs in again.
  void restart(const char* user = "sakura01", const char* password = "sample-pass") {
    // Dropping the shared peer is what makes this a restart: whatever is read afterwards can only
    // come from the stub folder and the state file. The login outcome is not returned, and the
    // default account is sakura01, so a test of another member has to pass its name and password.
    StubMember::forgetShared();
    makeClient();
    login(user, password);
  }
  // Returns the outcome as text, for example "1,0,-" for a login and "0,100,-" for a refusal, or
  // an empty string when none arrived. Outcomes are cleared before and after, so the next call
  // waits for its own outcome and not for this one.
  std::string login(const std::string& user, const std::string& password) {
    outcomes.clear();
    client().login(user, password, message());
    EXPECT_TRUE(waitOutcomes(1));
    settle();
    std::string outcome = outcomes.empty() ? "" : outcomes.front();
    outcomes.clear();
    return outcome;
  }
  // Runs one request that has to succeed with code 0. The ASSERT macros leave only this helper,
  // not the calling test, so a result filled by the callback may still be null afterwards. Tests
  // that expect a refusal do the clearing and waiting themselves.
  template <class F>
  void run(F&& call) {
    outcomes.clear();
    call();
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    // Only the first three characters count: "1,0" is success with code 0, and a message after it
    // is ignored.
    ASSERT_EQ(outcomes.front().substr(0, 3), "1,0") << outcomes.front();
    outcomes.clear();
  }
  // The year is fixed at 2016. The lambda writes to a local by reference, which works because
  // `run` waits for the callback before it returns. Vocabulary and grammar (10 and 11) go by
  // stage, and the tests mostly ask for them with month 0.
  std::shared_ptr<lexoria::StudyHistory> history(std::uint32_t course, std::uint32_t month, std::uint32_t kind) {
    std::shared_ptr<lexoria::StudyHistory> h;
    run([&] {
      client().getStudyHistory(course, 2016, month, kind, [&](bool ok, std::uint32_t c, auto v) {
        h = v;
        add(flag(ok) + "," + std::to_string(c));
      });
    });
    return h;
  }
  // Same waiting scheme as `history`, for the short-term course. Month 0 or kind 0 asks for a door
  // that spans several months or parts, such as the writing themes or the speaking parts.
  std::shared_ptr<lexoria::ShortTermStudyHistory> shortTerm(std::uint32_t month, std::uint32_t kind, const char* screen) {
    std::shared_ptr<lexoria::ShortTermStudyHistory> h;
    run([&] {
      client().getShortTermStudyHistory(1, 1, month, kind, screen,
                                        [&](bool ok, std::uint32_t c, const Text&, const Text&, auto v) {
                                          h = v;
                                          add(flag(ok) + "," + std::to_string(c));
                                        });
    });
    return h;
  }
  // One lesson's record: `right` of `questions` answered right.
  static std::shared_ptr<lexoria::LessonInfo> result(const std::string& lessonId, std::uint32_t questions,
                                                     std::uint32_t right) {
    auto info = std::make_shared<lexoria::LessonInfo>();
    lexoria::PL_Lesson lesson;
    lesson.id = lessonId;
    // Cleared from half right upwards; doubling avoids the rounding of an integer division. With 4
    // questions, 1 right gives 2 >= 4 and stays 0, while 2 right gives 4 >= 4 and sets 1.
    lesson.clearState = right * 2 >= questions ? 1 : 0;
    lesson.questionNum = questions;
    lesson.answerNum = right;
    for (std::uint32_t i = 0; i < questions; ++i) {
      lexoria::PL_Item item;
      // Numbers start at 1, so the first item of "R201604LRLA03" is "R201604LRLA03001". The two
      // fixed zeros give three digits up to nine questions.
      item.id = lessonId + "00" + std::to_string(i + 1);
      // The first `right` items are the cleared ones, so the items agree with `answerNum`.
      item.cleared = i < right ? 1 : 0;
      lesson.item.push_back(item);
    }
    lexoria::PL_Content content;
    // Taken from the lesson id, so the content type cannot disagree with the lesson it holds.
    content.type = lexoria::LessonID(lessonId).typecode();
    // This stores a copy, as does the next push, so the lesson has to be complete with its items
    // by now.
    content.lesson.push_back(lesson);
    info->content.push_back(content);
    return info;
  }
  // Gives null when no row has the id. The pointer belongs to the list passed in: keep the history
  // in a variable, or use the result within the same expression when the history is a temporary.
  template <class Row>
  static const Row* find(const std::vector<std::shared_ptr<Row>>& rows, const std::string& id) {
    for (const auto& r : rows)
      if (r->id == id) return r.get();
    return nullptr;
  }

  // `root_` holds everything a test writes and is deleted in TearDown; `stateFile_` lies inside
  // it.
  fs::path root_, stateFile_;
};

TEST_F(StubPeer, TheDemoAccountsLogInWithTheirPasswordsAndNothingElseDoes) {
  struct Case {
    const char* user;
    const char* password;
    const char* outcome;
    const char* uniqueId;
  } cases[] = {
      {"sakura01", "sample-pass", "1,0,-", "demo0001"},
      {"haruto02", "haruto-pass", "1,0,-", "demo0002"},
      {"hana03", "hana-pass", "1,0,-", "demo0003"},
      {"sakura01", "haruto-pass", "0,100,-", ""},  // another account's password
      {"sakura01", "", "0,100,-", ""},
      {"SAKURA01", "sample-pass", "0,100,-", ""},
      {"nobody", "sample-pass", "0,100,-", ""},
  };
  // A new client for each case, so a refused login shows an empty unique id and not the one left
  // by the case before. An unknown user, a wrong password and a name in the wrong case all get the
  // same code 100.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    makeClient();
    EXPECT_EQ(login(c.user, c.password), c.outcome);
    EXPECT_EQ(client().unique_id(), c.uniqueId);
  }
  // The passwords are kept only as salted digests.
  const std::string accounts = samplecontent::readFile(samplecontent::stubFolder() / StubMember::ACCOUNTS_FILE);
  for (const char* password : {"sample-pass", "haruto-pass", "hana-pass"}) EXPECT_EQ(accounts.find(password), std::string::npos);
}

TEST_F(StubPeer, EveryDoorOfBothHomesListsThreeOrFourDistinctSampleLessonsNewBegunAndDone) {
  // Goes from the lesson id to its document, so a row naming a lesson the sample content lacks is
  // caught.
  auto exists = [](const std::string& id) {
    return fs::is_regular_file(samplecontent::contentRoot() / lexoria::LessonID(id).pathToJSON());
  };
  // `fresh`: a list a new member finds with a lesson done (a score), one begun and one new.
  auto checkList = [&](const auto& rows, const std::string& where, bool fresh = true) {
    SCOPED_TRACE(where);
    EXPECT_GE(rows.size(), 3u);
    EXPECT_LE(rows.size(), 4u);
    std::set<std::string> names, states;
    for (const auto& r : rows) {
      // `insert` reports false for a name already in the set, which makes a repeated title within
      // one list fail.
      EXPECT_TRUE(names.insert(r->lessonName).second) << r->lessonName;
      EXPECT_TRUE(exists(r->id)) << r->id;
      // Played with a score is done, a score without the play flag is begun, and neither is new. A
      // row with `playFlag` 0 and `answer` 50 is thus begun. A played row with 0 gets a name of
      // its own, which the set expected below does not contain.
      states.insert(r->playFlag == 1 ? (r->answer > 0 ? "done" : "done without a score") : r->answer > 0 ? "begun" : "new");
    }
    if (fresh) {
      // Set equality asks for all three states and no other. In a list of three rows each state
      // therefore occurs exactly once.
      EXPECT_EQ(states, (std::set<std::string>{"done", "begun", "new"}));
    }
  };
  ASSERT_EQ(login("sakura01", "sample-pass"), "1,0,-");
  // These kinds go by month, and the stage handed to the wrapper is the one the reply itself
  // names.
  for (std::uint32_t kind : {1u, 6u, 8u, 9u}) {
    auto h = history(1, 4, kind);
    auto rows = lexoria::StudyHistoryListWrapper(h).getLessonHistory(kind, h->stage);
    checkList(rows, "regular kind " + std::to_string(kind));
    for (const auto& r : rows) EXPECT_NE(lexoria::LessonID(r->id).type(), lexoria::LessonID::TYPE_PATTERNPRACTICE);
  }
  // These kinds go by stage: one reply carries the rows of both. The member stands at stage 1, so
  // only that stage has to show the done, begun and new mix; stage 2 is checked for its size,
  // names and documents.
  for (std::uint32_t kind : {10u, 11u}) {
    auto h = history(1, 0, kind);
    lexoria::StudyHistoryListWrapper w(h);
    EXPECT_EQ(h->stage, 1u);
    for (std::uint32_t stage : {1u, 2u})
      checkList(w.getLessonHistory(kind, stage), "regular stage " + std::to_string(stage), stage == 1);
  }

  for (auto [kind, screen] : std::vector<std::pair<std::uint32_t, const char*>>{{6, "QV_APP_N203"}, {8, "QV_APP_N202"}}) {
    auto h = shortTerm(4, kind, screen);
    auto rows = lexoria::ShortTermStudyHistoryListWrapper(h).getLessonHistory(kind);
    // One line of buttons per training, at most four in a line.
    std::map<std::string, std::vector<std::shared_ptr<lexoria::ST_LessonHistory>>> lines;
    // Groups the flat list by training, as the limit of four applies to each line and not only to
    // the whole door.
    for (const auto& r : rows) lines[r->trainingId].push_back(r);
    for (const auto& [training, line] : lines) EXPECT_LE(line.size(), 4u) << training;
    checkList(rows, screen);
  }
  // Month 0 asks for the themes. Each theme row carries the month whose door is opened next, and
  // every row behind that door has to carry the same month.
  auto top = shortTerm(0, 9, "QV_APP_N204");
  ASSERT_EQ(top->lessonHistoryList.size(), 2u) << "one row per writing theme";
  std::set<std::uint32_t> months;
  for (const auto& theme : top->lessonHistoryList) {
    months.insert(theme->monthId);
    auto door = shortTerm(theme->monthId, 9, "QV_APP_N205");
    checkList(lexoria::ShortTermStudyHistoryListWrapper(door).getLessonHistory(9), "writing month " + std::to_string(theme->monthId));
    for (const auto& r : door->lessonHistoryList) EXPECT_EQ(r->monthId, theme->monthId);
  }
  // A set drops duplicates, so two entries prove that the two themes belong to different months.
  EXPECT_EQ(months.size(), 2u);
  for (auto [kind, screen] : std::vector<std::pair<std::uint32_t, const char*>>{{10, "QV_APP_N206"}, {11, "QV_APP_N207"}}) {
    auto h = shortTerm(0, kind, screen);
    for (std::uint32_t stage : {1u, 2u})
      checkList(lexoria::ShortTermStudyHistoryListWrapper(h).getLessonHistory(kind, stage), std::string(screen), stage == 1);
  }
  // The speaking door: one row per part, titled with the speaking course, never with another kind's name.
  auto speaking = shortTerm(1, 0, "QV_APP_N221");
  std::set<std::uint32_t> parts;
  for (const auto& r : speaking->lessonHistoryList) {
    parts.insert(r->lessonKind);
    EXPECT_EQ(r->shortTermContentTypeName, "スピーキング");
  }
  // The set shows that all four parts are there, and the size check after it that none is listed
  // twice.
  EXPECT_EQ(parts, (std::set<std::uint32_t>{12, 13, 14, 15}));
  EXPECT_EQ(speaking->lessonHistoryList.size(), 4u);
  for (std::uint32_t kind : {12u, 13u, 14u, 15u}) {
    auto h = shortTerm(1, kind, "QV_APP_N222");
    checkList(lexoria::ShortTermStudyHistoryListWrapper(h).getLessonHistory(kind), "part " + std::to_string(kind));
  }
}

TEST_F(StubPeer, APostedResultShowsInItsDoorOnceWithItsEffectAndSurvivesARestart) {
  ASSERT_EQ(login("sakura01", "sample-pass"), "1,0,-");
  auto before = history(1, 4, 6);
  ASSERT_TRUE(find(before->lessonHistoryList, "R201604LRLA03"));
  // The sample score before the post; the checks below are only meaningful if it differs from the
  // new one.
  EXPECT_EQ(find(before->lessonHistoryList, "R201604LRLA03")->answer, 80u);

  // One of four right is a score of 25. That is below half, so the record is sent with
  // `clearState` 0, yet the row still counts as played.
  run([&] { client().postLessionList(1, 2016, 4, 6, result("R201604LRLA03", 4, 1), message()); });
  auto after = history(1, 4, 6);
  const auto* row = find(after->lessonHistoryList, "R201604LRLA03");
  ASSERT_TRUE(row);
  // The latest result replaces the row's score even when it is lower: 25 takes the place of 80.
  EXPECT_EQ(row->answer, 25u);
  EXPECT_EQ(row->playFlag, 1u);
  // The first list fetched after the post carries the effect and uses it up. The reply is held in
  // `after` for this reason; another `history` call before it would take the effect away.
  EXPECT_EQ(row->effectFlag, 1u) << "the done effect of the lesson just posted";
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->effectFlag, 0u) << "once only";

  // Vocabulary, stage by stage: the last lessons of stage 1 done move the member on to stage 2.
  EXPECT_EQ(history(1, 0, 10)->stage, 1u);
  run([&] { client().postLessionList(1, 2016, 1, 10, result("R201604FIZA04", 2, 2), message()); });
  // One lesson of stage 1 is still open after the first post, so the stage must not move yet.
  EXPECT_EQ(history(1, 0, 10)->stage, 1u);
  run([&] { client().postLessionList(1, 2016, 1, 10, result("R201604FIZA05", 2, 2), message()); });
  auto vocabulary = history(1, 0, 10);
  EXPECT_EQ(vocabulary->stage, 2u);
  // `effectStage` names the stage just completed, 1, while `stage` already names the one that
  // follows.
  EXPECT_EQ(vocabulary->effectStage, 1u);
  auto stage1 = lexoria::StudyHistoryListWrapper(vocabulary).getLessonHistory(10, 1);
  ASSERT_EQ(stage1.size(), 3u);
  // Index 2 is the last of the three stage 1 rows, the lesson posted second: 2 of 2 right gives
  // 100.
  EXPECT_EQ(stage1[2]->answer, 100u);
  EXPECT_EQ(lexoria::StudyHistoryListWrapper(vocabulary).getLessonHistory(10, 2)[0]->playFlag, 0u);
  EXPECT_EQ(lexoria::StudyHistoryListWrapper(history(1, 0, 11)).getLessonHistory(11, 1)[2]->playFlag, 0u)
      << "grammar keeps its own rows";

  restart();
  // The sample data says 80 for this lesson, so 25 can only have come from the state file.
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->answer, 25u);
  EXPECT_EQ(history(1, 0, 10)->stage, 2u);
  EXPECT_TRUE(fs::is_regular_file(stateFile_));
}

TEST_F(StubPeer, ShortTermResultsMoveTheHomesProgressAndTheSpeakingParts) {
  ASSERT_EQ(login("haruto02", "haruto-pass"), "1,0,-");
  // Fills the client's own copy of the summary, which `progress` and the stamp count read.
  run([&] { client().getShortTermSummary(errorCode()); });
  ASSERT_TRUE(client().shortTermSummary());
  // A kind missing from the summary gives 999 and not 0. If it is missing before the posts, the
  // later "greater than" check fails instead of passing by accident.
  auto progress = [&](std::uint32_t kind) {
    for (const auto& t : client().shortTermSummary()->contentType)
      if (t.lessonKindId == kind) return t.contentProgressLesson;
    return 999u;
  };
  // Plain numbers are taken out now, because the second fetch replaces the summary they come from.
  const std::uint32_t stamps = client().shortTermSummary()->totalStamp;
  const std::uint32_t reading = progress(8), speaking = progress(12);
  run([&] { client().postShortTermLessonList(1, 1, 4, 8, *result("R201604RERB02", 3, 3), errorCode()); });
  // Posted under part 13, while the summary is asked for kind 12: that one entry stands for all
  // the speaking parts.
  run([&] { client().postShortTermLessonList(1, 1, 4, 13, *result("R201604SBSB02", 2, 2), errorCode()); });
  run([&] { client().getShortTermSummary(errorCode()); });
  // One stamp for each of the two lessons posted.
  EXPECT_EQ(client().shortTermSummary()->totalStamp, stamps + 2);
  EXPECT_GT(progress(8), reading);
  EXPECT_GT(progress(12), speaking) << "the speaking ring counts every speaking part";
  auto door = shortTerm(4, 8, "QV_APP_N202");
  EXPECT_EQ(find(door->lessonHistoryList, "R201604RERB02")->answer, 100u);
  EXPECT_EQ(find(door->lessonHistoryList, "R201604RERB02")->effectFlag, 1u);
  auto parts = shortTerm(1, 0, "QV_APP_N221");
  // Each part's rate over its three lessons: one done, one begun (50), one new; the response
  // part's begun lesson now done with 100.
  const std::map<std::uint32_t, std::uint32_t> rates = {{12, (70 + 50) / 3}, {13, (80 + 100) / 3}, {14, (60 + 50) / 3},
                                                        {15, (90 + 50) / 3}};
  // The divisions drop the remainder, so the expected rates are 40, 60, 36 and 46 for the parts 12
  // to 15. `at` throws for a part outside these four, which fails the test as well.
  for (const auto& r : parts->lessonHistoryList) EXPECT_EQ(r->partAnswer, rates.at(r->lessonKind)) << r->lessonKind;

  // A record with no lesson in it is refused and changes nothing.
  outcomes.clear();
  // Sent without `run`, which would take the refusal for a failure.
  client().postShortTermLessonList(1, 1, 4, 8, lexoria::LessonInfo{}, errorCode());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.front().substr(0, 5), "0,200");
}

TEST_F(StubPeer, ReadMarksGoalModeAndLevelSettingsStickAcrossARestart) {
  ASSERT_EQ(login("sakura01", "sample-pass"), "1,0,-");
  run([&] { client().updateCachedSummary(errorCode()); });
  // One unread notice and one praise message to begin with; without this the empty lists after the
  // restart would prove nothing.
  ASSERT_EQ(client().summary()->contract.noticeList.size(), 1u);
  ASSERT_EQ(client().summary()->contract.homehageList.size(), 1u);
  // A first argument of 2 marks a notice and, in the next call, 1 marks a praise message. The id
  // follows, then the read flag.
  run([&] { client().postMessage(2, 101, 1, errorCode()); });
  run([&] { client().postMessage(1, 1, 1, errorCode()); });
  lexoria::ContentFlgs flags;
  flags.listeningFlg = 1;
  flags.writingFlg = 1;
  // Level 3 and mode 2, with only listening and writing switched on. All of these differ from what
  // the other tests send, so the values read back below can be told apart.
  run([&] { client().postObjectConfig(3, 2, flags, errorCode()); });
  // Sets vocabulary, kind 10, to level 2. Grammar is not sent and must still be 1 after the
  // restart.
  run([&] { client().postSelectLesson(10, 2, message()); });
  run([&] { client().sendPushSettings(std::string("token"), 0, message()); });

  // Each setting above was sent in the old session, so the checks from here on read what was
  // stored.
  restart();
  run([&] { client().updateCachedSummary(errorCode()); });
  EXPECT_TRUE(client().summary()->contract.noticeList.empty()) << "the read notice pops up no more";
  EXPECT_TRUE(client().summary()->contract.homehageList.empty()) << "nor the read praise message";
  EXPECT_EQ(client().summary()->selectVocabularyLevel, 2u);
  EXPECT_EQ(client().summary()->selectGrammarLevel, 1u);
  std::shared_ptr<std::vector<lexoria::Notice>> notices;
  run([&] {
    client().getNoticeInfo(1, [&](bool ok, std::uint32_t c, const Text&, const Text&, auto v) {
      notices = v;
      add(flag(ok) + "," + std::to_string(c));
    });
  });
  // Read notices leave the summary's pop-up list but stay in the full list, now with their read
  // flag set.
  for (const auto& n : *notices) EXPECT_EQ(n.readFlg, 1u) << n.noticeId;
  std::shared_ptr<lexoria::ObjectLevelSetting> level;
  run([&] {
    client().getObjectLevelSetting([&](bool ok, std::uint32_t c, auto v) {
      level = v;
      add(flag(ok) + "," + std::to_string(c));
    });
  });
  EXPECT_EQ(level->levelId, 3u);
  std::shared_ptr<lexoria::ModeContents> mode;
  run([&] {
    client().getModeContents([&](bool ok, std::uint32_t c, const Text&, const Text&, auto v) {
      mode = v;
      add(flag(ok) + "," + std::to_string(c));
    });
  });
  EXPECT_EQ(mode->selectedModeId, 2u);
  EXPECT_EQ(mode->listeningFlg, 1u);
  // Reading was not set in the flags sent, so it must come back as 0 and not be filled in.
  EXPECT_EQ(mode->readingFlg, 0u);
  EXPECT_EQ(mode->writingFlg, 1u);

  // Another member's records are their own.
  restart("haruto02", "haruto-pass");
  run([&] { client().updateCachedSummary(errorCode()); });
  // Still one unread notice for haruto02, although sakura01 has read hers: read marks are kept by
  // member.
  EXPECT_EQ(client().summary()->contract.noticeList.size(), 1u);
}

TEST_F(StubPeer, AnUnreadableStateFileIsSetAsideAndTheMembersStartAfresh) {
  // The broken file is in place before the shared peer is dropped, so the login below has to load
  // it.
  ASSERT_TRUE(platform::writeFileAtomically(stateFile_, "{not json"));
  StubMember::forgetShared();
  std::vector<platform::UnreadableValue> told;
  // The handler is global and refers to the local list, so it is removed again once the login has
  // loaded the file.
  platform::setUnreadableValueNotice([&](const platform::UnreadableValue& u) { told.push_back(u); });
  ASSERT_EQ(login("sakura01", "sample-pass"), "1,0,-");
  platform::setUnreadableValueNotice({});
  ASSERT_EQ(told.size(), 1u) << "told, with nothing to restore";
  // The broken file was the only one ever written, so there is no earlier generation to fall back
  // on.
  EXPECT_FALSE(told[0].restored);
  // Back at the sample score, so the login works with the demo past and not with an empty record.
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->answer, 80u);
  EXPECT_TRUE(fs::exists(stateFile_.string() + ".corrupt"));
  // A request of a member id that no account has is refused as an unknown session.
  client().unique_id("someone-else");
  outcomes.clear();
  // Code 102 is the unknown session, distinct from the 100 of a refused login. `run` is not used
  // because it accepts success only.
  client().getStudyHistory(1, 2016, 4, 6, value<lexoria::StudyHistory>());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.front(), "0,102,-");
}

}  // namespace

namespace {

TEST_F(StubPeer, ANewMemberAfterTheFirstGoalSettingHasNoProgressNoPraiseAndNoStamps) {
  ASSERT_EQ(login("hana03", "hana-pass"), "1,0,-");
  lexoria::ContentFlgs flags;
  flags.listeningFlg = 1;
  // The first goal setting comes before everything else, as a new member's first step; all the
  // zero checks below hold after it.
  run([&] { client().postObjectConfig(2, 1, flags, errorCode()); });
  run([&] { client().updateCachedSummary(errorCode()); });
  ASSERT_TRUE(client().summary());
  EXPECT_TRUE(client().summary()->contract.homehageList.empty()) << "no praise for lessons never done";
  // Goes through all the regular doors, so sample scores leaking into any one of them would show
  // up.
  for (std::uint32_t kind : {1u, 6u, 8u, 9u, 10u, 11u}) {
    auto h = history(1, 4, kind);
    ASSERT_TRUE(h) << kind;
    for (const auto& r : h->lessonHistoryList) {
      EXPECT_EQ(r->playFlag, 0u) << r->id;
      EXPECT_EQ(r->answer, 0u) << r->id;
    }
  }
  run([&] { client().getShortTermSummary(errorCode()); });
  ASSERT_TRUE(client().shortTermSummary());
  const auto& st = *client().shortTermSummary();
  // The short-term course must start from nothing too: no stamps, no pace message, and 0 for every
  // kind.
  EXPECT_EQ(st.totalStamp, 0u);
  EXPECT_TRUE(st.lessonPaceMsg.empty()) << st.lessonPaceMsg;
  for (const auto& t : st.contentType) EXPECT_EQ(t.contentProgressLesson, 0u) << t.lessonKindId;
  const auto door = shortTerm(4, 8, "QV_APP_N202");
  ASSERT_TRUE(door);
  for (const auto& r : door->lessonHistoryList) EXPECT_EQ(r->playFlag, 0u) << r->id;

  std::shared_ptr<lexoria::StudyRecord> record;
  run([&] {
    client().getStudyRecord(1, [&](bool ok, std::uint32_t c, const Text&, const Text&, auto v) {
      record = v;
      add(flag(ok) + "," + std::to_string(c));
    });
  });
  // Guards the dereferences below, since a failure inside `run` would leave the record null.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->nickName, "はな");
  EXPECT_EQ(record->totalLesson, 0u);
  EXPECT_EQ(record->monthTotalLesson, 0u);
  for (const auto& level : record->lessonHistoryList) EXPECT_EQ(level.lessonCmpFlg, 0u) << level.lessonLevelName;

  // Three April lessons of the member's own earn the month's praise; a demo member's sample past
  // stays as it was.
  for (const char* id : {"R201604LRLA03", "R201604LRLA04", "R201604LRLA05"})
    run([&] { client().postLessionList(1, 2016, 4, 6, result(id, 2, 2), message()); });
  run([&] { client().updateCachedSummary(errorCode()); });
  // The praise list was empty above, so this one entry was earned by the three posts.
  EXPECT_EQ(client().summary()->contract.homehageList.size(), 1u);
  // Called without arguments, this logs in sakura01 and not hana03. The last two checks are
  // therefore about a member with a sample past, whose praise and score of 80 the posts of hana03
  // must not touch.
  restart();
  run([&] { client().updateCachedSummary(errorCode()); });
  EXPECT_EQ(client().summary()->contract.homehageList.size(), 1u);
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->answer, 80u);
}

// What the peer answers when it cannot store a change: the server's failure, and nothing of the
// change is shown, neither now nor after a restart.
TEST_F(StubPeer, AChangeThatCannotBeStoredIsAnsweredAsTheServersFailureAndIsNotShown) {
  ASSERT_EQ(login("hana03", "hana-pass"), "1,0,-");
  lexoria::ContentFlgs flags;
  // Stored while writing still works, so that the refused change to level 3 has an older value, 2,
  // to be compared with.
  run([&] { client().postObjectConfig(2, 1, flags, errorCode()); });
  // Fails the writes to the state file and no others.
  platform::forTest_setWriteFault([&](const fs::path& p) { return p == stateFile_; });
  struct Post {
    const char* name;
    std::function<void()> send;
  };
  // Three services that each change another part of the member's record, so none of them may show
  // a change that was not stored.
  for (const Post& p : {Post{"lesson result", [&] { client().postLessionList(1, 2016, 4, 6, result("R201604LRLA03", 4, 3), message()); }},
                        Post{"goal setting", [&] { client().postObjectConfig(3, 2, flags, errorCode()); }},
                        Post{"read mark", [&] { client().postMessage(2, 101, 1, errorCode()); }}}) {
    SCOPED_TRACE(p.name);
    outcomes.clear();
    p.send();
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    // Code 1000 is the failure expected here; `run` cannot be used because it insists on success.
    EXPECT_EQ(outcomes.front().substr(0, 6), "0,1000") << outcomes.front();
  }
  // Asked before the restart and while writing still fails, so it shows that the running peer has
  // not kept the refused score in memory either.
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->playFlag, 0u) << "no score shown that is not kept";
  // The fault is global to the process, so it is lifted before the peer has to store anything
  // again.
  platform::forTest_setWriteFault({});
  // From here on the answers come from the disk, where only the first goal setting was stored.
  restart("hana03", "hana-pass");
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->playFlag, 0u);
  std::shared_ptr<lexoria::ObjectLevelSetting> level;
  run([&] {
    client().getObjectLevelSetting([&](bool ok, std::uint32_t c, auto v) {
      level = v;
      add(flag(ok) + "," + std::to_string(c));
    });
  });
  EXPECT_EQ(level->levelId, 2u) << "the goal that was stored";
  run([&] { client().updateCachedSummary(errorCode()); });
  EXPECT_EQ(client().summary()->contract.noticeList.size(), 1u) << "the notice is still unread";
  // With the disk writable again the same post is kept.
  run([&] { client().postLessionList(1, 2016, 4, 6, result("R201604LRLA03", 4, 3), message()); });
  // Three of four right gives 75, so the earlier refusal left nothing behind that blocks the same
  // post.
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->answer, 75u);
}

TEST_F(StubPeer, ADamagedStateFileIsReadFromItsLastGoodGenerationAndTheLossIsTold) {
  ASSERT_EQ(login("hana03", "hana-pass"), "1,0,-");
  // The order of these two posts matters: the first makes the generation to fall back on, the
  // second the current one. Damage to the current file then loses the lesson result and keeps the
  // read mark.
  run([&] { client().postMessage(2, 101, 1, errorCode()); });
  run([&] { client().postLessionList(1, 2016, 4, 6, result("R201604LRLA03", 4, 3), message()); });
  // Cuts the file to 150 bytes, so its JSON is no longer complete.
  ASSERT_EQ(::truncate(stateFile_.c_str(), 150), 0);
  std::vector<platform::UnreadableValue> told;
  platform::setUnreadableValueNotice([&](const platform::UnreadableValue& u) { told.push_back(u); });
  // Loads the damaged file while the handler is in place; the handler is taken away right after.
  restart("hana03", "hana-pass");
  platform::setUnreadableValueNotice({});
  ASSERT_EQ(told.size(), 1u);
  // Unlike a file broken from the start, this one has a good generation before it, so the notice
  // says the value was restored.
  EXPECT_TRUE(told[0].restored);
  run([&] { client().updateCachedSummary(errorCode()); });
  EXPECT_TRUE(client().summary()->contract.noticeList.empty()) << "the read mark of the generation before";
  EXPECT_EQ(find(history(1, 4, 6)->lessonHistoryList, "R201604LRLA03")->playFlag, 0u) << "the last change is what is lost";
  // The damaged file is put aside under this name even when an earlier generation could be
  // restored.
  EXPECT_TRUE(fs::exists(stateFile_.string() + ".corrupt"));
}

}  // namespace
