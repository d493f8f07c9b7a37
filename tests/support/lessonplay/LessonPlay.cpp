/*
 * Plays whole lessons through a HeadlessEngine by sending taps, wheel turns and key presses and
 * then stepping frames until the scene reacts. The waits go through stepUntil, whose predicate
 * often acts as well as tests: it answers a question or taps a button when the scene is ready and
 * returns true once the end is reached. The scene's state is read afresh as frames pass, because
 * displays, buttons and result counts change between steps. The play functions return an empty
 * string on success, and their failure text names the step that was waited for. The leave
 * functions start from the result board that the matching play function stops at.
 */
#include "support/lessonplay/LessonPlay.h"

#include <SDL.h>

#include <algorithm>
#include <typeinfo>

#include "WyPlatform/modal/ModalLayer.h"
#include "dialog/PauseModalDialog.h"
#include "scenes/listening/SceneListening.h"
#include "scenes/reading/SceneReading.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"
#include "scenes/speakingPart/shared/LessonStartPopup.h"
#include "scenes/speakingPart/readAloud/ReadAloudCommonDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"
#include "scenes/speakingPart/results/ScenePronounceBPartResultDisplay.h"
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"
#include "scenes/speakingPart/results/ScenePronounceResultBaseDisplay.h"
#include "scenes/speakingPart/timedTasks/SceneTimedSpeakingTask.h"
#include "scenes/writing/SceneWriting.h"
#include "scenes/writing/WritingAnswers.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"

namespace testsupport::lessonplay {

using lexoria::WritingAnswers;
using platform::Value;

namespace {

// Looks at the object's own flags, not its parents'. An object still fading in, say at alpha 0.9,
// does not count as shown yet.
bool shown(const platform::DisplayObject& o) { return o.visible() && o.alpha() >= 1; }
bool takesTaps(const platform::DisplayObjectPtr& o) { return o && shown(*o) && o->touchable(); }

// Taps the toggles in order until `ok` takes a tap, then taps it.
template <class Toggles>
bool chooseUntilOk(HeadlessEngine& h, const Toggles& toggles, const lexoria::ActivatableButtonPtr& ok) {
  // The active state of OK is read before each toggle, so toggles after the one that lights it
  // stay untouched, and none is tapped if it is lit already. The order of the toggles therefore
  // decides the answer given.
  for (const auto& t : toggles) {
    if (ok->isActive()) break;
    h.tapCentre(*t);
    h.step();
  }
  // Reached with every toggle tapped or with OK lit. False means the whole list was not enough,
  // and the caller then counts no answer.
  if (!ok->isActive()) return false;
  h.tapCentre(*ok);
  h.step();
  return true;
}

// The key phrases' next button, once it takes a tap.
bool tapNext(HeadlessEngine& h, const std::shared_ptr<lexoria::RehearsalScreen>& rehearsal) {
  // A null rehearsal counts as not ready yet, so it ends in the timeout and not in a null access.
  if (!stepUntil(h, [&] { return rehearsal && rehearsal->nextButton()->isActive(); }, 20)) return false;
  h.tapCentre(*rehearsal->nextButton());
  return true;
}

// Until the scene's result board takes taps: `answerOne` answers the question on show once it is
// up (true when it did), each question after the result of the one before.
template <class S>
std::string untilBoard(HeadlessEngine& h, S& s, double secondsPerQuestion, const std::function<bool()>& answerOne) {
  // Runs one ahead of the result count between an answer and its result. After the second answer
  // it is 2 while one result is in, so nothing more is answered until the second result arrives.
  std::size_t answered = 0;
  // The time limit grows with the lesson: at 60 seconds a question, ten questions give 120 + 600 =
  // 720 seconds. Answering does not end the wait; the result board alone does.
  const bool ended = stepUntil(h, [&] {
    if (s.resultBoard() && s.resultBoard()->isActive()) return true;
    if (s.player()->results().size() == answered && answerOne()) ++answered;
    return false;
  }, 120.0 + secondsPerQuestion * s.player()->numberOfQuestions());
  return ended ? "" : "the result board after " + std::to_string(answered) + " answers";
}

}  // namespace

// The scancode and shift of a character the sample sentences type.
std::pair<SDL_Scancode, Uint16> keyFor(char c) {
  // SDL numbers the letter scancodes in alphabetical order, so the offset from 'a' is enough: 'c'
  // gives SDL_SCANCODE_A + 2.
  if (c >= 'a' && c <= 'z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), KMOD_NONE};
  if (c >= 'A' && c <= 'Z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')), KMOD_LSHIFT};
  if (c >= '1' && c <= '9') return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')), KMOD_NONE};
  // Zero needs its own case because SDL places its scancode after 9, not before 1.
  if (c == '0') return {SDL_SCANCODE_0, KMOD_NONE};
  if (c == ' ') return {SDL_SCANCODE_SPACE, KMOD_NONE};
  if (c == ',') return {SDL_SCANCODE_COMMA, KMOD_NONE};
  if (c == '-') return {SDL_SCANCODE_MINUS, KMOD_NONE};
  // Every character without a case above ends here, not just the full stop, so a new character in
  // the sentences needs its own line.
  return {SDL_SCANCODE_PERIOD, KMOD_NONE};
}

