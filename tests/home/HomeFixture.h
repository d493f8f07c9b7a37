/*
 * Puts the real home scene on top of the login fixture, with the door replaced by a recorder and
 * the notice and praise chains replaced by hooks that log their calls. A test gives the fake
 * server a summary built by SummaryReply, calls member() to start the application and write the
 * member's records, then enterHome() to step the clock until the home has started, a dialog is up
 * or a recorded scene was reached. The hooks are global and point into the fixture, so they live
 * exactly from SetUp to TearDown. The remaining helpers read the outcome: the requests made, the
 * dialog's text and its buttons.
 */
#pragma once
// The regular home against the fake member server: a member whose records the login would have
// written, a summary reply built per test, and helpers to reach the home and read its dialogs.
#include <string>
#include <vector>

#include "WyPlatform/button/StandardButton.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "home/HomeMessageHooks.h"
#include "home/LoginFixture.h"
#include "home/SceneAppTop.h"
#include "home/SceneDoor.h"
#include "platform/data/Json.h"
#include "support/dialog/DialogText.h"

namespace hometest {

inline constexpr const char* kMember = "0123456789abcdef0123456789abcdef";

struct SummaryReply {
  std::uint32_t vocabulary = 1;
  std::uint32_t grammar = 2;
  std::uint32_t usageLimit = 0;
  bool notices = true;
  bool praise = true;
  // (year, months as "id:theme")
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> years = {{2016, {"4:はじめまして", "5:わたしの町"}}};

  // The list of years must not be empty, because its first entry supplies latestYear; the latest
  // month stays 4 whatever months are given. Texts go in unescaped, so a theme must not contain
  // XML markup characters.
  std::string xml() const {
    std::string course = "<course><courseId>1</courseId>";
    for (const auto& [year, months] : years) {
      course += "<year><yearId>" + std::to_string(year) + "</yearId>";
      for (const auto& m : months) {
        // Splits at the first colon, so "4:はじめまして" gives month 4 and the rest as theme, and a
        // theme may hold further colons. Without a colon the whole string lands in both elements,
        // since npos + 1 wraps to 0.
        const auto colon = m.find(':');
        course += "<month><monthId>" + m.substr(0, colon) + "</monthId><theme>" + m.substr(colon + 1) +
                  "</theme><themeDetail>d</themeDetail></month>";
      }
      course += "</year>";
    }
    course += "</course>";
    return "<response><header><resultCode>0</resultCode></header><body><contract>"
           "<currentCourseId>1</currentCourseId><latestYear>" +
           std::to_string(years.front().first) + "</latestYear><latestMonthId>4</latestMonthId>"
           "<nickName>さくら</nickName><paidContractInfo>1</paidContractInfo><usageLimitFlg>" +
           std::to_string(usageLimit) +
           "</usageLimitFlg><targetLevel>2</targetLevel><latestTitle>新しいレッスン</latestTitle>"
           "<latestBroadCastStartTime>2016/04/01 10:00</latestBroadCastStartTime>" +
           course +
           "<vocabularyGrammarInfo><selectVocabularyLevel>" + std::to_string(vocabulary) +
           "</selectVocabularyLevel><selectGrammarLevel>" + std::to_string(grammar) +
           "</selectGrammarLevel></vocabularyGrammarInfo>" +
           (praise ? "<homehageList><homehageId>1</homehageId><imageId>praise_201604</imageId><displayOrder>1</displayOrder>"
                     "</homehageList>"
                   : "") +
           (notices ? "<noticeList><noticeId>101</noticeId><noticeMessage>m</noticeMessage><displayOrder>1</displayOrder>"
                      "</noticeList>"
                    : "") +
           "</contract></body></response>";
  }
};

// The calls are kept in the order they came, as in "notices:1". The notice chain's end callback is
// held here rather than run, so the test decides when the notices are over.
struct ChainLog {
  std::vector<std::string> calls;
  std::function<void()> endNotices;
};

class HomeFixture : public LoginFixture {
protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // Has to follow the base SetUp, which registers a recording scene under the home's name; the
    // real class takes its place here.
    lexoria::SceneAppTop::registerClass();
    // Opening the door ends in entered() with its parameters, so home tests need no door content.
    // A fixture that wants the real door registers it after this SetUp.
    for (const char* name : {lexoria::SceneNames::DOOR})
      shelltest::registerNamedScene(name, [](const std::string& n, const platform::Value& p) { entered().push_back({n, p}); });
    chains = ChainLog{};
    auto& hooks = lexoria::HomeMessageHooks::installed();
    hooks.startNoticeChain = [this](lexoria::Scene&, const std::vector<lexoria::Notice>& n, std::function<void()> end) {
      chains.calls.push_back("notices:" + std::to_string(n.size()));
      chains.endNotices = std::move(end);
    };
    hooks.startPraiseChain = [this](lexoria::Scene&, const std::string& level, const std::vector<lexoria::Homehage>& m) {
      chains.calls.push_back("praise:" + level + ":" + std::to_string(m.size()));
    };
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are emptied before it goes away; left in place they
    // would point at a dead object in the next test.
    lexoria::HomeMessageHooks::installed() = {};
    LoginFixture::TearDown();
  }

