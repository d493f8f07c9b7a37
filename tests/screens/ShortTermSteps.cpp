// The short-term course's section: its home, the doors of listening, reading, writing,
// vocabulary and grammar, the writing top, the speaking door and a speaking-part door, on the
// Stub member's replies for its short-term demo member.
#include "ScreensTour.h"
#include "ShortTermMember.h"

#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "home/SceneLogin.h"
#include "home/message/HomehageDialog.h"
#include "home/message/NoticeDialog.h"
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/shortTerm/SceneShortTermDoor.h"
#include "home/shortTerm/SceneSpeakingDoor.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "home/shortTerm/SceneWritingTop.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/LXServerAPIClientForDevice.h"
#include "platform/data/Json.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::LXQVServerAPIClient;
using lexoria::SceneNames;
using platform::Value;

constexpr const char* kMember = "demo0002";  // the Stub's short-term demo member

void useShortTermMember() {
  ShortTermMember::use(kMember, [] { return std::make_unique<lexoria::LXServerAPIClientForDevice>(); });
}

void restoreMember() { ShortTermMember::restore(); }

// Through the pass-through scene, so that a door can follow a door.
std::function<bool(Tour&)> reach(const char* sceneName, Value params, double settleSeconds = 3) {
  return [sceneName, params, settleSeconds](Tour& t) {
    lexoria::StoryBoard::gotoScene(
        Value(SceneNames::TRANSITION),
        object({{"params", object({{"next", Value(sceneName)}, {"option", object({{"params", params}})}})}}));
    bool ok = t.waitUntil([&] { return lexoria::StoryBoard::getCurrentSceneName() == sceneName; }, 10);
    t.settle(settleSeconds);
    return ok && lexoria::ModalLayer::modalCount() == 0;
  };
}

// Entering the home opens the member's notice and praise chains; their own section pictures
// them, so this one closes each as it comes.
bool closeMessageChains(Tour& t) {
  for (int i = 0; i < 8 && lexoria::ModalLayer::modalCount() > 0; ++i) {
    if (auto n = lexoria::NoticeDialog::lastMade(); n && !n->isDismissing() && !n->isDismissed() && n->closeButton())
      n->closeButton()->dispatchEventWith("triggered", true);
    if (auto p = lexoria::HomehageDialog::lastMade(); p && !p->isDismissing() && !p->isDismissed() && p->closeButton())
      p->closeButton()->dispatchEventWith("triggered", true);
    t.settle(1.5);
  }
  return lexoria::ModalLayer::modalCount() == 0;
}

const Section kShortTerm(70, "shortterm", [] {
  return std::vector<Step>{
      {"70_01_shortterm_home", "短期集中コース: ホーム",
       [](Tour& t) {
         // The section before may end on the login's error dialog.
         if (auto login = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene()))
           if (auto d = login->errorDialog()) d->dismiss();
         t.settle(1);
         lexoria::SceneShortTermAppTop::registerClass();
         lexoria::SceneShortTermDoor::registerClass();
         lexoria::SceneWritingTop::registerClass();
         lexoria::SceneSpeakingDoor::registerClass();
         lexoria::SceneSpeakingPartDoor::registerClass();
         useShortTermMember();
         reach(SceneNames::SHORT_TERM_APP_TOP, Value::object())(t);
         return lexoria::StoryBoard::getCurrentSceneName() == SceneNames::SHORT_TERM_APP_TOP && closeMessageChains(t);
       }},
      {"70_02_shortterm_listening", "短期集中コース: リスニングの扉", reach(SceneNames::SHORT_TERM_DOOR, object({{"lessonKind", Value(6)}}))},
      {"70_03_shortterm_reading", "短期集中コース: リーディングの扉", reach(SceneNames::SHORT_TERM_DOOR, object({{"lessonKind", Value(8)}}))},
      {"70_04_shortterm_writing_top", "短期集中コース: ライティングのトップ",
       reach(SceneNames::WRITING_TOP, object({{"lessonKind", Value(9)}}))},
      {"70_05_shortterm_writing_door", "短期集中コース: ライティングの扉",
       reach(SceneNames::SHORT_TERM_DOOR, object({{"lessonKind", Value(9)}, {"monthId", Value(4)}}))},
      {"70_06_shortterm_speaking_door", "短期集中コース: スピーキング", reach(SceneNames::SPEAKING_DOOR, Value::object())},
      {"70_07_shortterm_vocabulary_door", "短期集中コース: 語彙の扉",
       reach(SceneNames::SHORT_TERM_DOOR, object({{"lessonKind", Value(10)}, {"selectLevel", Value(1)}}))},
      {"70_08_shortterm_grammar_door", "短期集中コース: 文法の扉",
       reach(SceneNames::SHORT_TERM_DOOR, object({{"lessonKind", Value(11)}, {"selectLevel", Value(1)}}))},
      {"70_09_shortterm_speaking_part", "短期集中コース: 応答パート",
       [](Tour& t) {
         bool ok = reach(SceneNames::SPEAKING_PART_DOOR,
                         object({{"courseId", Value(1)}, {"monthId", Value(1)}, {"lessonKind", Value(13)}}))(t);
         restoreMember();
         return ok;
       }},
  };
});

}  // namespace

}  // namespace screenstour
