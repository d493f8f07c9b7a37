/*
 * Runs a lesson scene inside the started application and captures what it sends and where it goes
 * next. SetUp copies content, starts the application up to the login, then replaces the
 * member-server client and registers the recording scenes. A test then enters a scene, steps
 * frames by hand and reads the recorded posts and doors. The client is created by a factory and
 * owned by the application, so its script and its records are static and are reset before each
 * test. TearDown takes the replacements out again, so that they don't reach the next test.
 */
#pragma once
// A lesson scene on the running application: started headless with the sample content folders
// the test names, a member whose course mode is set, a member-server facade that records the
// lesson and check-test posts and answers as scripted, and recording scenes under the names of
// the doors and homes.
#include <gtest/gtest.h>


#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/MemberApiSettings.h"
#include "memberapi/definitions/Summary.h"
#include "platform/data/Json.h"
#include "shell/SceneContents.h"
#include "shell/StartupFixture.h"

namespace lessonposttest {

// The client, the saved mode and the seen help dialogs must all use this one id, since the saved
// data is keyed by member.
inline constexpr const char* kMember = "00000000000000000000000000000007";

// Each override records the post first and calls back before it returns, so a test sees the post
// and its answer in the same frame.
class PostingClient : public lexoria::LXQVServerAPIClient {
public:
  // A member whose contract's current course is `contractCourse` in April 2016.
  PostingClient() {
    // The contract is built once, in the constructor, from the static contractCourse. Changing
    // that value after the client exists has no effect on its summary.
    auto summary = std::make_shared<lexoria::Summary>();
    lexoria::Course course;
    course.courseId = contractCourse;
    course.year.push_back({2016, {lexoria::Month{4, "", ""}}});
    summary->contract.course.push_back(course);
    summary->contract.currentCourseId = contractCourse;
    summary->contract.latestYear = 2016;
    summary->contract.latestMonthId = 4;
    cachedSummary = summary;
  }
  // One shape serves all three services: `lesson` is filled for the two lesson posts and `test`
  // for the check test, whose `kind` stays 0.
  struct Post {
    std::string service;
    std::uint32_t course = 0, year = 0, month = 0, kind = 0;
    std::optional<lexoria::LessonInfo> lesson;
    std::optional<lexoria::CheckTest> test;
    bool shortTerm() const { return service == "postShortTermLessonList"; }
  };
  // The record is copied out of the shared pointer, so later changes by the sender don't alter
  // what was posted. The pointer must not be null.
  void postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lessonKind,
                       std::shared_ptr<const lexoria::LessonInfo> record, MessageCallback callback) override {
    posts.push_back({"postLessionList", courseId, year, month, lessonKind, *record, std::nullopt});
    callback(code == 0, code, std::nullopt);
  }
  // Of the three answers, only this one carries the scripted message and errorCode; the others
  // pass no message even when `code` reports a failure.
  void postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                               std::uint32_t lessonKind, const lexoria::LessonInfo& record,
                               ErrorCodeCallback callback) override {
    posts.push_back({"postShortTermLessonList", courseId, year, month, lessonKind, record, std::nullopt});
    callback(code == 0, code, message, errorCode);
  }
  void postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                     std::shared_ptr<const lexoria::CheckTest> record, MessageCallback callback) override {
    posts.push_back({"postCheckTest", courseId, year, month, 0, std::nullopt, *record});
    callback(code == 0, code, std::nullopt);
  }
  // The posts of all client instances gather here in call order and outlive the client, so SetUp
  // has to clear them.
  static inline std::vector<Post> posts;
  // 0 makes every post succeed; any other value is passed on as the code of a failed post.
  static inline std::uint32_t code = 0;
  static inline Text message, errorCode;
  static inline std::uint32_t contractCourse = 2;
};

class LessonPostFixture : public shelltest::StartupFixture {
protected:
  // The sample content folders (below contents_root) the test needs, the contract's course and
  // the doors and homes recorded.
  LessonPostFixture(std::vector<std::string> contentFolders, std::uint32_t contractCourse,
                    std::vector<const char*> doorNames)
      : contentFolders_(std::move(contentFolders)), contractCourse_(contractCourse), doorNames_(std::move(doorNames)) {}

