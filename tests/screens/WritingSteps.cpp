// The tour's writing section: the writing lesson's picture and text choices, typing (with the
// on-screen keyboard), ordering questions (one scrolled to its last pieces) and a page, and the
// word-sort lesson from its key phrases through a sentence with words placed to its result board.
#include "ScreensTour.h"

#include <functional>

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/ModalDialog.h"
#include "scenes/writing/SceneWriting.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// A member in the regular course who has seen the lessons' first-time help.
void prepareMember(Tour& t) {
  // Both lesson scenes are registered here for the whole section, as only its first step calls
  // this function.
  lexoria::SceneWriting::registerClass();
  lexoria::SceneWordSortsAndFillInTheBlanks::registerClass();
  lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
  // The help flags below are stored under this member, so signing in has to come first.
  const std::string member = signInMember(t);
  // One entry for each lesson type the section opens, and more. A type missing here could bring up
  // its help dialog over the question, in the picture and in the way of the taps.
  for (const char* help : {"TYPE_WRWA", "TYPE_WRWB", "TYPE_WRWC", "TYPE_WRWD", "TYPE_WRWE", "TYPE_WRWF",
                           "TYPE_WRWF_SUMMARY", "TYPE_FIZA", lexoria::LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS})
    lexoria::LessonResults::saveHelpDialogShowed(member, help);
}

// Wheel notches over the ordering area: until `done` holds, towards the end (or the top).
void scrollOrdering(Tour& t, const lexoria::WritingQuestionDisplay& q, const std::function<int()>& direction) {
  // The direction is a callback because the answer changes with every notch: positive goes towards
  // the top, negative towards the end, and 0 stops.
  const auto& area = q.orderingArea();
  // Measured on the parent, in stage coordinates, and read once: the content moves inside the
  // frame, so the wheel can stay at the same point of it.
  const auto frame = area->parent()->getBounds(&t.headless().stage());
  // The limit ends the loop when `direction` never gives 0, for example for a piece taller than
  // the frame, which would be sent up and down in turn. Nothing is reported then; the caller
  // checks the outcome.
  for (int i = 0; i < 80; ++i) {
    const int d = direction();
    if (d == 0) return;
    t.headless().wheel(frame.x + 1000, frame.y + 300, d);
    t.settle(0.1);
  }
}

// A page (no question, only OK) is up.
bool pageShown(const lexoria::SceneWriting& s) {
  // An active OK button alone does not tell a page from a question, so its place is compared as
  // well.
  const auto& button = s.questionDisplay()->buttonOK();
  return button->isActive() && button->x() == lexoria::WritingQuestionDisplay::PAGE_OK_X;
}

bool enterWriting(Tour& t, const char* lesson) {
  // Through the pass-through scene, as a retry enters the lesson again: the lesson's atlas stays.
  const Value params = object({{"lessonData", Value(lesson)}, {"lessonKind", Value(9)}});
  // Takes the same params shape for each lesson; only the lesson id differs between the steps.
  enterThroughTransition(SceneNames::WRITING, params);
  // The lesson id is compared because a SceneWriting from an earlier step may still be current:
  // its class would match at once, with the old lesson in it.
  return t.waitUntil([lesson] {
    auto s = currentScene<lexoria::SceneWriting>();
    return s && s->player() && s->player()->lessonId().string() == lesson;
  }, 15);
}

