/*
 * Lets scene tests run the started application without a server. SetUp copies the lesson data,
 * starts up to the login, makes PostingClient the API client and registers scenes that record
 * being entered. A test then chooses the reply, enters a scene, moves time on and taps, and reads
 * the results from posts and doorEntries. The client is built by a factory, so its posts and
 * replies are static members that a test can reach without the object, and SetUp resets them for
 * each test.
 */
#pragma once
// The application started on the headless engine with the sample listening lesson and test, a
// member in the regular course and a facade whose posts are recorded and answered as scripted.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "control/chrome/CommonHeaderBar.h"
#include "lesson/listening/SceneListening.h"
#include "memberapi/definitions/Summary.h"
#include "platform/data/Json.h"
#include "shell/LessonResults.h"
#include "shell/StartupFixture.h"

namespace listeningtest {

// Serves both as the client's unique_id and as the key under which mode and help state are saved,
// so the two always refer to the same member.
inline constexpr const char* kMember = "00000000000000000000000000000007";
inline constexpr const char* kLesson = "R201604LRLA03";
inline constexpr const char* kTest = "R201600AC";

// Each post is recorded first and then answered inside the same call, so the caller's callback
// runs before the post returns. Code 0 means success; any other value is passed on as a failure.
class PostingClient : public lexoria::LXQVServerAPIClient {
public:
  // A member whose contract's current course is 2 in April 2016.
  PostingClient() {
    auto summary = std::make_shared<lexoria::Summary>();
    lexoria::Course course;
    course.courseId = 2;
    course.year.push_back({2016, {lexoria::Month{4, "", ""}}});
    summary->contract.course.push_back(course);
    // The current course, year and month must match the entry added above, or the summary would
    // point at a month the course does not have.
    summary->contract.currentCourseId = 2;
    summary->contract.latestYear = 2016;
    summary->contract.latestMonthId = 4;
    cachedSummary = summary;
  }
  // One shape for all three calls: a lesson post fills lesson, a check test post fills test and
  // leaves kind at 0.
  struct Post {
    std::string service;
    std::uint32_t course = 0, year = 0, month = 0, kind = 0;
    std::optional<lexoria::LessonInfo> lesson;
    std::optional<lexoria::CheckTest> test;
  };
  void postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lessonKind,
                       std::shared_ptr<const lexoria::LessonInfo> record, MessageCallback callback) override {
    // The record is copied, so later changes by the scene do not alter what was posted. The
    // pointer must not be null.
    posts.push_back({"postLessionList", courseId, year, month, lessonKind, *record, std::nullopt});
    callback(code == 0, code, std::nullopt);
  }
  void postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                               std::uint32_t lessonKind, const lexoria::LessonInfo& record,
                               ErrorCodeCallback callback) override {
    posts.push_back({"postShortTermLessonList", courseId, year, month, lessonKind, record, std::nullopt});
    // Of the three replies, this is the one that also carries serverErrorCode.
    callback(code == 0, code, std::nullopt, serverErrorCode);
  }
  void postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                     std::shared_ptr<const lexoria::CheckTest> record, MessageCallback callback) override {
    posts.push_back({"postCheckTest", courseId, year, month, 0, std::nullopt, *record});
    callback(code == 0, code, std::nullopt);
  }
  static inline std::vector<Post> posts;
  // Set it before the scene posts; it applies to every later post until it is changed or the next
  // SetUp.
  static inline std::uint32_t code = 0;
  static inline std::optional<std::string> serverErrorCode;
};

class ListeningSceneFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    PostingClient::posts.clear();
    PostingClient::code = 0;
    PostingClient::serverErrorCode.reset();
    const auto source = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    // The copy comes before start so that the files are in place when the application comes up.
    // Without overwrite_existing, a file already there would make the copy throw.
    for (const char* dir : {"images/v1", "images/v1.1", "images/v2", "contents_LR", "contents_AC"}) {
      std::filesystem::create_directories(resources / "contents_root" / dir);
      std::filesystem::copy(source / dir, resources / "contents_root" / dir,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    start();
    // A failure here leaves SetUp at once and the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(reachLogin());
    // The existing client is dropped first; the settings and the factory must both be in place
    // before getInstance below asks for a new one.
    lexoria::LXQVServerAPIClient::disposeInstance();
    // Changes a copy and installs that, so the settings object in use so far is not modified.
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*lexoria::memberApiSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    lexoria::installMemberApiSettings(settings);
    lexoria::LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<PostingClient>(); });
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    setMode(1);
    lexoria::SceneListening::registerClass();
    // Entering one of these scenes adds its name and parameters to doorEntries, which shows where
    // a lesson left to and what it passed on.
    for (const char* n : {lexoria::SceneNames::DOOR, lexoria::SceneNames::SHORT_TERM_DOOR, lexoria::SceneNames::APP_TOP})
      shelltest::registerNamedScene(n, [this](const std::string& name, const platform::Value& params) {
        doorEntries.push_back({name, params});
      });
  }
  void TearDown() override {
    // The factory and the settings are global and would otherwise carry over into later tests. The
    // settings go back to default values, not to those found in SetUp.
    lexoria::LXQVServerAPIClient::setDummyClientFactory(nullptr);
    lexoria::installMemberApiSettings(std::make_shared<lexoria::MemberApiSettings>());
    StartupFixture::TearDown();
    lexoria::SceneContents::setHeaderBarFactory(nullptr);
  }
  static void setMode(int mode) {
    lexoria::LessonResults::saveUserSelectInfo(
        kMember, platform::parseJson("{\"selectedModeId\":" + std::to_string(mode) + "}").value);
  }
  static void helpSeen(const std::string& screen) { lexoria::LessonResults::saveHelpDialogShowed(kMember, screen); }

  // Asks for a change of time 0 and waits until the scene is current and the stack is idle. A
  // failed wait does not stop the test, and the result is null if the current scene is not an S,
  // so check it before use.
  template <class S> std::shared_ptr<S> enter(const char* sceneName, platform::Value params) {
    lexoria::StoryBoard::gotoScene(platform::Value(sceneName), platform::Value::object({{"time", 0}, {"params", params}}));
    EXPECT_TRUE(pumpUntil([sceneName] { return lexoria::StoryBoard::getCurrentSceneName() == sceneName && stackIdle(); }));
    return std::dynamic_pointer_cast<S>(lexoria::StoryBoard::getCurrentScene());
  }
  // Adding 0.5 rounds to the nearest frame at 60 per second: 0.33 s is 19.8 frames and runs 20,
  // where plain truncation would run 19.
  void run(double seconds) { headless->stepFrames(static_cast<int>(seconds * 60 + 0.5)); }
  // Like pumpUntil in coarser steps of 50 ms: every frame is drawn at full size, so fewer is faster.
  bool pumpCoarse(const std::function<bool()>& pred, double maxSeconds = 30) {
    // The condition is tested before each step, so one that already holds costs no frame. The test
    // after the loop catches a condition met by the very last step.
    for (double t = 0; t < maxSeconds; t += 0.05) {
      if (pred()) return true;
      headless->step(0.05);
    }
    return pred();
  }
  void tapCentre(const platform::DisplayObject& o) {
    // The bounds are taken relative to the stage, so a nested object is tapped where it appears: x
    // 100 with width 40 gives 120.
    auto b = o.getBounds(&headless->stage());
    headless->tap(b.x + b.width / 2, b.y + b.height / 2);
  }
  // For the screens tour: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }

  struct DoorEntry {
    std::string scene;
    platform::Value params;
  };
  // Needs no clearing in SetUp, since GoogleTest builds a new fixture object for each test.
  std::vector<DoorEntry> doorEntries;
};

}  // namespace listeningtest