  // The order matters: content has to be in place before start(), and the old client must be gone
  // before getInstance() can build a PostingClient from the new factory. If the login isn't
  // reached, the ASSERT leaves the rest of SetUp undone and GoogleTest skips the test body, but
  // TearDown still runs.
  void SetUp() override {
    StartupFixture::SetUp();
    PostingClient::posts.clear();
    PostingClient::code = 0;
    PostingClient::message.reset();
    PostingClient::errorCode.reset();
    PostingClient::contractCourse = contractCourse_;
    const auto source = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    for (const auto& dir : contentFolders_) {
      // The target folders are made first because a filesystem copy doesn't create missing parent
      // folders.
      std::filesystem::create_directories(resources / "contents_root" / dir);
      std::filesystem::copy(source / dir, resources / "contents_root" / dir,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    start();
    ASSERT_TRUE(reachLogin());
    lexoria::LXQVServerAPIClient::disposeInstance();
    // Works on a copy of the installed settings, so everything but the two debug switches keeps
    // its value.
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*lexoria::memberApiSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    lexoria::installMemberApiSettings(settings);
    lexoria::LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<PostingClient>(); });
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    setMode(1);
    // The scenes' callbacks hold `this`, so they may be entered only while the fixture lives.
    for (const char* n : doorNames_)
      shelltest::registerNamedScene(n, [this](const std::string& name, const platform::Value& params) {
        doors.push_back({name, params});
      });
  }
  // The settings installed here are freshly constructed defaults, not those found before SetUp.
  void TearDown() override {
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

  // Waits until the named scene is current and the scene stack has come to rest. The result is
  // null when the current scene isn't an S, and a timeout is only a non-fatal failure, so callers
  // should check the pointer before using it.
  template <class S> std::shared_ptr<S> enter(const char* sceneName, platform::Value params) {
    lexoria::StoryBoard::gotoScene(platform::Value(sceneName), platform::Value::object({{"time", 0}, {"params", params}}));
    EXPECT_TRUE(pumpUntil([sceneName] { return lexoria::StoryBoard::getCurrentSceneName() == sceneName && stackIdle(); }));
    return std::dynamic_pointer_cast<S>(lexoria::StoryBoard::getCurrentScene());
  }
  // Adding 0.5 rounds to the nearest frame at 60 per second: 0.33 s is 19.8 frames and steps 20.
  void run(double seconds) { headless->stepFrames(static_cast<int>(seconds * 60 + 0.5)); }
  // Frames of `step` seconds (long waits take coarse steps: each frame is drawn at full size).
  void wait(double seconds, double step = 0.05) {
    // The small tolerance keeps rounding errors in the sum from adding a frame. A remainder still
    // takes a full step: 0.12 s at 0.05 steps three frames, 0.15 s in all.
    for (double t = 0; t < seconds - 1e-9; t += step) headless->step(step);
  }
  // Like pumpUntil in coarser steps of 50 ms.
  bool pumpCoarse(const std::function<bool()>& pred, double maxSeconds = 30) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step.
    for (double t = 0; t < maxSeconds; t += 0.05) {
      if (pred()) return true;
      headless->step(0.05);
    }
    return pred();
  }
  void tapCentre(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // For the screens tour: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    headless->stepFrames(2);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }
  // Writes the lesson's document where the content cache finds it.
  void lesson(const std::string& id, const std::string& json) {
    // Needs a full 13-character id of an R or P course. "R201604LRLA03" goes to
    // contents_LR/201604/rookie/lesson_03/data.json; a 9-character id makes substr throw.
    const std::string course = id[0] == 'R' ? "rookie" : "primary";
    content("contents_" + id.substr(7, 2) + "/" + id.substr(1, 6) + "/" + course + "/lesson_" + id.substr(11, 2) +
                "/data.json",
            json);
  }
  // A plain picture of the given size and colour at a content path.
  void picture(const std::string& path, int w, int h, std::uint32_t argb) {
    // The surface format matches the layout of `argb`, so the value can be filled in as it stands;
    // 0xFFFF0000 is opaque red.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, argb);
    // One scratch file is reused by every call; its bytes are stored at `path` before the next
    // picture overwrites it.
    auto file = root / "picture.png";
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    content(path, platform::readFileBytes(file).value_or(""));
  }

  struct Door {
    std::string scene;
    platform::Value params;
  };
  // In order of entry. GoogleTest builds a new fixture object for each test, so unlike the static
  // posts this starts empty without a reset.
  std::vector<Door> doors;

private:
  std::vector<std::string> contentFolders_;
  std::uint32_t contractCourse_;
  std::vector<const char*> doorNames_;
};

}  // namespace lessonposttest
