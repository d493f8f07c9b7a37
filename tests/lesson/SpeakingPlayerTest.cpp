// Role-play and pattern-practice players as a recording scene sees them, and the base player's
// pause handling, rates, total results and lesson records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "PlayerTestSupport.h"

using namespace lexoria;
using lessontest::json;
using platform::Value;

namespace {

// The turns of the first part are out of order on purpose, and two backgrounds share changeTiming
// 3, of which the later entry wins. Speaker type 0 marks the member's turns; types 1 and 2 are
// played by the scene.
const char* kRoleplay = R"({
  "lessonMeta": {"lessonId": "P201612RPZA01", "requiredResources": ["%%/images/frame.png", "sounds/common/se_tapped.mp3"]},
  "lessonData": {"parts": [
    {"turns": [
       {"turnNo": 2, "speakerType": 0, "speech": {"soundFile": "%/t2.mp3"}},
       {"turnNo": 3, "speakerType": 1, "speech": {"soundFile": "%/t3.mp3"}, "speaker": {"imageFile": "%%/tom.png"}},
       {"turnNo": 1, "speakerType": 1, "speech": {"soundFile": "%/t1.mp3"}}],
     "scenes": [{"changeTiming": 3, "scene": {"imageFile": "%/old.png"}},
                {"changeTiming": 3, "scene": {"imageFile": "%/bg3.png"}}]},
    {"turns": [{"turnNo": 4, "speakerType": 0}, {"turnNo": 5, "speakerType": 2}]}
  ]}
})";

// Question numbers are shuffled in the first part and start again at 1 in the second, so that
// sorting and the running serial can be told apart.
const char* kPattern = R"({
  "lessonMeta": {"lessonId": "R201604PPZA02"},
  "lessonData": {"parts": [
    {"partNo": 1, "questions": [{"questionNo": 3}, {"questionNo": 1, "hint": {"soundFile": "%/h1.mp3"}}, {"questionNo": 2}]},
    {"partNo": 2, "questions": [{"questionNo": 1}, {"questionNo": 2}, {"questionNo": 3}]}
  ]}
})";

}  // namespace

TEST(RoleplayPlayerTest, ThreePassesPerPartWithBackgroundsAndMemberTurns) {
  auto clock = platform::useManualClock();
  lessontest::FakeRoleplayScene scene;
  std::shared_ptr<LessonDataPlayerRoleplay> player;
  // The two member turns report 2 and then 3 attempts, which add up to the talkNum of 5 checked
  // below.
  int attempts = 2;
  scene.onMemberTurn = [&](const lexoria::LessonTurn&) {
    // Moves the manual clock during the member's turn: 3.7 s for each of two answers, 7.4 s in
    // all.
    clock->advance(3.7);
    player->addResultForSpeech(0.8, attempts++);
  };
  player = LessonDataPlayerRoleplay::create(&scene, json(kRoleplay), "P201612RPZA01");
  // Counts the member's turns, 2 and 4, and not all five turns.
  EXPECT_EQ(player->numberOfQuestions(), 2);
  player->start();
  // A part is gone through three times: the model is played, the member speaks, and the member's
  // speech is replayed. Turns run in order of turnNo, and each pass changes the background again
  // just before turn 3, since the pass may start from another picture.
  const std::vector<std::string> firstPart{
      "startPart",         "playTurn 1", "playTurn 2", "changeScene %/bg3.png", "playTurn 3", "endPhase",
      "startPartQuestion", "playTurn 1", "listenUsersSpeechTurn 2", "changeScene %/bg3.png", "playTurn 3", "endPhase",
      "startReplay",       "playTurn 1", "playUsersSpeechTurn 2", "changeScene %/bg3.png", "playTurn 3", "endPart"};
  // Has to be an ASSERT: with fewer calls the iterator computed next would lie beyond the end of
  // the vector.
  ASSERT_GE(scene.calls.size(), firstPart.size());
  const auto partEnd = scene.calls.begin() + static_cast<std::ptrdiff_t>(firstPart.size());
  EXPECT_EQ(std::vector<std::string>(scene.calls.begin(), partEnd), firstPart);
  EXPECT_EQ(std::vector<std::string>(partEnd, scene.calls.end()),
            (std::vector<std::string>{"startPart", "playTurn 4", "playTurn 5", "endPhase", "startPartQuestion",
                                      "listenUsersSpeechTurn 4", "playTurn 5", "endPhase", "startReplay",
                                      "playUsersSpeechTurn 4", "playTurn 5", "endPart"}));
  EXPECT_EQ(scene.finished, 1);

  auto rows = player->getResultForResultBoardContent();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].has("partNo"));
  // A confidence of 0.8 already earns the top rank.
  EXPECT_EQ(rows[0]["result"].asString(), "RESULT_SPEECH_SUPER");

  const auto info = player->getResultAsLessonInfo();
  const auto& lesson = info.content.at(0).lesson.at(0);
  EXPECT_EQ(info.content[0].type, "");
  EXPECT_EQ(lesson.id, "P201612RPZA01");
  ASSERT_EQ(lesson.item.size(), 2u);
  EXPECT_EQ(lesson.item[0].id, "P201612RPZA01002");
  // Item ids take the turn number, here 004 for the second answer, so they skip the turns the
  // member did not speak.
  EXPECT_EQ(lesson.item[1].id, "P201612RPZA01004");
  EXPECT_EQ(lesson.item[0].confidence, 0.8);
  EXPECT_EQ(lesson.item[0].speachNum, 2u);
  // The 3.7 s are cut to whole seconds, not rounded.
  EXPECT_EQ(lesson.item[0].responseTime, 3u);
  EXPECT_EQ(lesson.talkNum, 5);
  // Both answers count as correct, so the total result is perfect, which is sent as 2.
  EXPECT_EQ(lesson.clearState, 2u);
  // The total is cut once at the end. Adding the two cut item times would give 6.
  EXPECT_EQ(lesson.time, 7u);  // 7.4 s on the total stopwatch
  // The clock is global, so the manual one has to be taken out before other tests run.
  platform::setMonotonicClock(nullptr);
}

