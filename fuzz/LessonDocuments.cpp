// Lesson ids and lesson documents through every data player, answered the whole way, to the
// records posted to the member server. Input: the lesson id, a newline, the document.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "lesson/LessonID.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"
#include "platform/data/Json.h"

using namespace lexoria;
using platform::Value;

namespace {

// Continuations run from a loop rather than inside the step, as a scene's animations would.
struct Steps {
  // First in, first out, so continuations run in the order in which the scene received them.
  std::deque<Continuation> pending;
  std::function<void()> answer;  // the player's answer to a question or a member's turn
  void hold(Continuation next) { pending.push_back(std::move(next)); }
  void run() {
    // The guard ends a lesson whose steps keep queueing new ones: after 100000 steps the loop
    // stops, even with continuations left in the queue.
    for (int guard = 0; !pending.empty() && guard < 100000; ++guard) {
      // The continuation is moved out and popped before it is called, because the call may itself
      // push further steps through hold().
      Continuation next = std::move(pending.front());
      pending.pop_front();
      next();
    }
  }
};

// Each callback queues its continuation and returns, so the lesson advances only inside run(). A
// question is answered before its continuation is queued, so the result is recorded by the time
// the player moves on.
struct ListeningScene : IListeningScene, Steps {
  void startPart(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void startQuestion(const LessonQuestion&, double, Continuation n) override {
    if (answer) answer();
    hold(std::move(n));
  }
  void performFinish() override {}
};

struct ListeningTestScene : IListeningTestScene, Steps {
  void startPart(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void startQuestion(bool, const LessonQuestion&, double, Continuation n) override {
    if (answer) answer();
    hold(std::move(n));
  }
  void performFinish() override {}
};

// Of all these steps only the member's own speech turn gives an answer; the others just pass
// control back through the queue.
struct RoleplayScene : IRoleplayScene, Steps {
  void startPart(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void changeScene(const BackgroundChange&, Continuation n) override { hold(std::move(n)); }
  void playTurn(const LessonTurn&, Continuation n) override { hold(std::move(n)); }
  void endPhase(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void startPartQuestion(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void listenUsersSpeechTurn(const LessonTurn&, Continuation n) override {
    if (answer) answer();
    hold(std::move(n));
  }
  void startReplay(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void playUsersSpeechTurn(const LessonTurn&, Continuation n) override { hold(std::move(n)); }
  void endPart(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void performFinish() override {}
};

// The answer is given in performQuestion, not when the question is spoken, so each performed
// question brings one result.
struct PatternPracticeScene : IPatternPracticeScene, Steps {
  void startPart(const LessonPart&, Continuation n) override { hold(std::move(n)); }
  void startQuestionSpeech(const LessonQuestion&, Continuation n) override { hold(std::move(n)); }
  void performQuestion(const LessonQuestion&, Continuation n) override {
    if (answer) answer();
    hold(std::move(n));
  }
  void performFinish() override {}
};

// Plays the lesson with alternating answers, then reads every record and board of it.
template <class Player, class Scene>
void play(Scene& scene, const Value& document, const std::string& id) {
  // Declared outside the try block because the answer lambda and the calls after it use the
  // player; only its creation is covered by the catch, so an exception from a later step ends the
  // run as a crash.
  std::shared_ptr<Player> player;
  try {
    player = Player::create(&scene, document, id);
  } catch (const std::exception&) {
    return;  // a document the player refuses
  }
  // Counts the answers given. The switch tests the old value while the case bodies see the
  // incremented one: the first answer takes case 0 with n = 1, and the third takes case 2 with n =
  // 3, which passes 3 % 3 = 0. The next two visits to case 2 have n = 7 and n = 11 and pass 1 and
  // 2, so that argument runs through 0, 1 and 2.
  int n = 0;
  // Captures the local player and counter by reference, so the function must not be called once
  // play() has returned.
  scene.answer = [&] {
    switch (n++ % 4) {
      case 0: player->addResult(LessonDataPlayer::RESULT_CORRECT, n); break;
      case 1: player->addResult(LessonDataPlayer::RESULT_INCORRECT); break;
      case 2: player->addResultForSpeech(0.75, n % 3); break;
      default: player->addResultForSpeechWithTime(0.2, 1, 1.5, n); break;
    }
  };
  (void)player->getResourcesList();
  // The scene's methods only store continuations, so the steps queued during start() wait for
  // run() below.
  player->start();
  scene.run();
  (void)player->getResultAsLessonInfo();
  (void)player->getResultAsCheckTest();
  (void)player->getTotalResult();
  (void)player->getTotalClearedRate();
  // The rehearsal board is built from the result board, so this array has to be fetched first.
  const platform::Array board = player->getResultForResultBoardContent();
  (void)player->getResultForRehearsalBoardContent(board);
  // The scene belongs to the caller and outlives this call, so the lambda is dropped before the
  // locals it refers to go away.
  scene.answer = nullptr;
  player->dispose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  // A function-local static is initialised once per process, so the players are registered on the
  // first input only; the comma expression gives the bool its value.
  static const bool registered = (registerLessonDataPlayers(), true);
  (void)registered;
  const std::string_view input = fuzzsupport::text(data, size);
  const std::size_t eol = input.find('\n');
  // Without a newline, eol is npos and substr takes the whole input, so a bare id still goes
  // through the LessonID checks before the return below. With "abc\n{}" the id is "abc" and the
  // document "{}".
  const std::string id(input.substr(0, eol));
  if (auto parsed = LessonID::tryParse(id)) {
    (void)parsed->path();
    (void)parsed->pathToJSON();
    (void)parsed->pathToCommon();
    (void)parsed->course();
    (void)parsed->type();
    (void)parsed->subtype();
    (void)parsed->testId();
    (void)parsed->resolveContentPath("%%/images/a.png");
    (void)parsed->string();
  }
  if (eol == std::string_view::npos) return 0;
  platform::JsonParseResult doc = platform::parseJson(input.substr(eol + 1));
  if (!doc.ok()) return 0;
  // All four players get the same document, whatever class it names, and the id even if tryParse
  // refused it. Each has a scene of its own, so no queued step passes from one player to the next.
  ListeningScene listening;
  play<LessonDataPlayerListening>(listening, doc.value, id);
  ListeningTestScene listeningTest;
  play<LessonDataPlayerListeningTest>(listeningTest, doc.value, id);
  RoleplayScene roleplay;
  play<LessonDataPlayerRoleplay>(roleplay, doc.value, id);
  PatternPracticeScene practice;
  play<LessonDataPlayerPatternPractice>(practice, doc.value, id);
  // The registry route uses the class the document names itself; an exception there counts as a
  // refusal, not as a finding.
  const std::string className = doc.value["lessonMeta"]["lessonDataPlayerClass"].asString();
  try {
    (void)LessonDataPlayerRegistry::resourcesFor(LessonDataPlayerRegistry::classNameOf(className), doc.value, id);
  } catch (const std::exception&) {
  }
  return 0;
}