// Time is counted on the engine's clock, so the limit is in played seconds. The predicate runs
// before each step and once more after the limit, so a condition met by the last step still
// counts. Predicates with side effects must bear being called once a frame, and no step follows
// the call that returns true.
bool stepUntil(HeadlessEngine& h, const std::function<bool()>& done, double seconds) {
  const double end = h.clock().now() + seconds;
  while (h.clock().now() < end) {
    if (done()) return true;
    h.step();
  }
  return done();
}

// Gives one chosen cell as the answer, right or wrong; cell must be an index that cells() holds.
// True means that the taps were sent, not that a result came in.
bool answerListening(HeadlessEngine& h, const lexoria::SceneListeningBase& s, std::size_t cell) {
  if (!stepUntil(h, [&] { return s.countdown() && s.countdown()->isStarted(); }, 10)) return false;
  h.tapCentre(*s.questionDisplay()->cells().at(cell));
  // Turns 0.2 seconds into whole frames, rounding down: a frame time of 0.016 gives 12.5 and so 12
  // frames between the cell and OK.
  h.stepFrames(static_cast<int>(0.2 / h.frameTime()));
  h.tapCentre(*s.questionDisplay()->buttonOK);
  return true;
}

std::string playListening(HeadlessEngine& h, lexoria::SceneListening& s) {
  if (!tapNext(h, s.rehearsalScreen())) return "the key phrases' next button";
  // The cells are tapped from the first on until OK lights, so the play gets through the lesson
  // without regard to the right answer.
  return untilBoard(h, s, 60, [&] {
    const auto& q = s.questionDisplay();
    return s.countdown() && s.countdown()->isStarted() && q && !q->cells().empty() && q->cells().front()->isActive() &&
           q->cells().front()->touchable() && chooseUntilOk(h, q->cells(), q->buttonOK);
  });
}

std::string playReading(HeadlessEngine& h, lexoria::SceneReading& s) {
  // Being active is not enough: the card must also stand at x 0 before its next button is pushed.
  // The rehearsal screen has to exist on entry, as it is used without a null test.
  if (!stepUntil(h, [&] { return s.rehearsalScreen()->x() == 0 && s.rehearsalScreen()->isActive(); }, 20))
    return "the rehearsal card";
  s.rehearsalScreen()->pushNextButton();
  return untilBoard(h, s, 120, [&] {
    const auto& q = s.questionDisplay();
    return s.questionTimer() && s.questionTimer()->isStarted() && q && !q->choiceButtons().empty() &&
           q->choiceButtons().front()->isActive() && q->choiceButtons().front()->touchable() &&
           chooseUntilOk(h, q->choiceButtons(), q->buttonOK);
  });
}