TEST(RoleplayPlayerTest, WithoutSceneBuildsTheQueueAndListsMedia) {
  auto player = LessonDataPlayerRoleplay::create(nullptr, json(kRoleplay), "P201612RPZA01");
  // The two parts of the previous test log 18 and 12 steps; the queue holds the same 30. Finishing
  // is not queued as a step of its own.
  EXPECT_EQ(player->queue().size(), 30u);
  EXPECT_EQ(player->queuedOperations().front(), "startPart");
  // Includes old.png, although a later background replaces it in play. "%" becomes the lesson's
  // folder, "%%" the common one, and a path without a prefix stays as written.
  auto media = player->getResourcesList();
  std::sort(media.begin(), media.end());
  EXPECT_EQ(media, (std::vector<std::string>{
                       "contents_RP/201612/primary/lesson_01/bg3.png", "contents_RP/201612/primary/lesson_01/old.png",
                       "contents_RP/201612/primary/lesson_01/t1.mp3", "contents_RP/201612/primary/lesson_01/t2.mp3",
                       "contents_RP/201612/primary/lesson_01/t3.mp3", "contents_RP/common/images/frame.png",
                       "contents_RP/common/tom.png", "sounds/common/se_tapped.mp3"}));
}

TEST(PatternPracticePlayerTest, PartsStartedOneByOneWithRunningSerials) {
  auto clock = platform::useManualClock();
  lessontest::FakePatternPracticeScene scene;
  std::shared_ptr<LessonDataPlayerPatternPractice> player;
  std::vector<double> times{4.2, 5.9, 3.0};
  std::size_t answer = 0;
  scene.onPerform = [&](const lexoria::LessonQuestion& q) {
    // The result is stored against the player's current question, so that has to be set before the
    // result is added.
    player->setCurrentQuestion(q);
    // The times wrap around, so each three-question part gets 4.2, 5.9 and 3.0 s whichever run it
    // is.
    player->addResultForSpeechWithTime(0.1, 1, times[answer++ % times.size()]);
  };
  player = LessonDataPlayerPatternPractice::create(&scene, json(kPattern), "R201604PPZA02");
  EXPECT_TRUE(player->queue().empty());
  EXPECT_EQ(player->numberOfQuestions(), 0);
  // Start plays nothing here and does not finish either: this player builds its queue when a part
  // is started.
  player->start();
  EXPECT_TRUE(scene.calls.empty());

  player->startPart(1);
  EXPECT_EQ(scene.calls, (std::vector<std::string>{"startPart 1", "startQuestionSpeech #1", "performQuestion 1",
                                                   "startQuestionSpeech #2", "performQuestion 2",
                                                   "startQuestionSpeech #3", "performQuestion 3"}));
  EXPECT_EQ(scene.finished, 1);
  scene.calls.clear();
  player->startPart(2);
  // Index 0 is the part itself and each question logs two lines, so 1 and 5 are the first and
  // third question. The serial carries on from the three questions of part 1.
  EXPECT_EQ(scene.calls[1], "startQuestionSpeech #4");
  EXPECT_EQ(scene.calls[5], "startQuestionSpeech #6");
  const auto second = player->getResultAsLessonInfo().content[0].lesson[0];
  // Three and not six: starting a part drops the results of the one before.
  ASSERT_EQ(second.item.size(), 3u);
  EXPECT_EQ(second.item[0].id, "R201604PPZA02004");
  EXPECT_EQ(second.item[0].cleared, 0u);  // confidence 0.1 is below grade 2
  EXPECT_EQ(second.item[0].responseTime, 4u);
  EXPECT_EQ(second.item[1].responseTime, 5u);
  EXPECT_EQ(second.item[2].responseTime, 3u);
  // The sum is taken over the cut item times, 4 + 5 + 3 = 12, where the uncut times would give
  // 13.1.
  EXPECT_EQ(second.time, 12u);  // no total stopwatch: the sum of the items
  EXPECT_EQ(second.talkNum, 3);
  EXPECT_EQ(player->getResultForResultBoardContent()[0]["partNo"].asNumber(), 2);

  scene.calls.clear();
  player->startPart(1);
  // Playing part 1 again hands out new serials, so its items become 007 to 009 and do not repeat
  // the ids of the first run.
  EXPECT_EQ(scene.calls[1], "startQuestionSpeech #7");
  EXPECT_EQ(player->getResultAsLessonInfo().content[0].lesson[0].item[2].id, "R201604PPZA02009");

  scene.calls.clear();
  player->startPart(5);
  EXPECT_TRUE(scene.calls.empty());
  // A part number that does not exist plays no step but still finishes, which makes four finishes
  // for four startPart calls. The results of the previous part are gone as well.
  EXPECT_EQ(scene.finished, 4);
  EXPECT_TRUE(player->results().empty());
  platform::setMonotonicClock(nullptr);
}

