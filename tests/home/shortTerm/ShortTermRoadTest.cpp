// The short-term road on loopback peers: a member of the short-term course logs in, lands on its
// home, opens the listening door, plays a lesson (a stand-in that posts its result and leaves as
// the lessons do), and comes back to the door, which plays the done effect on the flagged row.
#include "../LoginFixture.h"

#include "chrome/LessonFinishButtons.h"
#include "dialog/HelpDialog.h"
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/shortTerm/SceneShortTermDoor.h"
#include "lesson/doneAnimation/MoveStar.h"

using namespace lexoria;
using platform::Value;

namespace {

// Builds the door's reply with two rows. The arguments go to the first row only, and the second
// stays unplayed without effect, so doorsReply(1, 1) flags exactly one row.
std::string doorsReply(std::uint32_t played, std::uint32_t effect) {
  auto row = [&](const char* id, const char* training, int order, std::uint32_t p, std::uint32_t e) {
    // Month 3 is fixed here and can be followed from the row through the lesson's parameters into
    // the posted result.
    return std::string("<lessonHistoryInfo><lessonId>") + id +
           "</lessonId><kindName>リストレ</kindName><lessonName>聞き取ろう</lessonName><lessonOrder>" +
           std::to_string(order) + "</lessonOrder><playFlag>" + std::to_string(p) +
           "</playFlag><courseId>2</courseId><monthId>3</monthId><modified>2016-03-01 09:00:00</modified><answer>0</answer>"
           "<effectFlag>" + std::to_string(e) + "</effectFlag><shortTermContentTypeName>リスニング</shortTermContentTypeName>"
           "<trainingId>" + training + "</trainingId><lessonKind>6</lessonKind></lessonHistoryInfo>";
  };
  return "<response><header><resultCode>0</resultCode></header><body><stage>0</stage><effectStage>0</effectStage>"
         "<lessonHistoryList>" +
         row("R201604LRLA03", "A", 1, played, effect) + row("R201604LRLB04", "B", 1, 0, 0) +
         "</lessonHistoryList></body></response>";
}

// Runs the real home and door against the loopback server, with only the lesson replaced. The test
// follows one lesson from the first door reply to the second.
class ShortTermRoad : public hometest::LoginFixture {
protected:
  void SetUp() override {
    LoginFixture::SetUp();
    SceneShortTermAppTop::registerClass();
    SceneShortTermDoor::registerClass();
    // The lesson posts its result and leaves through the finish buttons of mode 2.
    platform::ClassRegistry::instance().add(SceneNames::LISTENING, [this] {
      auto s = platform::make<shelltest::NamedScene>(SceneNames::LISTENING);
      // The listener holds a plain pointer to its scene. A shared one, kept by the scene's own
      // listener, would keep the scene alive for good.
      s->addEventListener(Scene::ENTER_SCENE, [this, raw = s.get()](platform::Event& e) {
        Value p = e.data();
        // Kept so that the test can check what the door handed over.
        lessonParams = p;
        LessonInfo record;
        // The ids come from the parameters the door passed, not from constants, so a wrong value
        // from the door shows up in the posted request.
        LXQVServerAPIClient::getInstance().postShortTermLessonList(
            static_cast<std::uint32_t>(p["courseId"].toNumber()), static_cast<std::uint32_t>(p["year"].toNumber()),
            static_cast<std::uint32_t>(p["monthId"].toNumber()), static_cast<std::uint32_t>(p["lessonKind"].toNumber()),
            record, [this, raw, p](bool ok, std::uint32_t, const auto&, const auto&) {
              posted = ok;
              // The reply is swapped before the lesson leaves. The door asks again on return and
              // must then get the row as played and flagged, or no effect would start.
              server.setReply("short_term_doors/get", doorsReply(1, 1));
              auto buttons = platform::make<LessonFinishButtons>(*raw, p, "", nullptr);
              buttons->gotoHomeWithParams(Value::object({{"endLesson", true}, {"modeId", 2}}));
            });
      });
      return std::static_pointer_cast<platform::Object>(s);
    });
    // The first visit to the door sees neither row played or flagged.
    server.setReply("short_term_doors/get", doorsReply(0, 0));
    content("contents_LR/201604/rookie/lesson_03/data.json", "{}");
    startToLogin();
  }
  template <class T> std::shared_ptr<T> current() { return std::dynamic_pointer_cast<T>(StoryBoard::getCurrentScene()); }

