// The tour's reading section: the rehearsal card and the three passage layouts of the sample
// reading lessons, an answer's reveal and the result board.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLoginBase.h"
#include "lesson/LessonID.h"
#include "scenes/patternPractice/ScenePatternPractice.h"
#include "scenes/reading/SceneReading.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "config/LessonResults.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using lexoria::SceneReading;
using platform::Value;

// Null whenever the current scene is of another type, so it serves as a test as well as a way in.
// The returned pointer also shares ownership, which keeps the scene alive while a step still works
// on it.
std::shared_ptr<SceneReading> reading() {
  return std::dynamic_pointer_cast<SceneReading>(lexoria::StoryBoard::getCurrentScene());
}

// Enters a sample reading lesson at its rehearsal card, its how-to-use dialog seen before. A
// lesson after another goes through the pass-through scene, as a retry does.
Step lesson(std::string name, std::string title, const char* id, const char* helpType) {
  // id and helpType are captured as bare pointers and read only when the step runs, long after
  // this call has returned. They must therefore point to text that lasts as long as the step list,
  // such as string literals.
  return {std::move(name), std::move(title), [id, helpType](Tour& t) {
            SceneReading::registerClass();
            // Content scenes carry the common header bar, as the application installs it.
            lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
            // The section before may have left its error dialog open.
            if (auto login = std::dynamic_pointer_cast<lexoria::SceneLoginBase>(lexoria::StoryBoard::getCurrentScene()))
              if (login->errorDialog()) login->errorDialog()->dismiss();
            // The result is dropped: if a dialog is still open after 3 seconds, the step goes on
            // to the lesson all the same.
            t.waitUntil([] { return lexoria::ModalDialog::openDialogCount() == 0; }, 3);
            const std::string member = lexoria::LXQVServerAPIClient::getInstance().unique_id();
            // The record is kept per member, and an empty id is passed as no member at all.
            // helpType has to match the kind of lesson in id, as TYPE_RERA does for R201604RERA01,
            // or the dialog would count as unseen.
            lexoria::LessonResults::saveHelpDialogShowed(member.empty() ? std::nullopt : std::optional(member), helpType);
            Value params = object({{"lessonData", Value(id)}, {"lessonKind", Value(8)}});
            // Row 40_05 finds the reading scene of 40_04 still current and takes the transition;
            // 40_01 normally comes from another scene and goes straight in.
            if (reading())
              enterThroughTransition(SceneNames::READING, params);
            else
              lexoria::StoryBoard::gotoScene(Value(SceneNames::READING), object({{"params", params}}));
            // The null test comes first because the scene may not be there in the early frames.
            // After it, the card must be both at x 0 and active, so a card still on its way does
            // not end the wait.
            bool ok = t.waitUntil([] {
              return reading() && lexoria::StoryBoard::getCurrentSceneName() == SceneNames::READING &&
                     reading()->rehearsalScreen()->x() == 0 && reading()->rehearsalScreen()->isActive();
            }, 10);
            t.settle(1.5);
            return ok;
          }};
}

// From the card to the first question, its choices all in.
Step question(std::string name, std::string title) {
  // Works on the scene that a lesson() row left at its rehearsal card, so it has to follow one
  // directly in the list.
  return {std::move(name), std::move(title), [](Tour& t) {
            auto s = reading();
            if (!s) return false;
            s->rehearsalScreen()->pushNextButton();
            // The started question timer is the sign that the question is ready. The timer may not
            // exist yet in the first frames, hence the null test before isStarted().
            bool ok = t.waitUntil([s] { return s->questionTimer() && s->questionTimer()->isStarted(); }, 10);
            t.settle(0.5);
            return ok;
          }};
}

std::shared_ptr<lexoria::SceneRoleplay> roleplay() {
  return std::dynamic_pointer_cast<lexoria::SceneRoleplay>(lexoria::StoryBoard::getCurrentScene());
}

// The sample role play from its rehearsal screen, on a quiet replayed microphone.
Step roleplayRehearsal() {
  return {"40_10_roleplay_rehearsal", "ロールプレイ: キーフレーズ", [](Tour& t) {
            lexoria::SceneRoleplay::registerClass();
            lexoria::SpeechHost::install(std::make_shared<lexoria::LessonSpeechHost>());
            // The microphone replays 16000 samples of zero, so no real device is needed and each
            // run hears the same silence. Host and microphone are both in place before the scene
            // is entered.
            platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::vector<float>(16000, 0.0f)));
            const std::string member = lexoria::LXQVServerAPIClient::getInstance().unique_id();
            lexoria::LessonResults::saveHelpDialogShowed(member.empty() ? std::nullopt : std::optional(member),
                                                         lexoria::LessonID::TYPE_ROLEPLAY);
            lexoria::StoryBoard::gotoScene(
                Value(SceneNames::ROLEPLAY),
                object({{"params", object({{"lessonData", Value("P201612RPZA01")}, {"lessonKind", Value(11)}})}}));
            bool ok = t.waitUntil([] { return roleplay() && roleplay()->rehearsalScreen()->isActive(); }, 10);
            t.settle(1);
            return ok;
          }};
}

std::shared_ptr<lexoria::ScenePatternPractice> patternPractice() {
  return std::dynamic_pointer_cast<lexoria::ScenePatternPractice>(lexoria::StoryBoard::getCurrentScene());
}

