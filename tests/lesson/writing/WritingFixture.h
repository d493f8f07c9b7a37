/*
 * Starts the application with its member server replaced by a recording double, so that writing
 * lessons can be played from content to post without a network. A test puts its lesson and
 * pictures at content paths, marks help as seen where needed, and then enters a scene; posts
 * arrive in PostClient::posts and moves to either door in doors. The double's records and scripted
 * answers are static because the application creates the instance through a factory, so SetUp
 * clears them before each test. The client settings and factory are global as well, and TearDown
 * puts neutral ones back.
 */
#pragma once
// The running application with the writing atlas and sounds, a member whose course mode is set,
// and a member-server facade that records the lesson posts and answers as scripted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "control/chrome/CommonHeaderBar.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/data/Json.h"
#include "shell/LessonResults.h"
#include "shell/StartupFixture.h"

namespace writingtest {

// The client's unique id, the saved course mode and the saved help marks use this one id. If they
// differed, the application would look up its saved state under another member.
constexpr const char* kMember = "00000000000000000000000000000007";

class PostClient : public lexoria::LXQVServerAPIClient {
public:
  struct Post {
    // Tells which of the two calls made the entry, since both go into the same list.
    bool shortTerm;
    std::uint32_t course, year, month, kind;
    lexoria::LessonInfo record;
  };
  // Prepares a cached summary with one course, 3, holding one month, 4 of 2016. The contract's
  // current course and latest month name the same entries, so looking them up in the lists
  // succeeds.
  PostClient() {
    auto s = std::make_shared<lexoria::Summary>();
    lexoria::Course c;
    c.courseId = 3;
    lexoria::Year y;
    y.year = 2016;
    y.month.push_back(lexoria::Month{4, "", ""});
    c.year.push_back(y);
    s->contract.course.push_back(c);
    s->contract.currentCourseId = 3;
    s->contract.latestYear = 2016;
    s->contract.latestMonthId = 4;
    cachedSummary = s;
  }
  // The record is dereferenced and copied, so it must not be null. The callback runs before this
  // call returns, with success when code is 0.
  void postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lessonKind,
                       std::shared_ptr<const lexoria::LessonInfo> record, MessageCallback callback) override {
    posts.push_back({false, courseId, year, month, lessonKind, *record});
    callback(code == 0, code, std::nullopt);
  }
  // Unlike the ordinary post, this one also passes on the scripted message and errorCode.
  void postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                               std::uint32_t lessonKind, const lexoria::LessonInfo& record,
                               ErrorCodeCallback callback) override {
    posts.push_back({true, courseId, year, month, lessonKind, record});
    callback(code == 0, code, message, errorCode);
  }
  static inline std::vector<Post> posts;
  static inline std::uint32_t code = 0;
  static inline Text message, errorCode;
};

class WritingFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    PostClient::posts.clear();
    PostClient::code = 0;
    PostClient::message.reset();
    PostClient::errorCode.reset();
    // The images are copied before start(), so they are in place when the application comes up.
    const auto images = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" /
                        "contents_root" / "images";
    std::filesystem::copy(images, resources / "contents_root" / "images",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    start();
    ASSERT_TRUE(reachLogin());
    // The existing instance is dropped first. The debug settings and the factory are then in place
    // before getInstance() is next called, which is when the double is to be created.
    lexoria::LXQVServerAPIClient::disposeInstance();
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*lexoria::memberApiSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    lexoria::installMemberApiSettings(settings);
    lexoria::LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<PostClient>(); });
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    setMode(1);
    for (const char* n : {lexoria::SceneNames::DOOR, lexoria::SceneNames::SHORT_TERM_DOOR})
      shelltest::registerNamedScene(n, [this](const std::string& name, const platform::Value& params) {
        doors.push_back({name, params});
      });
  }
  void TearDown() override {
    lexoria::LXQVServerAPIClient::setDummyClientFactory(nullptr);
    lexoria::installMemberApiSettings(std::make_shared<lexoria::MemberApiSettings>());
    StartupFixture::TearDown();
  }
  // Saved under kMember, the id SetUp gave the client, so it can also be called again by a test to
  // change the mode.
  void setMode(int mode) {
    lexoria::LessonResults::saveUserSelectInfo(kMember, platform::Value{{"selectedModeId", mode}});
  }
  // Writes the lesson's document where the content cache finds it.
  void lesson(const std::string& id, const std::string& json) {
    // The path is cut from fixed positions of the id: R201604SASA01 gives
    // contents_SA/201604/rookie/lesson_01/data.json. Any first letter but R means primary, and an
    // id shorter than 11 characters makes substr throw.
    const std::string course = id[0] == 'R' ? "rookie" : "primary";
    content("contents_" + id.substr(7, 2) + "/" + id.substr(1, 6) + "/" + course + "/lesson_" + id.substr(11, 2) +
                "/data.json",
            json);
  }
  // A plain picture of the given size and colour at a content path.
  void picture(const std::string& path, int w, int h, std::uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, argb);
    // A scratch file, overwritten by each call; its bytes are what is stored at the content path.
    auto file = root / "picture.png";
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    content(path, platform::readFileBytes(file).value_or(""));
  }
  void helpSeen(const std::string& type) { lexoria::LessonResults::saveHelpDialogShowed(kMember, type); }
  template <class S>
  std::shared_ptr<S> enter(const char* scene, platform::Value params) {
    // Waits for both the scene's name and an idle stack, as the name alone could match before the
    // change is over. The result is null when the scene is not an S.
    lexoria::StoryBoard::gotoScene(platform::Value(scene), platform::Value::object({{"time", 0}, {"params", params}}));
    EXPECT_TRUE(pumpUntil([scene] { return lexoria::StoryBoard::getCurrentSceneName() == scene && stackIdle(); }));
    return std::dynamic_pointer_cast<S>(lexoria::StoryBoard::getCurrentScene());
  }
  // Frames of `step` seconds (long waits take coarse steps: each frame is drawn).
  void wait(double seconds, double step = 0.05) {
    // The small tolerance stops rounding from adding a frame: ten steps of 0.1 sum to just under
    // 1.0, which would otherwise run an eleventh.
    for (double t = 0; t < seconds - 1e-9; t += step) headless->step(step);
  }
  // For the screens tour: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    headless->stepFrames(2);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }
  struct Door {
    std::string name;
    platform::Value params;
  };
  std::vector<Door> doors;
};

}  // namespace writingtest