TEST(LessonDataPlayerTest, PauseHoldsExactlyOneContinuationAndResumeRunsItOnce) {
  lessontest::FakePatternPracticeScene scene;
  // From here the scene logs a step and keeps its continuation, so the test decides when each step
  // ends.
  scene.hold = true;
  auto player = LessonDataPlayerPatternPractice::create(&scene, json(kPattern), "R201604PPZA02");
  player->resume();  // nothing held: nothing runs
  player->startPart(2);
  ASSERT_EQ(scene.calls.size(), 1u);
  player->pause();
  // Copied before it is taken off the queue, because the same continuation is called a second time
  // further down.
  auto first = scene.held.front();
  scene.held.pop_front();
  // The step ends while the player is paused, so the player has to remember that the next step is
  // due without running it.
  first();
  EXPECT_EQ(scene.calls.size(), 1u) << "no step while paused";
  // A second pause must not lose the step that is already waiting; the resume after it still runs
  // that step.
  player->pause();
  player->resume();
  EXPECT_EQ(scene.calls.size(), 2u);
  EXPECT_EQ(scene.calls[1], "startQuestionSpeech #1");
  // The waiting step was used up by the first resume, so this one finds nothing to run.
  player->resume();
  EXPECT_EQ(scene.calls.size(), 2u);

  // A second call of a used continuation runs nothing.
  platform::ScopedTraceCapture traces;
  first();
  EXPECT_EQ(scene.calls.size(), 2u);
  EXPECT_TRUE(traces.contains("called again"));
  // A continuation that arrives after dispose reaches neither the next step nor performFinish.
  auto late = scene.held.back();
  player->dispose();
  late();
  EXPECT_EQ(scene.calls.size(), 2u);
  EXPECT_EQ(scene.finished, 0);

  // One that outlives its player is harmless.
  lessontest::FakePatternPracticeScene other;
  other.hold = true;
  auto gone = LessonDataPlayerPatternPractice::create(&other, json(kPattern), "R201604PPZA02");
  gone->startPart(1);
  ASSERT_EQ(other.held.size(), 1u);
  // Releases the test's hold on the player while the scene still keeps a continuation, which then
  // has to notice that its player is gone.
  gone.reset();
  other.held.front()();
  EXPECT_EQ(other.calls.size(), 1u);
}