// The member is prepared in the first step only. Steps 2, 3, 7, 10 and 11 go on from the question
// left by the step before, while the others enter a lesson of their own.
const Section kWriting(50, "writing", [] {
  return std::vector<Step>{
      {"50_01_writing_choice", "ライティング: 絵をえらぶ問題",
       [](Tour& t) {
         prepareMember(t);
         if (!enterWriting(t, "R201604WRWB04")) return false;
         auto s = currentScene<lexoria::SceneWriting>();
         // Three cards mean that the picture question is up. The second is chosen below, and only
         // after a successful wait, since the index is not checked.
         bool ok = t.waitUntil([&] { return s->questionDisplay()->btnTextChoices().size() == 3; }, 10);
         t.settle(1);
         if (ok) tapCentre(t, *s->questionDisplay()->btnTextChoices()[1].radio);
         t.settle(0.3);
         return ok;
       }},
      {"50_02_writing_typing", "ライティング: キーボードで書く問題",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneWriting>();
         if (!s) return false;
         // Confirms the picture chosen in the step before, which leads on to the typing question.
         tapCentre(t, *s->questionDisplay()->buttonOK());
         // The keyboard exists only once a typing question has come, so it serves as the sign of
         // arrival.
         bool ok = t.waitUntil([&] { return s->keyboard() != nullptr; }, 15);
         t.settle(1);
         // The miss must not count as a letter of the word: the next step sends just A and T to
         // complete "cat".
         for (SDL_Scancode k : {SDL_SCANCODE_C, SDL_SCANCODE_X}) t.headless().keyPress(k);  // "c", then a miss
         t.settle(0.3);
         return ok;
       }},
      {"50_03_writing_text_choice", "ライティング: 文をえらぶ問題（長い文章）",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneWriting>();
         // Without a keyboard the typing question was never reached and the letters below would
         // have nothing to complete, so the step gives up at once and does not wait 20 seconds.
         if (!s || !s->keyboard()) return false;
         for (SDL_Scancode k : {SDL_SCANCODE_A, SDL_SCANCODE_T}) t.headless().keyPress(k);  // "cat" is written
         // Four cards tell this question from the picture question with its three. The last card
         // must also be fully opaque, so that the picture does not catch the cards half faded in.
         bool ok = t.waitUntil([&] {
           const auto& cards = s->questionDisplay()->btnTextChoices();
           return cards.size() == 4 && cards.back().radio->alpha() == 1;
         }, 20);
         t.settle(1);
         if (ok) tapCentre(t, *s->questionDisplay()->btnTextChoices()[2].radio);
         t.settle(0.3);
         // The && keeps the index from being used when the wait failed. Reading `selected` proves
         // that the tap reached the third card.
         return ok && s->questionDisplay()->btnTextChoices()[2].selected;
       }},
      {"50_04_writing_typing_capitals", "ライティング: 大文字の単語",
       [](Tour& t) {
         if (!enterWriting(t, "R201604WRWC05")) return false;
         auto s = currentScene<lexoria::SceneWriting>();
         // The picture of the boy comes on a page first; the sentence about him follows.
         bool ok = t.waitUntil([&] { return pageShown(*s); }, 15);
         t.settle(0.5);
         if (ok) tapCentre(t, *s->questionDisplay()->buttonOK());
         // Skipped when the page never came, which saves a second wait of 15 seconds.
         ok = ok && t.waitUntil([&] { return s->keyboard() != nullptr; }, 15);
         t.settle(1);
         // The shift key can be null, so it is tapped only where the keyboard has one.
         if (ok && s->keyboard()->shiftKey()) tapCentre(t, *s->keyboard()->shiftKey());
         t.settle(0.3);
         return ok;
       }},
      {"50_05_writing_ordering", "ライティング: 表に並べる問題",
       [](Tour& t) {
         if (!enterWriting(t, "R201604WRWD06")) return false;
         auto s = currentScene<lexoria::SceneWriting>();
         bool ok = t.waitUntil([&] { return !s->questionDisplay()->choiceButtons().empty(); }, 15);
         t.settle(1);
         // Pushes the first piece through the display's own method, so no position on the stage is
         // needed.
         if (ok) s->questionDisplay()->pushPiece(0);
         t.settle(0.3);
         return ok;
       }},
      {"50_06_writing_ordering_long", "ライティング: 文を並べる問題",
       [](Tour& t) {
         if (!enterWriting(t, "R201604WRWF08")) return false;
         auto s = currentScene<lexoria::SceneWriting>();
         // The scene is the one of the row before: wait for this lesson's pieces.
         bool ok = t.waitUntil([&] {
           // Pieces alone would not do, as the table lesson of the step before has them too;
           // `inner` must be set as well. The test for an empty list has to come before pieces[0].
           const auto& pieces = s->questionDisplay()->choiceButtons();
           return !pieces.empty() && pieces[0].inner != nullptr;
         }, 15);
         t.settle(1);
         return ok;
       }},
      {"50_07_writing_ordering_scrolled", "ライティング: 文を並べる問題（下までスクロール）",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneWriting>();
         if (!s) return false;
         auto& q = *s->questionDisplay();
         const auto& area = q.orderingArea();
         // Both edges are in stage coordinates, like the bounds of the pieces they are compared
         // with below.
         const double top = area->parent()->getBounds(&t.headless().stage()).y, bottom = top + area->frameHeight();
         // The pieces in the answer's order, each scrolled into the frame first; then the end.
         for (int choiceNo : {2, 3, 4, 5})
           for (const auto& p : q.choiceButtons())
             if (p.choice["choiceNo"].toNumber() == choiceNo) {
               // With the frame from 200 to 800, a piece at 150 gives 1 (back up), one from 750 to
               // 850 gives -3 (further down), and one from 300 to 400 gives 0. The steps differ in
               // size so that overshooting on the way down is corrected gently.
               scrollOrdering(t, q, [&] {
                 const auto b = p.button->getBounds(&t.headless().stage());
                 return b.y < top ? 1 : b.y + b.height > bottom ? -3 : 0;
               });
               // Tapped only after the scrolling, because the centre of a piece outside the frame
               // cannot be hit.
               tapCentre(t, *p.button);
             }
         // Goes on to the end of the range, wherever the last tapped piece left the area.
         scrollOrdering(t, q, [&] { return area->scrollY() < area->scrollRangeY() ? -3 : 0; });
         t.settle(0.5);
         // Four pushed pieces show that each tap landed, and a scroll position above 0 shows that
         // the wheel moved the area.
         return q.pushedButtonsList().size() == 4 && q.orderingArea()->scrollY() > 0;
       }},
      {"50_08_writing_page", "ライティング: 説明のページ",
       [](Tour& t) {
         if (!enterWriting(t, "R201604WRWE07")) return false;
         auto s = currentScene<lexoria::SceneWriting>();
         bool ok = t.waitUntil([&] { return pageShown(*s); }, 15);
         t.settle(1);
         return ok;
       }},
      {"50_09_wordsort_rehearsal", "並べかえ: キーフレーズ",
       [](Tour& t) {
         // Goes straight to the scene, so the lesson's values are wrapped in "params" here by
         // hand.
         lexoria::StoryBoard::gotoScene(
             Value(SceneNames::WORD_SORTS),
             object({{"params", object({{"lessonData", Value("R201604FIZA03")}, {"lessonKind", Value(10)},
                                        {"selectLevel", Value(1)}, {"selectedStage", Value(1)}})}}));
         // The class is enough this time, since the scene left behind is a SceneWriting and cannot
         // be mistaken for this one.
         bool ok = t.waitUntil([] { return currentScene<lexoria::SceneWordSortsAndFillInTheBlanks>() != nullptr; }, 15);
         t.settle(1.5);
         return ok;
       }},
      {"50_10_wordsort_question", "並べかえ: ことばを並べる",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneWordSortsAndFillInTheBlanks>();
         if (!s) return false;
         // Leaves the key phrases by the screen's method and not by a tap.
         s->rehearsalScreen()->pushNextButton();
         // The words, the OK button and the timer are awaited together, so that no word is tapped
         // before the question runs.
         bool ok = t.waitUntil([&] { return !s->choiceButtons().empty() && s->okButton() && s->bar()->isTimerShowing(); }, 20);
         t.settle(0.5);
         // The outer loop sets the order in which the words are placed. Buttons are found by their
         // text, so their order on the screen does not matter.
         for (const char* w : {"usually", "walk"})
           for (const auto& b : s->choiceButtons())
             if (b->property()["choice"]["choice"]["text"].asString() == w) tapCentre(t, *b);
         t.settle(0.3);
         return ok;
       }},
      {"50_11_wordsort_result_board", "並べかえ: 結果",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneWordSortsAndFillInTheBlanks>();
         if (!s) return false;
         // Adds the last two words after "usually walk" from the step before. The comparison is
         // exact, so the full stop belongs to "school.".
         for (const char* w : {"to", "school."})
           for (const auto& b : s->choiceButtons())
             if (b->property()["choice"]["choice"]["text"].asString() == w) tapCentre(t, *b);
         // Pressed after the last word is placed, so that the whole sentence is judged.
         tapCentre(t, *s->okButton());
         // Allows for whatever runs between the answer and the board; the settling after it lets
         // the board finish moving before the picture.
         bool ok = t.waitUntil([&] { return s->resultBoard()->isActive(); }, 30);
         t.settle(2.5);
         return ok;
       }},
  };
});

}  // namespace

}  // namespace screenstour
