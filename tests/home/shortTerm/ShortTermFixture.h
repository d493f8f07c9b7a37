#pragma once
// The application started headless up to its login scene, then the member-server facade replaced
// by one with scripted short-term replies (summary, doors' histories, push post); the member's
// records as the login writes them; the short-term scenes registered, and recording stand-ins
// under the names of the scenes they lead to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/LessonResults.h"
#include "dialog/ModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "home/HomeMessageHooks.h"
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/shortTerm/SceneShortTermDoor.h"
#include "home/shortTerm/SceneSpeakingDoor.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "home/shortTerm/SceneWritingTop.h"
#include "lesson/doneAnimation/MoveStar.h"
#include "platform/data/Json.h"
#include "shell/StartupFixture.h"
#include "support/dialog/DialogText.h"

namespace shorttermtest {

// The client is given this id and the records are saved under it, so a test that saves further
// records must use the same one.
constexpr const char* kMember = "00000000000000000000000000000002";

// The arguments of one history request. The client fills it by position, so the order of the
// fields must match the order used there.
struct HistoryCall {
  std::uint32_t course, year, month, kind;
  std::string screenId;
};

// The facade with scripted short-term replies; every other service is the device's.
class ShortTermClient : public lexoria::LXQVServerAPIClient {
public:
  void getShortTermSummary(ErrorCodeCallback callback) override {
    ++summaryCalls;
    // Any code but 0 makes the request fail with the scripted message and error code, and leaves
    // the cached summary as it was.
    if (summaryCode != 0) return callback(false, summaryCode, summaryMessage, summaryErrorCode);
    // Cached before the callback runs, so the callback already finds the new summary there.
    cachedShortTermSummary = std::make_shared<lexoria::ShortTermSummary>(summary);
    callback(true, 0, std::nullopt, std::nullopt);
  }
  void getShortTermStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                std::uint32_t lessonKind, const std::string& screenId,
                                RecordCallback<lexoria::ShortTermStudyHistory> callback) override {
    // Recorded before the reply is chosen, so held and failing requests are listed too.
    historyCalls.push_back({courseId, year, month, lessonKind, screenId});
    // The answer takes copies of the code, the error and the history now. A test that changes the
    // script afterwards affects the next request, not one already held.
    auto answer = [callback, code = historyCode, err = historyErrorCode, h = history] {
      if (code != 0) return callback(false, code, std::nullopt, err, nullptr);
      callback(true, 0, std::nullopt, std::nullopt, std::make_shared<lexoria::ShortTermStudyHistory>(h));
    };
    // There is one slot: a second request made while holding replaces the first, which then gets
    // no answer. Without holding, the callback runs inside the request itself.
    if (holdHistory) held = answer;
    else answer();
  }
  void sendPushSettings(const Text& token, std::uint32_t flag, MessageCallback callback,
                        std::function<void()>) override {
    // A missing token is recorded as "", the same as an empty one.
    pushes.push_back({token.value_or(""), flag});
    if (pushCode != 0) return callback(false, pushCode, std::nullopt);
    callback(true, pushReplyCode, std::nullopt);
  }
  // Static fields outlive a test within the same process, so a newly added field needs its line
  // here or its value leaks into the next test.
  static void reset() {
    summary = lexoria::ShortTermSummary{};
    summaryCode = 0;
    summaryMessage.reset();
    summaryErrorCode.reset();
    summaryCalls = 0;
    history = lexoria::ShortTermStudyHistory{};
    historyCode = 0;
    historyErrorCode.reset();
    historyCalls.clear();
    holdHistory = false;
    held = nullptr;
    pushes.clear();
    pushCode = 0;
    pushReplyCode = 0;
  }
  // Answers a held history request.
  static void deliver() {
    // The slot is emptied before the answer runs, because the callback may send another request
    // and fill it again. With nothing held this does nothing, and holdHistory stays as it is.
    auto h = std::move(held);
    held = nullptr;
    if (h) h();
  }
  static inline lexoria::ShortTermSummary summary;
  static inline std::uint32_t summaryCode = 0;
  static inline Text summaryMessage, summaryErrorCode;
  static inline int summaryCalls = 0;
  static inline lexoria::ShortTermStudyHistory history;
  static inline std::uint32_t historyCode = 0;
  static inline Text historyErrorCode;
  static inline std::vector<HistoryCall> historyCalls;
  static inline bool holdHistory = false;
  static inline std::function<void()> held;
  static inline std::vector<std::pair<std::string, std::uint32_t>> pushes;
  static inline std::uint32_t pushCode = 0;
  // The result code of a push reply that arrived (the facade answers it as a success).
  static inline std::uint32_t pushReplyCode = 0;
};

struct Entered {
  std::string scene;
  platform::Value params;
};

// Builds a history row with a name derived from its order: order 2 gives "Lesson 2". Fields not
// set here keep their defaults, so callers add what their scene needs.
inline std::shared_ptr<lexoria::ST_LessonHistory> row(const std::string& id, const std::string& kindName,
                                                      std::uint32_t order, std::uint32_t played = 0) {
  auto r = std::make_shared<lexoria::ST_LessonHistory>();
  r->id = id;
  r->kindName = kindName;
  r->lessonName = "Lesson " + std::to_string(order);
  r->lessonOrder = order;
  r->playFlag = played;
  return r;
}

class ShortTermFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    // Cleared before the application starts, so nothing left from an earlier test can be served.
    ShortTermClient::reset();
    entered.clear();
    const auto art = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root" /
                     "images" / "qv_pela";
    std::filesystem::create_directories(resources / "contents_root" / "images");
    std::filesystem::copy(art, resources / "contents_root" / "images" / "qv_pela",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    start();
    // A failure here ends only this SetUp. A derived SetUp still runs on, and gtest then skips the
    // test body.
    ASSERT_TRUE(reachLogin());
    // The existing client is dropped first, so that getInstance() below builds a new one with the
    // changed settings and the factory.
    lexoria::LXQVServerAPIClient::disposeInstance();
    // A copy is changed and installed, which leaves the settings object in use until now
    // untouched.
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*lexoria::memberApiSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    installMemberApiSettings(settings);
    lexoria::LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<ShortTermClient>(); });
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    // Course 3 is the number that later shows up as `course` in the recorded history calls.
    lexoria::LessonResults::updateCurrentCourseInfo(kMember, 3, 2016, 4);
    lexoria::LessonResults::saveUserSelectInfo(
        kMember, platform::parseJson(R"({"levelId":2,"selectedModeId":2,"objectLevelList":[{"id":1,"name":"レベル3"},)"
                                     R"({"id":2,"name":"レベル4"}],"voGrLevelList":[]})")
                     .value);
    // A test that needs other contents calls saveFlags again before it enters the scene.
    saveFlags(R"({"listeningFlg":1,"speakingEikenFlg":0,"speakingPlixFlg":1,"readingFlg":1,"writingFlg":1,)"
              R"("vocabularyFlg":1,"grammerFlg":0})");
    lexoria::SceneShortTermAppTop::registerClass();
    lexoria::SceneShortTermDoor::registerClass();
    lexoria::SceneWritingTop::registerClass();
    lexoria::SceneSpeakingDoor::registerClass();
    lexoria::SceneSpeakingPartDoor::registerClass();
    for (const char* n : {lexoria::SceneNames::LISTENING, lexoria::SceneNames::READING, lexoria::SceneNames::WRITING,
                          lexoria::SceneNames::WORD_SORTS, lexoria::SceneNames::FIRST_GOAL_SETTING,
                          lexoria::SceneNames::PRONOUNCE_READ_ALOUD, lexoria::SceneNames::RESPONSE,
                          lexoria::SceneNames::ANNOUNCEMENT, lexoria::SceneNames::PRONOUNCE_DESCRIPTION})
      record(n);
  }
  void TearDown() override {
    // Hooks, factory and settings are global, so they are put back to defaults before the base
    // class takes the application down.
    lexoria::HomeMessageHooks::installed() = lexoria::HomeMessageHooks{};
    lexoria::LXQVServerAPIClient::setDummyClientFactory(nullptr);
    installMemberApiSettings(std::make_shared<lexoria::MemberApiSettings>());
    StartupFixture::TearDown();
  }

  // A recording stand-in under that name (replaces a registered scene).
  void record(const char* name) {
    shelltest::registerNamedScene(name, [this](const std::string& n, const platform::Value& p) { entered.push_back({n, p}); });
  }
  static void saveFlags(const char* json) {
    lexoria::LessonResults::saveUserSelectContentsInfo(kMember, platform::parseJson(json).value);
  }

  // Goes to the scene with a transition time of 0 and waits until it is current and the stack is
  // idle. The result is null when the current scene is not a T, and a timed-out wait does not stop
  // the test, so callers check the pointer.
  template <class T> std::shared_ptr<T> enter(const char* name, platform::Value params = platform::Value::object()) {
    lexoria::StoryBoard::gotoScene(platform::Value(name), platform::Value::object({{"time", 0}, {"params", params}}));
    EXPECT_TRUE(pumpUntil([name] { return lexoria::StoryBoard::getCurrentSceneName() == name && stackIdle(); }));
    return std::dynamic_pointer_cast<T>(lexoria::StoryBoard::getCurrentScene());
  }
  bool reached(const std::string& name, int frames = 600) {
    return pumpUntil([&] { return !entered.empty() && entered.back().scene == name && stackIdle(); }, frames);
  }
  // Until no modal layer is open (busy indicator and effects faded).
  bool settled(int frames = 600) {
    // A layer that has yet to open is not waited for.
    return pumpUntil([] { return lexoria::ModalLayer::modalCount() == 0; }, frames);
  }
  void tapObject(const platform::DisplayObjectPtr& o) {
    headless->tapCentre(*o);
  }
  // The text of the last error dialog ("" when none).
  static std::string dialogText() { return testsupport::lastErrorDialogText(); }
  // The labelled buttons of the last error dialog.
  static std::shared_ptr<lexoria::StandardButton> dialogButton(const std::string& label) {
    auto d = lexoria::GlobalErrorHandler::lastDialog();
    if (!d) return nullptr;
    // Searches depth first and returns the first button whose whole label matches, or null. It is
    // a std::function because the lambda has to call itself.
    std::function<std::shared_ptr<lexoria::StandardButton>(platform::DisplayObjectContainer&)> find =
        [&](platform::DisplayObjectContainer& c) -> std::shared_ptr<lexoria::StandardButton> {
      for (int i = 0; i < c.numChildren(); ++i) {
        auto child = c.getChildAt(i);
        if (auto b = std::dynamic_pointer_cast<lexoria::StandardButton>(child); b && b->labelField()->text() == label) return b;
        if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
          if (auto b = find(*inner)) return b;
      }
      return nullptr;
    };
    return find(*d->contents());
  }
  // Counts direct children only, so pass the container that holds the stars itself.
  static int starsOn(platform::DisplayObjectContainer& c) {
    int n = 0;
    for (int i = 0; i < c.numChildren(); ++i)
      if (std::dynamic_pointer_cast<lexoria::MoveStar>(c.getChildAt(i))) ++n;
    return n;
  }
  // For the screens tour: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    // Moves the application on by 40 frames before the picture, so check a short-lived state
    // before calling this.
    headless->stepFrames(40);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }

  std::vector<Entered> entered;
};

}  // namespace shorttermtest