TEST(LessonDataPlayerTest, ConstructionChecksTheDocument) {
  struct Case {
    const char* doc;
    const char* id;
    const char* error;  // null: accepted
  };
  // The cases follow the checks: metadata present, an id present, the id equal to the one passed
  // in, and a known subtype code. In the fourth the testId matches although the lessonId does not,
  // and the document is accepted, so testId takes precedence. In the last both ids agree and the
  // code ZZ is what fails.
  const Case cases[] = {
      {R"({"lessonData": {}})", "R201604LRLA03", "学習データにメタ情報 (lessonMeta) がありません。"},
      {R"({"lessonMeta": {}})", "R201604LRLA03",
       "学習データに レッスンID (lessonMeta.lessonID) または テストID (lessonMeta.testId) がありません。"},
      {R"({"lessonMeta": {"lessonId": "R201604LRLA04"}})", "R201604LRLA03",
       "学習データ内に記載されたレッスンIDとLessonDataPlayer初期化時に指定されたレッスンIDが一致しません。"},
      {R"({"lessonMeta": {"lessonId": "x", "testId": "R201604LRLA03"}})", "R201604LRLA03", nullptr},
      {R"({"lessonMeta": {"lessonId": "R201604LRZZ03"}})", "R201604LRZZ03", "Invalid Subtype Code in Lesson ID: ZZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    try {
      LessonDataPlayerListening::create(nullptr, json(c.doc), c.id);
      // Reached when create did not throw, so a case that expects an error fails here.
      EXPECT_EQ(c.error, nullptr);
    } catch (const std::exception& e) {
      // The opposite failure, an error where none was expected. It stops the test so that no null
      // pointer reaches the string comparison below.
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(LessonDataPlayerTest, ResultsAreSentAsTheirNumbers) {
  using P = LessonDataPlayer;
  struct Row {
    std::uint32_t sent;
    std::string_view name;
    std::uint32_t expectedSent;
    const char* expectedName;
  };
  // These numbers go to the server and must not shift when an enumerator is added or moved. An
  // unanswered question is sent as 9, which keeps it apart from 0 for a wrong one.
  const Row rows[] = {
      {P::API_VALUE_FOR_RESULT(P::RESULT_INCORRECT), nameOf(P::RESULT_INCORRECT), 0, "RESULT_INCORRECT"},
      {P::API_VALUE_FOR_RESULT(P::RESULT_CORRECT), nameOf(P::RESULT_CORRECT), 1, "RESULT_CORRECT"},
      {P::API_VALUE_FOR_RESULT(P::RESULT_NONE), nameOf(P::RESULT_NONE), 9, "RESULT_NONE"},
      {P::API_VALUE_FOR_TOTALRESULT(P::TOTALRESULT_INCORRECT), nameOf(P::TOTALRESULT_INCORRECT), 0,
       "TOTALRESULT_INCORRECT"},
      {P::API_VALUE_FOR_TOTALRESULT(P::TOTALRESULT_CLEARED), nameOf(P::TOTALRESULT_CLEARED), 1, "TOTALRESULT_CLEARED"},
      {P::API_VALUE_FOR_TOTALRESULT(P::TOTALRESULT_PERFECT), nameOf(P::TOTALRESULT_PERFECT), 2, "TOTALRESULT_PERFECT"},
      {P::API_VALUE_FOR_TOTALRESULT(P::TOTALRESULT_TRYAGAIN), nameOf(P::TOTALRESULT_TRYAGAIN), 9,
       "TOTALRESULT_TRYAGAIN"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.sent, r.expectedSent) << r.expectedName;
    EXPECT_EQ(r.name, r.expectedName);
  }
}

TEST(LessonDataPlayerTest, RatesTotalResultsAndClearStates) {
  struct Case {
    const char* meta;
    std::vector<QuestionResult> results;
    double rate;
    const char* total;
    unsigned clearState;
  };
  const QuestionResult C = LessonDataPlayer::RESULT_CORRECT;
  const QuestionResult I = LessonDataPlayer::RESULT_INCORRECT;
  const QuestionResult N = LessonDataPlayer::RESULT_NONE;
  // The limit is inclusive: 4 of 5 is exactly 80 % and clears, 3 of 5 does not. A result of NONE
  // counts as a question but not as a correct one, so one correct and one NONE give 0.5. Without a
  // clear condition, 1 of 3 is still cleared.
  const Case cases[] = {
      {R"("clearCondition": 80)", {C, C, C, C, I}, 0.8, "TOTALRESULT_CLEARED", 1},
      {R"("clearCondition": 80)", {C, C, C, I, I}, 0.6, "TOTALRESULT_INCORRECT", 0},
      {R"("clearCondition": 80)", {C, C, C, C, C}, 1, "TOTALRESULT_PERFECT", 2},
      {R"("clearCondition": 80)", {C, N}, 0.5, "TOTALRESULT_INCORRECT", 0},
      {R"("clearCondition": 80)", {}, 0, "TOTALRESULT_CLEARED", 1},  // no answers: 0 %, cleared
      {R"("other": 1)", {C, I, I}, 1.0 / 3, "TOTALRESULT_CLEARED", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.meta) + " n=" + std::to_string(c.results.size()));
    auto player = LessonDataPlayerListening::create(
        nullptr, json(std::string(R"({"lessonMeta": {"lessonId": "R201604LRLA03", )") + c.meta + "}}"),
        "R201604LRLA03");
    // The player has no scene or parts, so start plays nothing and the results are added by hand.
    player->start();
    for (QuestionResult r : c.results) player->addResult(r);
    EXPECT_DOUBLE_EQ(player->getTotalClearedRate(), c.rate);
    // With no answers the rate would be 0 / 0; it has to come out as 0, or NaN would spread into
    // the comparisons with the limit.
    EXPECT_FALSE(std::isnan(player->getTotalClearedRate()));
    EXPECT_EQ(nameOf(player->getTotalResult()), c.total);
    const auto lesson = player->getResultAsLessonInfo().content[0].lesson[0];
    EXPECT_EQ(lesson.clearState, c.clearState);
    EXPECT_EQ(lesson.questionNum, c.results.size());
    EXPECT_EQ(lesson.item.size(), c.results.size());
    // No speech result was added, which is shown as -1 and not as 0 attempts.
    EXPECT_EQ(lesson.talkNum, -1);
    for (std::size_t i = 0; i < c.results.size(); ++i)
      EXPECT_EQ(lesson.item[i].cleared, LessonDataPlayer::API_VALUE_FOR_RESULT(c.results[i]));
  }
}

TEST(LessonDataPlayerTest, ItemIdsTimesAndOptions) {
  auto clock = platform::useManualClock();
  lessontest::FakeRoleplayScene scene;
  std::shared_ptr<LessonDataPlayerRoleplay> player;
  scene.onMemberTurn = [&](const lexoria::LessonTurn& turn) {
    clock->advance(4.9);
    // Turn 7 passes -1, meaning no option was chosen: the stored option stays empty and the record
    // carries 0.
    player->addResult(LessonDataPlayer::RESULT_CORRECT, turn.turnNo == 7 ? -1 : 3);
  };
  player = LessonDataPlayerRoleplay::create(&scene, json(R"({"lessonMeta": {"lessonId": "P201612RPZA01"},
      "lessonData": {"parts": [{"turns": [{"turnNo": 1234, "speakerType": 0}, {"turnNo": 7, "speakerType": 0}]}]}})"),
                                            "P201612RPZA01");
  player->start();
  const auto lesson = player->getResultAsLessonInfo().content[0].lesson[0];
  ASSERT_EQ(lesson.item.size(), 2u);
  EXPECT_EQ(lesson.item[0].id, "P201612RPZA01007");
  // The number is padded to at least three digits but not cut: 7 becomes 007 and 1234 stays whole.
  // Turn 7 comes first because turns are sorted by number, not by their place in the document.
  EXPECT_EQ(lesson.item[1].id, "P201612RPZA011234");
  EXPECT_EQ(lesson.item[0].responseTime, 4u);
  EXPECT_EQ(lesson.item[0].choiceAnswer, 0u);
  EXPECT_EQ(lesson.item[1].choiceAnswer, 3u);
  // A plain answer has no confidence, which the record shows as -1, and counts no speech attempts.
  EXPECT_EQ(lesson.item[0].confidence, -1);
  EXPECT_EQ(lesson.item[0].speachNum, 0u);
  EXPECT_EQ(lesson.answerNum, 2u);
  // Two answers of 4.9 s make 9.8 s, cut to 9, while each item alone is cut to 4.
  EXPECT_EQ(lesson.time, 9u);
  EXPECT_FALSE(player->results()[0].selectedOption);

  // Paused time is not counted by the total stopwatch.
  player->pause();
  // If the stopwatch ran on during the pause, the time would be 109 instead of 9.
  clock->advance(100);
  player->resume();
  EXPECT_EQ(player->getResultAsLessonInfo().content[0].lesson[0].time, 9u);
  platform::setMonotonicClock(nullptr);
}

TEST(LessonDataPlayerTest, RehearsalRowsAndSpeechRanks) {
  auto player = LessonDataPlayerListening::create(nullptr, json(R"({"lessonMeta": {"lessonId": "R201604LRLA03"}})"),
                                                  "R201604LRLA03");
  // One object with a part number and one without, since a rehearsal row takes over partNo where
  // there is one and keeps the whole object under "data".
  platform::Array objects{json(R"({"partNo": 2, "x": 1})"), json(R"({"turnNo": 4})")};
  auto rows = player->getResultForRehearsalBoardContent(objects);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["result"].asString(), "RESULT_NONE");
  EXPECT_EQ(rows[0]["partNo"].asNumber(), 2);
  EXPECT_EQ(rows[1]["data"]["turnNo"].asNumber(), 4);

  // The values sit on the edges of the ranks: 0.6 is still GOOD and 0.3 still OK, while 0.29 falls
  // to NG. A confidence above 1 is out of range and ranks as NG, not as the best.
  const std::pair<double, const char*> ranks[] = {{0.9, "RESULT_SPEECH_SUPER"}, {0.6, "RESULT_SPEECH_GOOD"},
                                                  {0.3, "RESULT_SPEECH_OK"}, {0.29, "RESULT_SPEECH_NG"},
                                                  {1.5, "RESULT_SPEECH_NG"}};
  player->start();
  for (auto [confidence, row] : ranks) player->addResultForSpeechWithTime(confidence, 1, 1);
  auto board = player->getResultForResultBoardContent();
  for (std::size_t i = 0; i < board.size(); ++i) EXPECT_EQ(board[i]["result"].asString(), ranks[i].second);
  // Correct and incorrect part at the same edge as OK and NG: index 2 is the 0.3 and index 3 the
  // 0.29.
  EXPECT_EQ(player->results()[2].result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_EQ(player->results()[3].result, LessonDataPlayer::RESULT_INCORRECT);
  // NaN and negative times never reach the unsigned fields as garbage.
  player->addResultForSpeechWithTime(0.9, 1, std::nan(""));
  player->addResultForSpeechWithTime(0.9, 1, -3);
  const auto items = player->getResultAsLessonInfo().content[0].lesson[0].item;
  // The five ranked answers fill indexes 0 to 4, so 5 and 6 are the NaN and the -3. Converting
  // either straight to an unsigned integer is undefined in C++, so both have to be turned into 0
  // first.
  EXPECT_EQ(items[5].responseTime, 0u);
  EXPECT_EQ(items[6].responseTime, 0u);
}
