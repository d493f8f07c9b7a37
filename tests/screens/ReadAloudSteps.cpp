// The tour's read-aloud section: the sample measures-format lesson entered from the read-aloud
// part's door, with the pull-down explanation open, the construction picture and its check-up,
// the emphasis and pronunciation displays, a replayed answer judged by the local recognizer, and
// the result display with its first and last part, on a quiet replayed microphone otherwise;
// back at the door it ends.
#include "ScreensTour.h"
#include "ShortTermMember.h"

#include <algorithm>
#include <optional>

#include "WyPlatform/modal/ModalLayer.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "memberapi/LXServerAPIClientForDevice.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/net/HttpClient.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"
#include "shell/SceneNames.h"
#include "support/speech/SpeechFixture.h"

namespace screenstour {

namespace {

using lexoria::LXQVServerAPIClient;
using lexoria::ReadAloudConstructionDisplay;
using lexoria::SceneNames;
using lexoria::ScenePronounceReadAloud;
using platform::Value;

constexpr const char* kMember = "demo0002";  // the Stub's short-term demo member
// "My town has a big park.", spoken by a synthesised voice the sample content does not use.
const std::string kAnswer = std::string(LEXORIA_SOURCE_DIR) + "/tests/localrecognizer/data/answer-my-town.wav";

std::shared_ptr<ScenePronounceReadAloud> readAloud() { return currentScene<ScenePronounceReadAloud>(); }

// The local recognizer decodes on a thread of its own in real time, while the tour's frames
// follow a manual clock and take almost none: unless each step may wait for its socket, the
// recognition client's own time-out (on the frame clock) runs out long before the reply comes.
// As the loopback peer tests do, every step while this is alive may wait that long for the reply.
class LoopbackPeerTime {
public:
  explicit LoopbackPeerTime(int msPerStep) : saved_(platform::net::HttpClient::main().config()) {
    auto config = saved_;
    config.pollWaitMs = msPerStep;
    platform::net::HttpClient::main().setConfig(config);
  }
  ~LoopbackPeerTime() { platform::net::HttpClient::main().setConfig(saved_); }
  LoopbackPeerTime(const LoopbackPeerTime&) = delete;
  LoopbackPeerTime& operator=(const LoopbackPeerTime&) = delete;

private:
  platform::net::HttpClientConfig saved_;
};

bool shown(const platform::DisplayObjectPtr& o) { return o && o->visible() && o->alpha() >= 1 && o->touchable(); }

void tapOn(Tour& t, const platform::DisplayObjectPtr& o) {
  t.headless().tapCentre(*o);
}

// Waits until the incoming display has faded in, with the pull-down open or closed as asked.
bool settled(Tour& t, bool pullDownOpen) {
  bool ok = t.waitUntil([pullDownOpen] {
    auto s = readAloud();
    return s && shown(s->inDisplay()) && s->commonDisplay()->touchable() &&
           s->commonDisplay()->isActive() == pullDownOpen;
  }, 10);
  t.settle(0.8);
  return ok;
}

// Closes the open pull-down, then waits for the display beneath.
bool closePullDown(Tour& t) {
  auto s = readAloud();
  if (!s) return false;
  if (s->commonDisplay()->isActive()) tapOn(t, s->commonDisplay()->btnCheck());
  return settled(t, false);
}

// Taps a button of the part display on screen, then waits for the next display, whose pull-down
// comes down when its part type is new.
bool tapThenSettle(Tour& t, const char* button, bool pullDownOpen) {
  auto s = readAloud();
  auto display = s ? std::dynamic_pointer_cast<ReadAloudConstructionDisplay>(s->inDisplay()) : nullptr;
  auto b = display ? display->button(button) : nullptr;
  if (!b) return false;
  const auto before = s->inDisplay();
  tapOn(t, b);
  if (!t.waitUntil([before] { return readAloud() && readAloud()->inDisplay() != before; }, 5)) return false;
  return settled(t, pullDownOpen);
}

const Section kReadAloud(67, "read aloud", [] {
  return std::vector<Step>{
      {"67_01_readaloud_pulldown", "音読: 手順の説明 (プルダウン)",
       [](Tour& t) {
         lexoria::SceneSpeakingPartDoor::registerClass();
         ScenePronounceReadAloud::registerClass();
         lexoria::SpeechHost::install(std::make_shared<lexoria::LessonSpeechHost>());
         platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::vector<float>(16000, 0.0f)));
         ShortTermMember::use(kMember, [] { return std::make_unique<lexoria::LXServerAPIClientForDevice>(); });
         // The badges grade by the confidence bands of the short-term summary, which the
         // short-term home fetches before any of its doors: the tour enters the door directly.
         std::optional<bool> summarised;
         LXQVServerAPIClient::getInstance().getShortTermSummary(
             [&summarised](bool ok, std::uint32_t, const LXQVServerAPIClient::Text&, const LXQVServerAPIClient::Text&) {
               summarised = ok;
             });
         if (!t.waitUntil([&summarised] { return summarised.has_value(); }, 10) || !*summarised) return false;
         lexoria::StoryBoard::gotoScene(
             Value(SceneNames::TRANSITION),
             object({{"params", object({{"next", Value(SceneNames::SPEAKING_PART_DOOR)},
                                        {"option", object({{"params", object({{"courseId", Value(1)},
                                                                              {"monthId", Value(4)},
                                                                              {"lessonKind", Value(12)}})}})}})}}));
         std::shared_ptr<lexoria::SceneSpeakingPartDoor> door;
         if (!t.waitUntil([&] {
               door = currentScene<lexoria::SceneSpeakingPartDoor>();
               return door && !door->rows().empty() && lexoria::ModalLayer::modalCount() == 0;
             }, 20))
           return false;
         t.settle(1);
         door->rowTapped(0);
         return settled(t, true);
       }},
      {"67_02_readaloud_construction", "音読: 文の組み立て", closePullDown},
      {"67_03_readaloud_check", "音読: 組み立てのチェック (スコープ)",
       [](Tour& t) { return tapThenSettle(t, "btnScopeOff", false); }},
      {"67_04_readaloud_emphasis", "音読: 強く読むところ",
       [](Tour& t) { return tapThenSettle(t, "btnOk", true) && closePullDown(t); }},
      {"67_05_readaloud_pronunciation", "音読: 発音",
       [](Tour& t) { return tapThenSettle(t, "btnOk", true) && closePullDown(t); }},
      {"67_05b_readaloud_judged", "音読: 発音の採点 (再生した解答を手元の認識で)",
       [](Tour& t) {
         // A recorded answer to the first sentence, replayed as the microphone, judged by the
         // embedded default's local recognizer.
         auto s = readAloud();
         auto display = s ? std::dynamic_pointer_cast<lexoria::ReadAloudPronunciationDisplay>(s->inDisplay()) : nullptr;
         if (!display || display->rows().empty()) return false;
         auto row = display->rows().front();
         platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(testsupport::speech::toFloats(
             testsupport::speech::wavSpeechBytes(kAnswer, 0.5, 2.0))));
         LoopbackPeerTime peerTime(20);
         tapOn(t, row->recButton());
         bool ok = t.waitUntil([row] { return row->recordedVoice() != nullptr; }, 40);
         t.settle(1);
         // A correct answer earns the passing grade: no badge of the row reads NG.
         return ok && !row->reTryFlg() &&
                std::any_of(row->resultKotuButtonConfidenceList().begin(), row->resultKotuButtonConfidenceList().end(),
                            [](double c) { return c > 0.4; });
       }},
      {"67_06_readaloud_result", "音読: 結果 (実力測定形式)",
       [](Tour& t) {
         auto s = readAloud();
         auto display = s ? std::dynamic_pointer_cast<ReadAloudConstructionDisplay>(s->inDisplay()) : nullptr;
         if (!display) return false;
         tapOn(t, display->button("btnOk"));
         bool ok = t.waitUntil([] {
           auto now = readAloud();
           return now && shown(now->resultDisplay()) && lexoria::ModalLayer::modalCount() == 0;
         }, 20);
         t.settle(1.5);
         return ok;
       }},
      {"67_06b_readaloud_result_pronunciation", "音読: 結果の発音パート (録音とバッジを振り返る)",
       [](Tour& t) {
         // The board opens on the construction part; the pronunciation part shows the lesson's
         // recording and badges again.
         auto s = readAloud();
         auto board = s ? s->resultDisplay() : nullptr;
         auto strip = board ? board->partStrip() : nullptr;
         if (!strip || strip->boxes().size() < 3) return false;
         tapOn(t, strip->boxes().back());
         t.settle(1);
         return true;
       }},
      {"67_07_readaloud_door", "音読: 扉にもどる",
       [](Tour& t) {
         auto s = readAloud();
         auto board = s ? s->resultDisplay() : nullptr;
         if (!board) return false;
         tapOn(t, board->closeButton());
         t.settle(0.5);
         auto dialog = board->pauseDialog();
         if (!dialog || !t.waitUntil([&] { return dialog->buttons().at(0)->isActive(); }, 5)) return false;
         tapOn(t, dialog->buttons().at(0));
         bool ok = t.waitUntil([] {
           return lexoria::StoryBoard::getCurrentSceneName() == SceneNames::SPEAKING_PART_DOOR &&
                  lexoria::ModalLayer::modalCount() == 0;
         }, 20);
         t.settle(2);
         ShortTermMember::restore();
         return ok;
       }},
  };
});

}  // namespace

}  // namespace screenstour