// Lists the questions in the order playWriting expects the scene to ask them: parts as they stand
// in the document, questions by number within a part. Parts numbered 2, 1 and then 1 give the
// first part's 1 and 2, followed by the second part's 1. Equal numbers keep their document order.
std::vector<Value> writingQuestions(const Value& lessonDocument) {
  std::vector<Value> out;
  for (const Value& part : lessonDocument["lessonData"]["parts"].arr()) {
    // A copy, so that sorting leaves the caller's document as it was.
    std::vector<Value> qs = part["questions"].arr();
    std::stable_sort(qs.begin(), qs.end(),
                     [](const Value& a, const Value& b) { return a["questionNo"].toNumber() < b["questionNo"].toNumber(); });
    out.insert(out.end(), qs.begin(), qs.end());
  }
  return out;
}

bool scrollIntoView(HeadlessEngine& h, const lexoria::SceneWriting& s, const platform::DisplayObject& piece) {
  const auto& area = s.questionDisplay()->orderingArea();
  const auto frame = area->parent()->getBounds(&h.stage());
  // The frame was measured once, while the piece is measured on each pass, since scrolling moves
  // it. With a frame from 100 to 500, a piece at 480 that is 50 high ends at 530, so the wheel
  // turns by -1. A piece higher than the frame can never fit and gives false after 100 turns.
  for (int guard = 0; guard < 100; ++guard) {
    const auto b = piece.getBounds(&h.stage());
    const double top = frame.y, bottom = frame.y + area->frameHeight();
    if (b.y >= top && b.y + b.height <= bottom) return true;
    h.wheel(frame.x + 1000, frame.y + area->frameHeight() / 2, b.y < top ? 1 : -1);
    h.step(0.3);
  }
  return false;
}

bool typeSentence(HeadlessEngine& h, const lexoria::SceneWriting& s) {
  const std::size_t before = s.player()->results().size();
  // The awaited letter is read again before each key, so the typing follows the field from word to
  // word. A new result ends the loop, and the cap of 200 keys ends it when no result comes.
  for (int guard = 0; guard < 200 && s.player()->results().size() == before; ++guard) {
    const std::string expected = s.inputField()->currentWord()->currentWord()->text();
    // The size is in bytes, so an empty text fails here, and so does a character that takes
    // several bytes in UTF-8.
    if (expected.size() != 1) return false;
    auto [key, mod] = keyFor(expected[0]);
    h.keyPress(key, mod);
  }
  return s.player()->results().size() > before;
}

