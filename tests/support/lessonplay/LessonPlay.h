#pragma once
// The member's moves through each kind of lesson, from the scene on show to its result board and
// back out of it, on a headless engine driven by its manual clock. Shared by the tests that play
// whole lessons and the screens tour. Each `play…` gives an empty text when the board is reached,
// otherwise what it was waiting for.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "support/engine/HeadlessEngine.h"

namespace lexoria {
class SceneListeningBase;
class SceneListening;
class SceneReading;
class SceneWriting;
class SceneWordSortsAndFillInTheBlanks;
class SceneRoleplay;
class SceneTimedSpeakingTask;
class ScenePronounceReadAloud;
class PauseModalDialog;
class LessonStartPopup;
class ActivatableButton;
}  // namespace lexoria

namespace testsupport::lessonplay {

// Steps frame by frame until `done` holds; false once `seconds` of the manual clock have passed.
bool stepUntil(HeadlessEngine& h, const std::function<bool()>& done, double seconds);

// Listening: waits for the question's countdown, then taps cell `cell` and OK.
bool answerListening(HeadlessEngine& h, const lexoria::SceneListeningBase& s, std::size_t cell);
// From the key phrases to the result board: every question answered with its first cells (as
// many as OK asks for).
std::string playListening(HeadlessEngine& h, lexoria::SceneListening& s);
// From the rehearsal card to the result board, every question answered with its first choice.
std::string playReading(HeadlessEngine& h, lexoria::SceneReading& s);
// The scancode and shift that type a character of the sample sentences.
std::pair<SDL_Scancode, Uint16> keyFor(char c);
// Wheel notches over the writing lesson's ordering area until `piece` lies wholly inside its frame.
bool scrollIntoView(HeadlessEngine& h, const lexoria::SceneWriting& s, const platform::DisplayObject& piece);
// The typing question's missing letters on the physical keyboard, as its field asks for them,
// until the question has its result.
bool typeSentence(HeadlessEngine& h, const lexoria::SceneWriting& s);
// Every question of the writing lesson answered right (`question` as the lesson file has it:
// choices chosen, pieces ordered, words typed on the keyboard, pages passed).
std::string answerWriting(HeadlessEngine& h, const lexoria::SceneWriting& s, const platform::Value& question);
// The lesson's questions in the order the writing lesson asks them (by part, then questionNo).
std::vector<platform::Value> writingQuestions(const platform::Value& lessonDocument);
std::string playWriting(HeadlessEngine& h, lexoria::SceneWriting& s, const platform::Value& lessonDocument);
// From the key phrases to the result board: each sentence's words placed in the order of its
// question's answer in `lessonDocument`.
std::string playWordSort(HeadlessEngine& h, lexoria::SceneWordSortsAndFillInTheBlanks& s,
                         const platform::Value& lessonDocument);
// From the key phrases through the dialogue's passes, the member's turns spoken by the
// microphone the test installed, to the result board.
std::string playRoleplay(HeadlessEngine& h, lexoria::SceneRoleplay& s);
// The start button of a timed speaking question's popup: its rightmost button.
std::shared_ptr<lexoria::ActivatableButton> startButton(const lexoria::LessonStartPopup& popup);
// Timed speaking tasks: every question started from its popup, the free answers ended with OK,
// every part board passed with OK, until the last board is on show. `boardsPassed` counts the
// part boards passed; `onBoard` runs on every frame that shows a part board.
std::string playTimedSpeaking(HeadlessEngine& h, lexoria::SceneTimedSpeakingTask& s, int* boardsPassed = nullptr,
                              const std::function<void()>& onBoard = {});
// "終了" of the pause question of the last board on show: the task goes back to its door.
std::string leaveTimedSpeaking(HeadlessEngine& h, lexoria::SceneTimedSpeakingTask& s);
// Read aloud: through the construction, its check-up, the emphasis and the pronunciation (each
// row recorded once from the microphone) to the result display; then back to the door. A lesson
// of the per-part format has no result display: it posts and goes back by itself.
std::string playReadAloud(HeadlessEngine& h, lexoria::ScenePronounceReadAloud& s);
std::string leaveReadAloud(HeadlessEngine& h, lexoria::ScenePronounceReadAloud& s);
// The first button of a pause question, once it takes taps.
std::string confirmPause(HeadlessEngine& h, const std::shared_ptr<lexoria::PauseModalDialog>& dialog);

}  // namespace testsupport::lessonplay
