// The tour's speaking section: the timed speaking tasks' start popup, a judged and a free-answer
// question and every kind of per-part board on the sample speaking lessons. The task scenes are
// not part of the tour yet: a plain scene of the tour's own hosts the displays, with the tasks'
// asset groups loaded, a silent microphone and the scene's pausable scheduler.
#include "ScreensTour.h"

#include <filesystem>
#include <vector>

#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/ClassRegistry.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"
#include "scenes/speakingPart/results/AnnouncementResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeDisplay.h"
#include "scenes/speakingPart/timedTasks/DescriptionApproachDisplay.h"
#include "scenes/speakingPart/results/DescriptionResultChartTypeDisplay.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "scenes/speakingPart/results/ResponseResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/ResponseResultListTypeDisplay.h"

namespace screenstour {

namespace {

using namespace lexoria;
using platform::Value;

// Used for the class registration, for className() and for gotoScene, so the three cannot drift
// apart.
constexpr const char* kHostName = "screenstour::SpeakingHost";
// Holds the atlases, which enterHost loads once; they stay while the lesson group below is swapped
// from row to row.
constexpr const char* kGroup = "LexoriaPackage.speakingPart::SceneAnnouncement";
// One sample lesson's pictures and voices at a time: the lessons share their file names.
constexpr const char* kLessonGroup = "screenstour::SpeakingHost.lesson";

// Ends in a slash, so callers append folder names directly.
std::string contentsRoot() { return std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/"; }

// Has no content of its own: showQuestion and showBoard add their displays to it as children.
class SpeakingHost : public Scene {
public:
  std::string className() const override { return kHostName; }
};

// What the section keeps between its rows; the host scene owns the display and the board.
struct State {
  // Made in enterHost and handed to each display and board. The pointers below are weak, so lock()
  // gives null once the object is gone, and users must test for that.
  std::shared_ptr<PausableJuggler> scheduler;
  std::weak_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> display;
  std::weak_ptr<ScenePronounceResultBaseDisplay> board;
  std::weak_ptr<platform::DisplayObject> background;
};
// One instance for the whole process, which is how a row finds the display an earlier row made.
State& state() {
  static State s;
  return s;
}

// The path puts a literal 0 before the number, so only 1 to 9 fit: ("SC", 1) reads
// contents_SC/201604/rookie/lesson_01/data.json. A file that cannot be read gives an empty object.
Value lesson(const char* type, int number) {
  auto text = platform::readTextFile(contentsRoot() + "contents_" + type + "/201604/rookie/lesson_0" +
                                     std::to_string(number) + "/data.json");
  return platform::parseJson(text.value_or("{}")).value;
}

// Null while any other kind of scene is current; enterHost polls it to learn that the host has
// arrived.
std::shared_ptr<SpeakingHost> host() {
  return std::dynamic_pointer_cast<SpeakingHost>(StoryBoard::getCurrentScene());
}

// Run first by showQuestion and showBoard, before loadLesson unloads the pictures and voices the
// old display may still be using. With nothing on show the locks are null and the first steps are
// skipped.
void clear() {
  auto& s = state();
  if (auto d = s.display.lock()) d->dispose();
  if (auto b = s.board.lock()) b->dispose();
  if (auto bg = s.background.lock()) bg->removeFromParent(true);
  s.display.reset();
  s.board.reset();
  // The blinking, the speeches and the judge are reached through static calls, not through the
  // display or board, so they are reset here even when neither is left.
  PronouncePartsTweenManager::stopBlinkAnimation();
  SoundManager::resetSpeeches(true);
  PronounceJudgeCommon::dispose();
}

// Enters the host scene and loads the speaking tasks' atlases, the common sounds and the
// sample lessons' pictures and voices.
bool enterHost(Tour& t) {
  // Must come before gotoScene, which is given the host by name only.
  platform::ClassRegistry::instance().add(kHostName, [] {
    return std::static_pointer_cast<platform::Object>(platform::make<SpeakingHost>());
  });
  StoryBoard::gotoScene(Value(kHostName), object({{"time", Value(0)}}));
  if (!t.waitUntil([] { return host() != nullptr; }, 10)) return false;
  // The microphone is on loan to the judge while an answer is awaited: quiet, so nothing is judged.
  platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::vector<float>(16000 * 60, 0.0f)));
  auto& s = state();
  s.scheduler = std::make_shared<PausableJuggler>();
  // Stepping the engine drives the scheduler only once it is on the engine's juggler; without
  // this, whatever the displays schedule on it would not advance.
  t.headless().juggler().add(s.scheduler);
  const std::string root = contentsRoot();
  Value files = Value::array();
  for (const char* atlas : {"QV_APP_N227_N235", "QV_APP_N236"}) {
    files.push(Value(root + "images/qv_pela/" + atlas + "/" + atlas + ".xml"));
    files.push(Value(root + "images/qv_pela/" + atlas + "/" + atlas + ".atf"));
  }
  bool loaded = false;
  // Completion is told by the callback, so the wait below keeps stepping the engine until the flag
  // is set, for 20 s at the most.
  ResourcesSplitSpriteManager::loadAssetCore(kGroup, files, 1, Value(), [&loaded] { loaded = true; });
  return t.waitUntil([&loaded] { return loaded; }, 20);
}

bool loadLesson(Tour& t, const char* type, int number) {
  // The old lesson goes before the new one comes in, as equal file names within the group would
  // clash.
  ResourcesSplitSpriteManager::unloadAsset(kLessonGroup);
  const std::filesystem::path dir =
      contentsRoot() + "contents_" + type + "/201604/rookie/lesson_0" + std::to_string(number);
  Value files = Value::array();
  // Both subfolders must exist, because directory_iterator throws on a missing one. The files come
  // in no particular order.
  for (const char* sub : {"images", "sounds"})
    for (const auto& f : std::filesystem::directory_iterator(dir / sub)) files.push(Value(f.path().string()));
  bool loaded = false;
  ResourcesSplitSpriteManager::loadAssetCore(kLessonGroup, files, 1, Value(), [&loaded] { loaded = true; });
  return t.waitUntil([&loaded] { return loaded; }, 20);
}

// D is the display and P the player that reads the lesson for it; the caller must pair them to
// suit the lesson type. True means the start popup is up, which startQuestion then relies on.
template <class D, class P>
bool showQuestion(Tour& t, const char* type, int number) {
  clear();
  auto h = host();
  if (!h || !loadLesson(t, type, number)) return false;
  auto& s = state();
  const Value doc = lesson(type, number);
  const std::string id = doc["lessonMeta"]["lessonId"].asString();
  std::shared_ptr<LessonDataPlayerTimedSpeaking> player = LessonDataPlayerTimedSpeaking::create<P>(doc, id, {});
  // The player is moved to its first question before updateUI, which dereferences the data of the
  // current part.
  player->createQue(1);
  player->next();
  auto d = ScenePronounceQuestionTimerTypeBaseDisplay::create<D>(s.scheduler, [](const std::string&) {}, player);
  d->setLessonID(id);
  // The host's child list keeps the display alive after this function returns, since the state
  // holds it only weakly.
  h->addChild(d);
  s.display = d;
  d->updateUI(*player->getNowData(player->nowPartNo()), player->lessonName());
  t.settle(1);
  return d->lessonStartPopup() != nullptr;
}

// Starts the question from its popup and waits for the end of the preparation.
bool startQuestion(Tour& t, const std::function<bool()>& answering) {
  // A fixed stage position, so the start popup must still be open as showQuestion left it. The tap
  // itself reports nothing; only the caller's condition shows that the question has started.
  t.headless().tap(1370, 797);
  return t.waitUntil(answering, 30);
}

// The board of one sample part with one answered question.
template <class B>
bool showBoard(Tour& t, const char* type, int number, int partIndex, bool retry, int score) {
  clear();
  auto h = host();
  if (!h || !loadLesson(t, type, number)) return false;
  auto& s = state();
  const Value doc = lesson(type, number);
  // partIndex counts from 0: rows 60_14 and 60_15 show the first and second parts of the same SB
  // lesson.
  const Value& part = doc["lessonData"]["parts"][static_cast<std::size_t>(partIndex)];
  const int partType = static_cast<int>(part["partType"].toNumber());
  // The task scenes draw the boards over the displays' background.
  auto bg = ResourcesSplitSpriteManager::getImage("bg-1_n228_n231_n232_n229_n233_n235");
  bg->setWidth(t.headless().stage().stageWidth());
  bg->setHeight(t.headless().stage().stageHeight());
  auto b = ScenePronounceResultBaseDisplay::create<B>(s.scheduler, [](const std::string&) {}, [](int, int) {});
  b->setLessonID(doc["lessonMeta"]["lessonId"].asString());
  // Added before the board so that it is drawn behind it.
  h->addChild(bg);
  h->addChild(b);
  s.background = bg;
  auto voice = platform::Sound::fromSamples(std::vector<float>(44100 * 2, 0.05f), 1);
  auto record = std::make_shared<BPartResultModel>(1, partType, 0);
  // The lesson's part type, not B, decides which model the record gets: 5, 6 and 8 take the list
  // model, the rest the chart model. The caller must therefore name a board that fits the part at
  // partIndex.
  if (partType == 5 || partType == 6 || partType == 8)
    record->setResultListTypeModel(std::make_shared<BPartResultModel::ListList>(BPartResultModel::ListList{
        // With retry set the list model gets 25, otherwise 75; the chart model below gets 25 or 0.
        std::make_shared<ScenePronounceResultListTypeModel>(1, 1, voice, retry, retry ? 25 : 75, 0, 4200, 1, 0.6)}));
  else
    record->setResultChartTypeModel(std::make_shared<BPartResultModel::ChartList>(BPartResultModel::ChartList{
        std::make_shared<ScenePronounceResultChartTypeModel>(1, 1, voice, retry, retry ? 25 : 0, 0, 3800, 0,
                                                             partType == 7 ? 0.4 : -1)}));
  // The score is passed apart from the record and not derived from it: row 60_15 sets retry and
  // still passes 100.
  b->updateUI(doc["lessonMeta"]["lessonName"].asString(), part, record, score);
  s.board = b;
  t.settle(1);
  return true;
}

// Order 60 places these rows before the short-term section at 70. The first row enters the host
// and the later ones need it; 60_11 and 60_12 go on with the display of 60_10, while 60_13 and
// each board row clear what is there and build their own.
const Section kSpeaking(60, "speaking", [] {
  return std::vector<Step>{
      {"60_10_speaking_start_popup", "スピーキング: 開始のポップアップ",
       [](Tour& t) {
         return enterHost(t) && showQuestion<AnnouncementChartDisplay, LessonDataPlayerInfo>(t, "SC", 1);
       }},
      {"60_11_speaking_judged_question", "スピーキング: 採点される設問の解答中",
       [](Tour& t) {
         auto d = std::dynamic_pointer_cast<AnnouncementChartDisplay>(state().display.lock());
         // The timer is tested for null first, as the condition is also checked before the answer
         // has begun.
         if (!d || !startQuestion(t, [d] { return d->answerTimer() && d->answerTimer()->isStarted(); })) return false;
         t.settle(4);
         return true;
       }},
      {"60_12_speaking_judged_model_answer", "スピーキング: 採点される設問のお手本",
       [](Tour& t) {
         auto d = std::dynamic_pointer_cast<AnnouncementChartDisplay>(state().display.lock());
         if (!d || !d->userVoiceButton()) return false;
         t.headless().tapCentre(*d->userVoiceButton());
         t.settle(0.5);
         // Tells that the tap reached the button and took effect, so a missed tap fails the row.
         return d->getSpeakNum() == 1;
       }},
      {"60_13_speaking_free_answer", "スピーキング: 自由に答える設問の録音中",
       [](Tour& t) {
         // Replaces the judged question, so the display must be fetched from the state again
         // afterwards.
         if (!showQuestion<DescriptionApproachDisplay, LessonDataPlayerDescription>(t, "SD", 1)) return false;
         auto d = state().display.lock();
         if (!d || !startQuestion(t, [d] { return d->button("btnRec") && d->button("btnRec")->isActive(); })) return false;
         // Safe to dereference here: the wait above ended true only with btnRec present and
         // active.
         t.headless().tapCentre(*d->button("btnRec"));
         t.settle(2);
         // The stop button showing is the sign that recording began.
         return d->button("btnRecStop")->visible();
       }},
      {"60_14_speaking_board_response_list", "スピーキング: 質問に答える(一覧)の結果",
       [](Tour& t) { return showBoard<ResponseResultListTypeDisplay>(t, "SB", 2, 0, false, 75); }},
      {"60_15_speaking_board_response_chart", "スピーキング: 質問に答える(図表)の結果",
       [](Tour& t) { return showBoard<ResponseResultChartTypeDisplay>(t, "SB", 2, 1, true, 100); }},
      {"60_16_speaking_board_announcement_list", "スピーキング: お知らせ(一覧)の結果",
       [](Tour& t) { return showBoard<AnnouncementResultListTypeDisplay>(t, "SC", 2, 0, true, 25); }},
      {"60_17_speaking_board_announcement_chart", "スピーキング: 意見を伝える(図表)の結果",
       [](Tour& t) { return showBoard<AnnouncementResultChartTypeDisplay>(t, "SC", 2, 1, false, -1); }},
      {"60_18_speaking_board_description_chart", "スピーキング: 絵を説明する(図表)の結果",
       [](Tour& t) {
         return showBoard<DescriptionResultChartTypeDisplay>(t, "SD", 1, 0, false, -1);
       }},
  };
});

}  // namespace

}  // namespace screenstour