std::string answerWriting(HeadlessEngine& h, const lexoria::SceneWriting& s, const Value& question) {
  const int kind = static_cast<int>(question["choicesType"]["WR"].toNumber());
  const platform::Array answers = WritingAnswers::normalize(question["answer"]);
  const auto& q = *s.questionDisplay();
  // Taken before the first tap, because success is judged at the end by exactly one result more
  // than this.
  const std::size_t before = s.player()->results().size();
  auto tap = [&](const platform::DisplayObject& o) {
    h.tapCentre(o);
    h.step();
  };
  switch (kind) {
    case WritingAnswers::CHOICE: {
      const std::size_t n = question["choices"].size();
      // The last card stands for the whole list: once the count is full and its radio is opaque
      // and touchable, the choices are taken as ready. The question needs at least one choice, as
      // back() is read when the counts match.
      if (!stepUntil(h, [&] {
            const auto& cards = q.btnTextChoices();
            return cards.size() == n && cards.back().radio->alpha() == 1 && cards.back().radio->touchable();
          }, 30))
        return "the choices";
      // Only the first entry of the answer is used. A choice with a text is tapped on its radio,
      // one without on its card.
      for (const auto& c : q.btnTextChoices())
        if (WritingAnswers::looseEquals(c.choice["choiceNo"], answers.at(0)))
          tap(c.choice["choice"]["text"].isString() ? *c.radio : *c.card);
      if (!q.buttonOK()->isActive()) return "OK after the choice";
      tap(*q.buttonOK());
      break;
    }
    case WritingAnswers::ORDER: {
      if (!stepUntil(h, [&] { return !q.choiceButtons().empty() && q.orderingArea()->visible(); }, 30))
        return "the pieces";
      h.step(0.5);
      // The pieces are tapped in the answer's order, as that order is the answer. Each is looked
      // up by its number, since the list on show may be arranged differently.
      for (const Value& no : answers) {
        const lexoria::WritingQuestionDisplay::Piece* piece = nullptr;
        for (const auto& p : q.choiceButtons())
          if (WritingAnswers::looseEquals(p.choice["choiceNo"], no)) piece = &p;
        if (!piece) return "the piece " + no.toString();
        // A piece that sits directly in choicesSprite is tapped where it is; one with another
        // parent is first scrolled into the ordering area's frame.
        if (piece->button->parent() != q.choicesSprite().get() && !scrollIntoView(h, s, *piece->button))
          return "the piece " + no.toString() + " scrolled into view";
        tap(*piece->button);
      }
      if (!q.buttonOK()->isActive()) return "OK after the pieces";
      tap(*q.buttonOK());
      break;
    }
    case WritingAnswers::TYPING:
      // The input field is part of the wait because typeSentence uses it without a null test.
      if (!stepUntil(h, [&] { return s.keyboard() && !s.keyboard()->disabledInput() && s.inputField(); }, 30))
        return "the keyboard";
      if (!typeSentence(h, s)) return "a letter to type";
      break;
    default:
      // Other kinds have nothing to choose, just OK to press. The button must be both active and
      // at its page position before it is tapped.
      if (!stepUntil(h, [&] {
            return q.buttonOK()->isActive() && q.buttonOK()->x() == lexoria::WritingQuestionDisplay::PAGE_OK_X;
          }, 30))
        return "the page's OK";
      tap(*q.buttonOK());
      break;
  }
  return s.player()->results().size() == before + 1 ? "" : "the question's result";
}

std::string playWriting(HeadlessEngine& h, lexoria::SceneWriting& s, const Value& lessonDocument) {
  const auto questions = writingQuestions(lessonDocument);
  if (questions.empty()) return "the lesson's questions";
  // Question and scene are matched by position alone, so the first failure ends the play. The
  // number in the message counts through the whole lesson: the first question of a second part
  // after five others is question 6.
  for (std::size_t i = 0; i < questions.size(); ++i)
    if (std::string problem = answerWriting(h, s, questions[i]); !problem.empty())
      return "question " + std::to_string(i + 1) + ": " + problem;
  return "";
}

std::string playWordSort(HeadlessEngine& h, lexoria::SceneWordSortsAndFillInTheBlanks& s, const Value& lessonDocument) {
  if (!tapNext(h, s.rehearsalScreen())) return "the key phrases' next button";
  return untilBoard(h, s, 120, [&] {
    if (s.choiceButtons().empty() || !s.okButton() || !s.bar() || !s.bar()->isTimerShowing() ||
        !s.choiceButtons().front()->touchable())
      return false;
    // The sentence on show is the question of its Japanese text: its words in the answer's order.
    platform::Array order;
    // If no question has the shown text, order stays empty and the words are ranked by choice
    // number alone.
    for (const Value& part : lessonDocument["lessonData"]["parts"].arr())
      for (const Value& q : part["questions"].arr())
        if (s.translatedText() && q["question"]["jpText"].asString() == s.translatedText()->text())
          order = q["answer"].arr();
    // A copy, so the sort does not touch the scene's own list of buttons.
    auto words = s.choiceButtons();
    // Words of the answer rank by their place in it, the others behind them by number. With the
    // order 3, 1, choice 3 ranks 0, choice 1 ranks 1 and choice 4 ranks 2 + 4 = 6, so a surplus
    // word is tapped only if OK is still dark after the answer.
    auto rank = [&](const std::shared_ptr<lexoria::ActivatableButtonWithProperty>& b) {
      const Value& no = b->property()["choice"]["choiceNo"];
      for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i].toNumber() == no.toNumber()) return static_cast<double>(i);
      return static_cast<double>(order.size()) + no.toNumber();
    };
    std::stable_sort(words.begin(), words.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return chooseUntilOk(h, words, s.okButton());
  });
}

