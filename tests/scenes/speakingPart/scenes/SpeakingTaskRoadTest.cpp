// The sample speaking tasks from the speaking-part door and back: every question started from
// its popup, the judged ones heard from a replayed voice that the loopback recognizer scores,
// the free ones answered with OK, every part board passed, the lesson posted to the loopback
// member server, and back at the door the done effect on the lesson the server now flags. Also
// one task after another through the door: the next task's pictures survive the one left.
#include <gtest/gtest.h>

#include "SpeakingTaskFixture.h"
#include "dialog/HelpDialog.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "lesson/doneAnimation/MoveStar.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"
#include "scenes/speakingPart/shared/LessonStartPopup.h"
#include "support/lessonplay/LessonPlay.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using namespace speakingtasktest;
using lessonscenetest::kMember;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;
using testsupport::recognition::ScriptedAnswer;

namespace {

constexpr std::uint32_t kCourse = 1;

// The recognizer's reply: two words, the confidence, and tags for more words than any sample
// answer has, so the whole confidence counts.
std::string recognized(double confidence) {
  std::string tags = "1";
  for (int i = 2; i <= 20; ++i) tags += "|" + std::to_string(i);
  return "I:0.9:100:300|like:0.8:300:600\n" + std::to_string(confidence) + "\n100-600\n" + tags + "\nrule_main\n\n\n\n";
}

struct DoorRow {
  const char* id;
  bool played;
  bool flagged;
};

// The speaking-part door's history: one row per lesson of the part, in lesson order.
std::string doorsReply(int kind, const std::vector<DoorRow>& rows, int stage) {
  std::string list;
  int order = 0;
  for (const auto& r : rows)
    list += std::string("<lessonHistoryInfo><lessonId>") + r.id + "</lessonId><courseId>1</courseId><monthId>4</monthId>"
            "<shortTermContentTypeName>スピーキング</shortTermContentTypeName><lessonName>" + r.id +
            "</lessonName><lessonOrder>" + std::to_string(++order) + "</lessonOrder><modified>2016-03-01 09:00:00</modified>"
            "<playFlag>" + (r.played ? "1" : "0") + "</playFlag><answer>0</answer><effectFlag>" + (r.flagged ? "1" : "0") +
            "</effectFlag><confidenceFlg>0</confidenceFlg><kindName>パート</kindName><lessonKind>" + std::to_string(kind) +
            "</lessonKind></lessonHistoryInfo>";
  return "<response><header><resultCode>0</resultCode></header><body><stage>" + std::to_string(stage) +
         "</stage><effectStage>" + std::to_string(stage) + "</effectStage><lessonHistoryList>" + list +
         "</lessonHistoryList></body></response>";
}

bool shown(const platform::DisplayObject& o) { return o.visible() && o.alpha() >= 1; }

int starsOn(const platform::DisplayObjectContainer& c) {
  int n = 0;
  for (int i = 0; i < c.numChildren(); ++i)
    if (std::dynamic_pointer_cast<MoveStar>(c.getChildAt(i))) ++n;
  return n;
}

class SpeakingTaskRoad : public SpeakingTaskFixture {
protected:
  void SetUp() override {
    SpeakingTaskFixture::SetUp();
    SceneSpeakingPartDoor::registerClass();
    LessonResults::updateCurrentCourseInfo(kMember, kCourse, 2016, 4);
    for (const char* t : {HelpDialog::TYPE_SASA, HelpDialog::TYPE_SBSB, HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD})
      LessonResults::saveHelpDialogShowed(std::string(kMember), t);
    // The confidence bands come with the short-term summary, as after the login.
    bool fetched = false;
    LXQVServerAPIClient::getInstance().getShortTermSummary(
        [&fetched](bool ok, std::uint32_t, const auto&, const auto&) { fetched = ok; });
    ASSERT_TRUE(pumpUntil([&] { return fetched; }));
    recognizer->fallback(ScriptedAnswer::reply(recognized(0.9)));
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(
        testsupport::speech::toFloats(testsupport::speech::speechBytes(SPEECH_CLIPS, 1, 0.5, 1.0))));
  }