// Constructing this at static initialisation only registers the section under order 40. The lambda
// that builds the rows runs later, when steps() is first called.
const Section kReading(40, "reading", [] {
  // The rows share one running application and each starts from the state the row before it left,
  // so their order matters. A row's name is also its picture's file name and must be unique.
  return std::vector<Step>{
      lesson("40_01_reading_rehearsal", "リーディング: 練習カード (RA)", "R201604RERA01", "TYPE_RERA"),
      question("40_02_reading_ra", "リーディング: 短い文 (RA)"),
      // Answered wrong ("kitchen"), as the member taps: the mark over that choice, then
      // the reveal, which clears it and selects the correct one.
      {"40_02b_reading_wrong_mark", "リーディング: 不正解のマーク",
       [](Tour& t) {
         auto s = reading();
         // The second choice is tapped below, so fewer than two choices fails the step instead of
         // indexing past the end.
         if (!s || s->questionDisplay()->choiceButtons().size() < 2) return false;
         auto& q = *s->questionDisplay();
         tapCentre(t, *q.choiceButtons()[1]);
         t.settle(0.2);
         tapCentre(t, *q.buttonOK);
         // Kept short on purpose: the picture must be taken while the mark is still up, before the
         // reveal moves the selection.
         t.settle(0.6);
         return q.choiceButtons()[1]->isSelected();
       }},
      {"40_03_reading_reveal", "リーディング: まちがえたあとの正解の表示",
       [](Tour& t) {
         auto s = reading();
         if (!s) return false;
         auto& q = *s->questionDisplay();
         // The correct answer is choice 0 and the row before tapped choice 1, so choice 0 becoming
         // selected can only come from the reveal.
         bool ok = t.waitUntil([&q] { return q.choiceButtons()[0]->isSelected(); }, 5);
         t.settle(0.3);
         return ok;
       }},
      {"40_04_reading_result", "リーディング: 結果",
       [](Tour& t) {
         auto s = reading();
         // The board counts as arrived once its x is 0; the longer settle after it lets the
         // board's contents finish before the picture.
         bool ok = s && t.waitUntil([s] { return s->resultBoard()->x() == 0; }, 10);
         t.settle(3);
         return ok;
       }},
      lesson("40_05_reading_rb_rehearsal", "リーディング: 練習カード (RB)", "R201604RERB02", "TYPE_RERB"),
      question("40_06_reading_rb", "リーディング: メール (RB)"),
      lesson("40_07_reading_rc_rehearsal", "リーディング: 練習カード (RC)", "R201604RERC03", "TYPE_RERC"),
      question("40_08_reading_rc", "リーディング: ポスター (RC)"),
      {"40_09_reading_rc_enlarged", "リーディング: ポスターの拡大",
       [](Tour& t) {
         auto s = reading();
         if (!s) return false;
         s->partDisplay()->enlargementBtnC->dispatchEventWith("triggered", true);
         t.settle(0.5);
         return s->partDisplay()->enlargementImageC->visible();
       }},
      roleplayRehearsal(),
      {"40_11_roleplay_directive", "ロールプレイ: 指示",
       [](Tour& t) {
         auto s = roleplay();
         if (!s) return false;
         s->rehearsalScreen()->pushNextButton();
         // No state is polled here, so the step fails only when the role play is not the current
         // scene.
         t.settle(1.2);
         return true;
       }},
      {"40_12_roleplay_model", "ロールプレイ: お手本の会話",
       [](Tour& t) {
         auto s = roleplay();
         // Waits until the model conversation has moved on to turn 2 or later, so the picture
         // shows it under way. The 30 seconds are counted in stepped frames, not on the wall
         // clock.
         bool ok = s && t.waitUntil([s] { return s->highlightedTurn() >= 2; }, 30);
         t.settle(0.8);
         return ok;
       }},
      {"40_13_roleplay_speaking", "ロールプレイ: あなたの番",
       [](Tour& t) {
         auto s = roleplay();
         // A judge exists once the member's own turn has come. The limit is longer because the
         // rest of the model conversation must play out first.
         bool ok = s && t.waitUntil([s] { return s->currentJudge() != nullptr; }, 40);
         t.settle(3);
         return ok;
       }},
      {"40_14_pattern_practice_rehearsal", "パターンプラクティス: キーフレーズ",
       [](Tour& t) {
         lexoria::ScenePatternPractice::registerClass();
         const std::string member = lexoria::LXQVServerAPIClient::getInstance().unique_id();
         lexoria::LessonResults::saveHelpDialogShowed(member.empty() ? std::nullopt : std::optional(member),
                                                      lexoria::LessonID::TYPE_PATTERNPRACTICE);
         lexoria::StoryBoard::gotoScene(
             Value(SceneNames::PATTERN_PRACTICE),
             object({{"params", object({{"lessonData", Value("P201612PPZA01")}, {"lessonKind", Value(12)}})}}));
         bool ok = t.waitUntil([] { return patternPractice() && patternPractice()->rehearsalScreen()->isActive(); }, 10);
         t.settle(1);
         return ok;
       }},
      {"40_15_pattern_practice_question", "パターンプラクティス: 日本語の文",
       [](Tour& t) {
         auto s = patternPractice();
         // front() needs at least one start button, so an empty list fails the step here.
         if (!s || s->rehearsalScreen()->startButtons().empty()) return false;
         s->rehearsalScreen()->startButtons().front()->dispatchEventWith("triggered", true);
         // The hint button turning active marks the question as ready, and the next row triggers
         // that same button.
         bool ok = t.waitUntil([s] { return s->buttonHint()->isActive(); }, 30);
         t.settle(0.5);
         return ok;
       }},
      {"40_16_pattern_practice_hint", "パターンプラクティス: ヒント",
       [](Tour& t) {
         auto s = patternPractice();
         if (!s) return false;
         s->buttonHint()->dispatchEventWith("triggered", true);
         t.settle(0.6);
         return s->hintDisplaying();
       }},
  };
});

}  // namespace

}  // namespace screenstour