std::string playRoleplay(HeadlessEngine& h, lexoria::SceneRoleplay& s) {
  if (!stepUntil(h, [&] { return s.rehearsalScreen() && s.rehearsalScreen()->isActive(); }, 20))
    return "the key phrases";
  s.rehearsalScreen()->pushNextButton();
  // Three passes of the dialogue; each member turn waits for the microphone at most its time.
  return stepUntil(h, [&] { return s.resultBoard() && s.resultBoard()->isActive(); }, 900) ? "" : "the result board";
}

// Picks the rightmost ActivatableButton among the popup's direct children: of two at x 200 and
// 520, the one at 520. Null if there is none.
lexoria::ActivatableButtonPtr startButton(const lexoria::LessonStartPopup& popup) {
  lexoria::ActivatableButtonPtr start;
  for (int i = 0; i < popup.numChildren(); ++i)
    if (auto b = std::dynamic_pointer_cast<lexoria::ActivatableButton>(popup.getChildAt(i)); b && (!start || b->x() > start->x()))
      start = b;
  return start;
}

std::string playTimedSpeaking(HeadlessEngine& h, lexoria::SceneTimedSpeakingTask& s, int* boardsPassed,
                              const std::function<void()>& onBoard) {
  using Display = lexoria::ScenePronounceQuestionTimerTypeBaseDisplay;
  // Tells a real end from a timeout, since the result of stepUntil is not used here.
  bool last = false;
  stepUntil(h, [&] {
    auto now = s.nowDisplay();
    if (!now || !shown(*now) || !now->touchable()) return false;
    if (auto display = std::dynamic_pointer_cast<Display>(now)) {
      // While the popup is up, only its start button is tried. A chart display without a popup
      // gets no tap and is simply waited out.
      if (auto popup = display->lessonStartPopup()) {
        if (auto start = startButton(*popup); start && start->isActive()) h.tapCentre(*start);
      } else if (!std::dynamic_pointer_cast<lexoria::AnnouncementChartDisplay>(display)) {
        // A free answer ends with OK; a judged one ends when the voice does.
        if (auto ok = display->button("btnOk"); ok && ok->isActive()) h.tapCentre(*ok);
      }
    } else if (auto board = std::dynamic_pointer_cast<lexoria::ScenePronounceResultBaseDisplay>(now)) {
      // Runs on every frame a board is up and touchable, the last board included, so the callback
      // must bear repeated calls for the same board.
      if (onBoard) onBoard();
      // A hidden OK marks the last board, as there is nothing to go on to. This comes before the
      // count, so boardsPassed leaves that board out.
      if (!board->okButton()->visible()) return last = true;
      if (board->okButton()->isActive()) {
        if (boardsPassed) ++*boardsPassed;
        h.tapCentre(*board->okButton());
      }
    } else if (std::dynamic_pointer_cast<lexoria::ScenePronounceBPartResultDisplay>(now)) {
      return last = true;
    }
    return false;
  }, 900);
  return last ? "" : "the task's last board";
}

// A null dialog is reported like one whose button never becomes active, so callers can pass on
// what they found without testing it.
std::string confirmPause(HeadlessEngine& h, const std::shared_ptr<lexoria::PauseModalDialog>& dialog) {
  if (!dialog || !stepUntil(h, [&] { return dialog->buttons().at(0)->isActive(); }, 5)) return "the pause question";
  h.tapCentre(*dialog->buttons().at(0));
  h.step();
  return "";
}