  static Value doorParams(int kind) {
    return Value::object({{"courseId", kCourse}, {"monthId", 4}, {"lessonKind", kind}});
  }
  std::shared_ptr<SceneSpeakingPartDoor> door() const {
    return std::dynamic_pointer_cast<SceneSpeakingPartDoor>(StoryBoard::getCurrentScene());
  }
  std::shared_ptr<SceneTimedSpeakingTask> task() const {
    return std::dynamic_pointer_cast<SceneTimedSpeakingTask>(StoryBoard::getCurrentScene());
  }
  // The door on show with its rows, the busy indicator down.
  bool doorReady() {
    return pumpUntil([&] {
      auto d = door();
      return d && stackIdle() && !d->rows().empty() && !LoadingIndicator::isShowing();
    });
  }
  // Taps the door's row and waits for its task on show.
  std::shared_ptr<SceneTimedSpeakingTask> openRow(std::size_t row, const char* scene) {
    auto d = door();
    if (!d || row >= d->rows().size()) return nullptr;
    tapObject(d->rows()[row].button);
    pumpUntil([&] { return StoryBoard::getCurrentSceneName() == scene && stackIdle() && task() && task()->nowDisplay(); });
    return task();
  }
  // Plays the task until its last board is on show (the shared moves); gives the part boards
  // passed with OK. The part boards draw only their bands: the scene's background shows through.
  bool playToLastBoard(const std::shared_ptr<SceneTimedSpeakingTask>& s, int& boardsPassed) {
    return testsupport::lessonplay::playTimedSpeaking(*headless, *s, &boardsPassed, [&] {
             auto back = std::dynamic_pointer_cast<platform::Image>(s->getChildAt(0));
             EXPECT_TRUE(back && back->visible() && back->width() >= 2208 && back->height() >= 1242);
           }) == "";
  }
  // "終了" of the pause question of the board on show, which leaves the task.
  bool closeBoard(const std::shared_ptr<SceneTimedSpeakingTask>& s) {
    return testsupport::lessonplay::leaveTimedSpeaking(*headless, *s) == "";
  }

  platform::ScopedTraceCapture traces;
};

// How often `element`, an element with its value, occurs in the body.
std::size_t countOf(const std::string& body, const std::string& element) {
  std::size_t n = 0;
  for (auto at = body.find(element); at != std::string::npos; at = body.find(element, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(SpeakingTaskRoad, EverySampleTaskFromTheDoorThroughItsBoardsToThePostAndBackWithTheDoneEffect) {
  struct Case {
    const char* id;
    int kind;
    const char* scene;
    std::vector<DoorRow> rows;  // as the door first lists them; the lesson played is row `row`
    std::size_t row;
    int questions;
    int judged;         // questions judged (cleared 1 at the recognizer's 0.9), the others free (9)
    int boardsWithOk;   // per-part boards passed with OK; the measures format shows none
    bool lessonWide;    // ends on the lesson-wide board
  } cases[] = {
      {"R201604SBSB01", 13, SceneNames::RESPONSE, {{"R201604SBSB01", false, false}, {"R201604SBSB02", false, false}}, 0, 1, 1, 0, true},
      {"R201604SBSB02", 13, SceneNames::RESPONSE, {{"R201604SBSB01", true, false}, {"R201604SBSB02", false, false}}, 1, 2, 2, 1, false},
      {"R201604SDSD01", 15, SceneNames::PRONOUNCE_DESCRIPTION, {{"R201604SDSD01", false, false}}, 0, 1, 0, 0, true},
      {"R201604SCSC01", 14, SceneNames::ANNOUNCEMENT, {{"R201604SCSC01", false, false}, {"R201604SCSC02", false, false}}, 0, 1, 1, 0, true},
      {"R201604SCSC02", 14, SceneNames::ANNOUNCEMENT, {{"R201604SCSC01", true, false}, {"R201604SCSC02", false, false}}, 1, 2, 1, 1, false},
  };
  int stage = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    server.clearRequests();
    server.setReply("short_term_doors/get", doorsReply(c.kind, c.rows, stage));
    StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"params", doorParams(c.kind)}}));
    ASSERT_TRUE(doorReady());
    ASSERT_EQ(door()->rows().size(), c.rows.size());
    EXPECT_FALSE(door()->effectRow()) << "no effect before the lesson";

    auto s = openRow(c.row, c.scene);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->_sceneParameter["lessonData"].asString(), c.id);
    EXPECT_EQ(s->isMeasuresFormat(), c.lessonWide);
    int boards = 0;
    ASSERT_TRUE(playToLastBoard(s, boards));
    EXPECT_EQ(boards, c.boardsWithOk);
    ASSERT_TRUE(stepFor(5, [&] { return server.countFor("short_term_lesson/post") == 1 && !LoadingIndicator::isShowing(); }));

    auto post = server.requestsFor("short_term_lesson/post").at(0);
    EXPECT_TRUE(post.valid()) << post.problem;
    EXPECT_EQ(post.value("lessonKindId").value_or(""), std::to_string(c.kind));
    EXPECT_EQ(post.value("courseId").value_or(""), std::to_string(kCourse));
    EXPECT_EQ(post.value("monthId").value_or(""), "4");
    EXPECT_EQ(post.value("year").value_or(""), "1");
    const std::string& b = post.body;
    EXPECT_NE(b.find(std::string("<lessonId>") + c.id + "</lessonId>"), std::string::npos);
    EXPECT_NE(b.find("<questionNum>" + std::to_string(c.questions) + "</questionNum>"), std::string::npos) << b;
    EXPECT_NE(b.find("<answerNum>" + std::to_string(c.judged) + "</answerNum>"), std::string::npos) << b;
    EXPECT_EQ(countOf(b, "<cleared>1</cleared>"), static_cast<std::size_t>(c.judged)) << b;
    EXPECT_EQ(countOf(b, "<cleared>9</cleared>"), static_cast<std::size_t>(c.questions - c.judged)) << b;
    EXPECT_NE(b.find(std::string("<id>") + c.id + "000</id>"), std::string::npos) << b;

    // The server now marks the lesson played and flags its effect.
    std::vector<DoorRow> after = c.rows;
    after[c.row].played = after[c.row].flagged = true;
    server.setReply("short_term_doors/get", doorsReply(c.kind, after, ++stage));
    ASSERT_TRUE(closeBoard(s));
    ASSERT_TRUE(doorReady());
    auto d = door();
    EXPECT_EQ(d->sceneParameter["lessonData"].asString(), c.id);
    EXPECT_TRUE(d->sceneParameter["lessonFinished"].asBool());
    EXPECT_EQ(d->effectRow(), std::optional<std::size_t>(c.row));
    EXPECT_TRUE(d->rows()[c.row].stamp);
    ASSERT_TRUE(pumpUntil([&] { return d->isDoneEffectRunning(); }));
    EXPECT_EQ(starsOn(*d), SceneSpeakingPartDoor::MAX_STAR_DRAW_NUMBER);
    ASSERT_TRUE(pumpUntil([&] { return !d->isDoneEffectRunning(); }, 3000));
    EXPECT_EQ(server.countFor("short_term_doors/get"), 2u);
    EXPECT_EQ(server.countFor("short_term_lesson/post"), 1u);
  }
  EXPECT_FALSE(traces.contains("is not loaded")) << traces.joined();
}