  // The login's records of the member, then the fake server for the rest.
  void member(int voGrLevels = 5) {
    // Starts the application on the first call only, so a test may call this again midway to
    // rewrite the records and clear the requests.
    if (!headless) startToLogin();
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    std::string levels;
    // Builds the array's items with a comma before each but the first; 0 leaves an empty array,
    // which is still valid JSON.
    for (int i = 1; i <= voGrLevels; ++i)
      levels += std::string(i > 1 ? "," : "") + "{\"voGrLevel\":" + std::to_string(i) + ",\"name\":\"レベル" +
                std::to_string(i) + "\"}";
    // The levelId 2 picks "Grade 4" from the goal list, and it agrees with the targetLevel in the
    // summary reply.
    lexoria::LessonResults::saveUserSelectInfo(
        std::string(kMember),
        platform::parseJson("{\"levelId\":2,\"objectLevelList\":[{\"id\":1,\"name\":\"Grade 5\"},{\"id\":2,\"name\":\"Grade 4\"}],"
                            "\"voGrLevelList\":[" + levels + "]}")
            .value);
    // Course 1, April 2016 matches the default SummaryReply; a test with other years has to keep
    // the two in step.
    lexoria::LessonResults::updateCurrentCourseInfo(std::string(kMember), 1, 2016, 4);
    // Drops what was recorded up to here, so request checks begin with the home's own calls.
    server.clearRequests();
  }

  // Null while another scene is current, which enterHome() also uses to tell whether the home is
  // on show.
  std::shared_ptr<lexoria::SceneAppTop> home() const {
    return std::dynamic_pointer_cast<lexoria::SceneAppTop>(lexoria::StoryBoard::getCurrentScene());
  }

  // Enters the home and waits for its start step, or for a dialog of a failed entry.
  std::shared_ptr<lexoria::SceneAppTop> enterHome(platform::Value params = platform::Value::object()) {
    // The home on show is entered again through the pass-through scene, as the application does.
    if (home())
      lexoria::StoryBoard::gotoScene(
          platform::Value(lexoria::SceneNames::TRANSITION),
          platform::Value::object({{"time", 0},
                                   {"params", platform::Value::object(
                                                  {{"next", lexoria::SceneNames::APP_TOP},
                                                   {"option", platform::Value::object({{"time", 0}, {"params", params}})}})}}));
    else
      lexoria::StoryBoard::gotoScene(platform::Value(lexoria::SceneNames::APP_TOP),
                                     platform::Value::object({{"time", 0}, {"params", params}}));
    // On a second entry the old home is still current and started, and would satisfy the next wait
    // at once, so it has to leave first. On a first entry this passes immediately.
    pumpUntil([this] { return home() == nullptr; }, 100);
    // The last dialog and entered() are not cleared here, so one left over from an earlier step in
    // the same test ends this wait at once.
    pumpUntil([this] {
      return (home() && home()->started() && !lexoria::LoadingIndicator::isShowing() && stackIdle()) ||
             lexoria::GlobalErrorHandler::lastDialog() != nullptr || !entered().empty();
    }, 3000);
    headless->step(0.5);
    // Null when the entry ended in another scene; after a failed entry the home may be there
    // without having started, so callers check started() too.
    return home();
  }

  std::vector<std::string> requestPaths() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(r.path);
    return out;
  }

  // The dialog's text and its buttons' labels.
  static std::string dialogText(const std::shared_ptr<lexoria::ModalDialog>& d) { return testsupport::dialogText(d); }
  // A buttons dialog hands over its own list; for others, just the direct children of the contents
  // are looked at, not deeper ones. A null dialog gives an empty list.
  static std::vector<std::shared_ptr<lexoria::StandardButton>> dialogButtons(const std::shared_ptr<lexoria::ModalDialog>& d) {
    std::vector<std::shared_ptr<lexoria::StandardButton>> out;
    if (auto b = std::dynamic_pointer_cast<lexoria::ButtonsModalDialog>(d)) return b->buttons();
    for (int i = 0; d && i < d->contents()->numChildren(); ++i)
      if (auto s = std::dynamic_pointer_cast<lexoria::StandardButton>(d->contents()->getChildAt(i))) out.push_back(s);
    return out;
  }
  static std::vector<std::string> labels(const std::vector<std::shared_ptr<lexoria::StandardButton>>& buttons) {
    std::vector<std::string> out;
    for (const auto& b : buttons) out.push_back(b->labelField()->text());
    return out;
  }

  ChainLog chains;
};

}  // namespace hometest