  Value lessonParams;
  // Set from the result of the post, so it stays false if the server's answer is a failure.
  bool posted = false;
};

TEST_F(ShortTermRoad, LoginHomeListeningDoorLessonPostAndBackWithTheEffect) {
  enter(Value::object({{"cut", true}, {"kickout", true}}));
  ASSERT_TRUE(reachLayout("login"));
  type(scene()->inputId(), "member01");
  type(scene()->inputPass(), "pa$s-word");
  // Drops the requests made before the login, so the checks at the end cover only what follows the
  // tap.
  server.clearRequests();
  tapObject(scene()->byId("btn_login"));
  ASSERT_TRUE(pumpUntil([this] { return current<SceneShortTermAppTop>() && stackIdle() && !LoadingIndicator::isShowing(); }, 3000));
  // The id is read from the client after the login, because the record must be saved under the
  // member who is logged in. It is saved before the home's button is tapped.
  const std::optional<std::string> member = LXQVServerAPIClient::getInstance().unique_id();
  for (const char* t : {HelpDialog::TYPE_N180}) LessonResults::saveHelpDialogShowed(member, t);
  auto home = current<SceneShortTermAppTop>();
  // An open modal layer could take the tap meant for the content button.
  ASSERT_TRUE(pumpUntil([] { return ModalLayer::modalCount() == 0; }));
  ASSERT_TRUE(home->contentButton(0)->isActive());
  tapObject(home->contentButton(0));

  ASSERT_TRUE(pumpUntil([this] { return current<SceneShortTermDoor>() && stackIdle() && ModalLayer::modalCount() == 0; }));
  auto door = current<SceneShortTermDoor>();
  ASSERT_EQ(door->rows().size(), 2u);
  tapObject(door->rows()[0].button);
  // The door is still the current scene just after the tap, so without `posted` this wait could
  // end before the lesson has even opened.
  ASSERT_TRUE(pumpUntil([this] { return posted && current<SceneShortTermDoor>() && stackIdle(); }, 3000));
  EXPECT_EQ(lessonParams["lessonData"].asString(), "R201604LRLA03");
  EXPECT_EQ(lessonParams["monthId"].toNumber(), 3);
  // Fetched again, because the earlier pointer belongs to the first visit.
  door = current<SceneShortTermDoor>();
  // Only the second reply carries effectFlag 1, so a running effect shows that the door asked the
  // server again.
  ASSERT_TRUE(pumpUntil([&] { return door->isDoneEffectRunning(); }));
  int stars = 0;
  for (int i = 0; i < door->numChildren(); ++i)
    if (std::dynamic_pointer_cast<MoveStar>(door->getChildAt(i))) ++stars;
  EXPECT_EQ(stars, 10);

  std::vector<std::string> shortTerm;
  std::size_t versionChecks = 0;
  for (const auto& r : server.requests()) {
    EXPECT_TRUE(r.valid()) << r.path << ": " << r.problem;
    // rfind with position 0 matches only at the start of the path, so this keeps the short-term
    // requests in the order they arrived.
    if (r.path.rfind("short_term", 0) == 0) shortTerm.push_back(r.path);
    // Counted only while no short-term request has been seen. A version check that came after the
    // summary would not count, which is how the order is tested.
    if (r.path == "home/get_version" && shortTerm.empty()) ++versionChecks;
  }
  // The whole list is compared, so an extra, missing or reordered short-term request fails: the
  // door's list is fetched once before the post and once after it.
  EXPECT_EQ(shortTerm, (std::vector<std::string>{"short_term_summary/get", "short_term_doors/get", "short_term_lesson/post",
                                                 "short_term_doors/get"}));
  EXPECT_GE(versionChecks, 1u) << "the home checks for a forced update before its summary";
  auto doors = server.requestsFor("short_term_doors/get");
  ASSERT_EQ(doors.size(), 2u);
  // Both visits must ask for the same thing: kind 6, year 1 and month 0, whatever month the played
  // row has.
  for (const auto& d : doors) {
    EXPECT_EQ(d.value("screenId").value_or(""), "QV_APP_N203");
    EXPECT_EQ(d.value("lessonKindId").value_or(""), "6");
    EXPECT_EQ(d.value("yearId").value_or(""), "1");
    EXPECT_EQ(d.value("monthId").value_or(""), "0");
  }
  auto post = server.requestsFor("short_term_lesson/post");
  ASSERT_EQ(post.size(), 1u);
  // The post carries the row's own month, 3, while the door's requests carry 0.
  EXPECT_EQ(post[0].value("monthId").value_or(""), "3");
  // The two fallbacks differ on purpose: if the course id were missing from both requests, "" and
  // "?" would still not compare equal.
  EXPECT_EQ(post[0].value("courseId").value_or(""), doors[0].value("courseId").value_or("?"));
}

}  // namespace