TEST_F(SpeakingTaskRoad, TheNextTaskKeepsItsPicturesWhenTheTaskLeftBeforeItIsReleased) {
  // From the description task to the announcement task through the door, as a member goes, and
  // straight from one task to the other: the task left releases its textures when it is gone,
  // after the next one has loaded its own.
  struct Case {
    const char* name;
    bool throughDoor;
  } cases[] = {{"through the door", true}, {"straight", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    traces.clear();
    server.setReply("short_term_doors/get", doorsReply(15, {{"R201604SDSD01", false, false}}, 0));
    StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"params", doorParams(15)}}));
    ASSERT_TRUE(doorReady());
    auto description = openRow(0, SceneNames::PRONOUNCE_DESCRIPTION);
    ASSERT_TRUE(description);
    int boards = 0;
    ASSERT_TRUE(playToLastBoard(description, boards));
    description.reset();
    if (c.throughDoor) {
      server.setReply("short_term_doors/get", doorsReply(14, {{"R201604SCSC02", false, false}}, 0));
      ASSERT_TRUE(closeBoard(task()));
      ASSERT_TRUE(pumpUntil([&] { return door() && stackIdle(); }));
      // Into the announcement part's door.
      StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"params", doorParams(14)}}));
      ASSERT_TRUE(doorReady());
      ASSERT_EQ(door()->rows().size(), 1u);
      ASSERT_TRUE(openRow(0, SceneNames::ANNOUNCEMENT));
    } else {
      StoryBoard::gotoScene(Value(SceneNames::ANNOUNCEMENT),
                            Value::object({{"params", params("R201604SCSC02", 14)}}));
      ASSERT_TRUE(pumpUntil([&] {
        return StoryBoard::getCurrentSceneName() == SceneNames::ANNOUNCEMENT && stackIdle() && task() && task()->nowDisplay();
      }));
    }
    auto s = std::dynamic_pointer_cast<SceneAnnouncement>(task());
    ASSERT_TRUE(s);
    // Its first question's picture, taken once the popup's start is pressed.
    auto display = s->judgedDisplay();
    ASSERT_TRUE(stepFor(5, [&] { return display->lessonStartPopup() && shown(*display) && display->touchable(); }));
    tapObject(testsupport::lessonplay::startButton(*display->lessonStartPopup()));
    auto area = display->displayQuestionArea();
    ASSERT_TRUE(stepFor(10, [&] { return area->questionImage() && area->questionImage()->numChildren() > 0; })) << traces.joined();
    auto picture = std::dynamic_pointer_cast<platform::Image>(area->questionImage()->getChildAt(0));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->texture());
    EXPECT_FALSE(picture->texture()->isDisposed());
    EXPECT_GT(picture->texture()->width(), 0);
    // The whole lesson still plays to its last board with every picture in place.
    ASSERT_TRUE(playToLastBoard(s, boards));
    EXPECT_FALSE(traces.contains("is not loaded")) << traces.joined();
    s->displayCallBack(ScenePronounceResultBaseDisplay::TYPE_RESULT_CALL_CLOSE);
    ASSERT_TRUE(pumpUntil([&] { return door() && stackIdle(); }));
  }
}