std::string leaveTimedSpeaking(HeadlessEngine& h, lexoria::SceneTimedSpeakingTask& s) {
  std::shared_ptr<lexoria::PauseModalDialog> dialog;
  if (auto board = std::dynamic_pointer_cast<lexoria::ScenePronounceResultBaseDisplay>(s.nowDisplay())) {
    h.tapCentre(*board->closeButton());
    h.step();
    // Read after the tap and a step, since it is the close button that brings up the question.
    // With neither board on show, dialog stays null and confirmPause reports it.
    dialog = board->pauseDialog();
  } else if (auto whole = s.bPartResultDisplay()) {
    if (!stepUntil(h, [&] { return whole->closeButton()->isActive(); }, 10)) return "the board's close button";
    h.tapCentre(*whole->closeButton());
    h.step();
    dialog = whole->pauseDialog();
  }
  return confirmPause(h, dialog);
}

std::string playReadAloud(HeadlessEngine& h, lexoria::ScenePronounceReadAloud& s) {
  std::string waiting;
  // The addresses serve only to recognise a row again and are never dereferenced.
  std::vector<const void*> recorded;  // rows whose recording was started
  const bool ended = stepUntil(h, [&] {
    // The result display does not count as reached while a modal is still open over the scene.
    if (takesTaps(s.resultDisplay()) && lexoria::ModalLayer::modalCount() == 0) return true;
    // The per-part format posts after its last part and goes back to the door by itself.
    if (!s.isMeasuresFormat() && s.isDataSend()) return true;
    const auto common = s.commonDisplay();
    auto display = std::dynamic_pointer_cast<lexoria::ReadAloudConstructionDisplay>(s.inDisplay());
    if (!display || !takesTaps(display) || !common || !common->touchable()) return false;
    // The pull-down explanation of a new part type closes first.
    if (common->isActive()) {
      waiting = "the pull-down's close";
      if (auto check = common->btnCheck(); check && check->isActive()) h.tapCentre(*check);
      return false;
    }
    if (auto pronunciation = std::dynamic_pointer_cast<lexoria::ReadAloudPronunciationDisplay>(display)) {
      // Each row once from the microphone, then on.
      for (const auto& row : pronunciation->rows()) {
        if (row->recordedVoice()) continue;
        waiting = "a row's recording";
        // A row already started but without its voice is waited for, not tapped again. The loop
        // returns at the first unfinished row, so rows are recorded one at a time, and OK below is
        // reached when all have a voice.
        if (std::find(recorded.begin(), recorded.end(), row.get()) != recorded.end()) return false;
        if (row->recButton() && row->recButton()->isActive()) {
          recorded.push_back(row.get());
          h.tapCentre(*row->recButton());
        }
        return false;
      }
    } else if (typeid(*display) == typeid(lexoria::ReadAloudConstructionDisplay)) {
      // The construction goes on to its check-up.
      if (auto scope = display->button("btnScopeOff"); scope && scope->isActive()) {
        waiting = "the construction's check-up";
        h.tapCentre(*scope);
        return false;
      }
    }
    waiting = std::string("OK of ") + typeid(*display).name();
    if (auto ok = display->button("btnOk"); ok && ok->isActive()) h.tapCentre(*ok);
    return false;
  }, 900);
  return ended ? "" : waiting;
}

std::string leaveReadAloud(HeadlessEngine& h, lexoria::ScenePronounceReadAloud& s) {
  if (!s.isMeasuresFormat()) return "";  // it has left with its post
  auto board = s.resultDisplay();
  if (!board || !stepUntil(h, [&] { return board->closeButton()->isActive(); }, 10)) return "the result's close button";
  h.tapCentre(*board->closeButton());
  h.step(0.5);
  return confirmPause(h, board->pauseDialog());
}

}  // namespace testsupport::lessonplay
