/*
 * Runs a speaking drill in which the member picks a phrase on the rehearsal screen, the lesson
 * slides in, and each spoken answer is scored word by word. The steps startPart,
 * startQuestionSpeech and performQuestion hand on through continuations; after a question the
 * continuation waits in buttonNextCallback_ until the finish button is pressed. The judge's
 * callbacks switch the buttons and draw the scores. The flags hintDisplaying_, textDisplaying_ and
 * resultDisplaying_ tell whether old content has to leave before new content comes in.
 * performFinish posts the record and brings the phrase list back.
 */
#include "scenes/patternPractice/ScenePatternPractice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/animation/Tween.h"
#include "scenes/reading/PanelMotion.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/roleplay/MicIndicatorLink.h"
#include "scenes/roleplay/SpeakingLesson.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using namespace panelmotion;

namespace {

// The two differ by 662 - 462 = 200, the height of the hint band, so the raised band rests exactly
// on the upper edge of the lower panel. Change the three together.
constexpr double kLowerTop = 662, kHintUp = 462;
constexpr double kResultX = 181, kScoresY = 845, kTextY = 1030, kArrowGap = 34;
constexpr double kButtonsY = 562;

// Where the scene's parts stand: the Japanese question (it comes in from the right), the hint
// band and its text, the score box above the scores' line, the microphone and the replay button
// on the buttons' line, and the finish button waiting right of the view or come in.
constexpr struct {
  // showTexts() and resetDisplays() write the width 1900 out again when they send the question off
  // to the left, so a new width has to be carried there too.
  Box question{1900, 80};
  double questionY = 300, questionComesFrom = 200;
  double hintBandHeight = 200, hintTextMargin = 50;
  double scoreBoxAboveScores = 20;
  double micX = 420, replayCentreX = 1560;
  double nextRestGap = 20, nextInMargin = 40;
} AT;

// Signs, spaces, points and the empty string all fail, so text that passes can go to std::stol
// without an invalid_argument.
bool digitsOnly(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The key is the same constant that className() returns; the two must stay equal for the name to
// lead back to this class.
void ScenePatternPractice::registerClass() {
  ClassRegistry::instance().add(SceneNames::PATTERN_PRACTICE, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string ScenePatternPractice::className() const { return SceneNames::PATTERN_PRACTICE; }

ScenePatternPractice::ScenePatternPractice() : SpeakingLessonSceneOf({.says = PausedExit::Says::Ended}) {}

// Sounds that are later played by bare name, such as questions_a, se_speaking_start and
// panelclick, appear here by their full path.
Value ScenePatternPractice::requiredAssetsList() const {
  return speakingAssets({"images/v1/v1_pattern_practice_0", "images/v1/v1_rehearsal_screen_0", "images/v2/v2_rehearsal_screen_0"},
                        {"images/strict_edge_pattern_practice_0.png", "images/strict_edge_pattern_practice_0.xml"},
                        {"sounds/common/questions_a.mp3", "sounds/common/questions_c.mp3", "sounds/common/se_tryAgain.mp3",
                         "sounds/common/se_Correct.mp3", "sounds/common/se_Wrong.mp3",
                         "sounds/common/se_speaking_start.mp3", "sounds/common/panelclick.mp3",
                         "sounds/result/decision24.mp3"});
}

void ScenePatternPractice::createScene(Event& e) {
  SpeakingLessonSceneOf::createScene(e);
  background_ = make<Quad>(kViewWidth, kViewHeight, 0xFFF7C9);
  // Lies directly over background_, so changing this one alpha blends between the two colours: 0
  // shows the rehearsal colour, 1 the white of the lesson.
  backgroundWhite_ = make<Quad>(kViewWidth, kViewHeight, 0xFFFFFF);
  backgroundWhite_->setAlpha(0);

  lessonMain_ = make<Sprite>();
  statusLabel_ = addDirectiveBand(*lessonMain_);

  questionJapaneseText_ =
      UIFactory::label("", {.style = &TypeWriter::STYLE_LESSONQUESTION_JAPANESE, .hAlign = "center", .touchable = true},
                       AT.question, Fit::Wrap);
  questionJapaneseText_->setPosition((kViewWidth - AT.question.width) / 2, AT.questionY);
  questionJapaneseText_->setAlpha(0);
  lessonMain_->addChild(questionJapaneseText_);

  buttonHint_ = make<ActivatableButton>(AssetLookup::getTexture("btn_hint"), "", AssetLookup::getTexture("btn_hint_down"));
  buttonHint_->setPosition((kViewWidth - buttonHint_->width()) / 2, kButtonsY - buttonHint_->height() / 2);
  buttonHint_->setListener(listenerOf(bind(&ScenePatternPractice::hintPushed)));
  lessonMain_->addChild(buttonHint_);

  // The hint band rises from behind the lower panel.
  questionEnglishArea_ = make<Sprite>();
  questionEnglishArea_->addChild(make<Quad>(kViewWidth, AT.hintBandHeight, 0xFFFBD4));
  questionEnglishText_ = UIFactory::label("",
                                          {.style = &TypeWriter::STYLE_REHERSAL_ENGLISH,
                                           .color = 0xE72412,
                                           .hAlign = "center",
                                           .vAlign = "center",
                                           .touchable = true},
                                          {kViewWidth - 2 * AT.hintTextMargin, AT.hintBandHeight}, Fit::Shrink);
  questionEnglishText_->setX(AT.hintTextMargin);
  questionEnglishArea_->addChild(questionEnglishText_);
  questionEnglishArea_->setY(kLowerTop);
  // A band to read, not to press: touches reach the hint button it rises over. Down behind the
  // lower panel it is hidden, not drawn under it.
  questionEnglishArea_->setTouchable(false);
  questionEnglishArea_->setVisible(false);
  lessonMain_->addChild(questionEnglishArea_);

  // Added after the hint band and therefore drawn over it, which is what hides the band while it
  // slides; added earlier, the band would pass in front of the panel.
  lessonMain_->addChild(make<Quad>(kViewWidth, kViewHeight - kLowerTop, 0xFFF3D6))->setPosition(0, kLowerTop);
  auto numeric = AssetLookup::getImage("pronunciation_numeric_result_box");
  // The box's upper edge lands at 845 - 20 = 825, a little above the line where the digits start.
  numeric->setPosition((kViewWidth - numeric->width()) / 2, kScoresY - AT.scoreBoxAboveScores);
  lessonMain_->addChild(numeric);
  auto textBox = AssetLookup::getImage("pronunciation_text_result_box");
  textBox->setPosition((kViewWidth - textBox->width()) / 2, kTextY - textBox->height() / 2);
  lessonMain_->addChild(textBox);
  scores_ = make<Sprite>();
  arrows_ = make<Sprite>();
  resultTextBox_ = make<Sprite>();
  // All three sprites share the same x, so one mark position fits the sentence, its digits and its
  // arrows: a mark at 100 stands at 281 in each.
  scores_->setPosition(kResultX, kScoresY);
  arrows_->setPosition(kResultX, kScoresY);
  resultTextBox_->setPosition(kResultX, kTextY);
  for (const auto& c : {scores_, arrows_, resultTextBox_}) {
    c->setVisible(false);
    lessonMain_->addChild(c);
  }

  micIndicator_ = make<SpeakingMicIndicator>(this);
  micIndicator_->setPosition(AT.micX, kButtonsY);
  lessonMain_->addChild(micIndicator_);
  micLink_ = std::make_shared<MicIndicatorLink>(micIndicator_);
  buttonReplay_ = make<ActivatableButton>(AssetLookup::getTexture("btn_replay"));
  buttonReplay_->setPosition(AT.replayCentreX - buttonReplay_->width() / 2, kButtonsY - buttonReplay_->height() / 2);
  buttonReplay_->setListener(listenerOf(bind(&ScenePatternPractice::replayPushed)));
  lessonMain_->addChild(buttonReplay_);
  buttonNext_ = UIFactory::tapButton(AssetLookup::getTexture("btn_finish"), bind(&ScenePatternPractice::nextPushed));
  // Both stops are worked out once the button exists, because the inner one needs its width: 20
  // beyond the right edge at rest, 40 inside it when shown.
  nextButtonRestX_ = kViewWidth + AT.nextRestGap;
  nextButtonInX_ = kViewWidth - buttonNext_->width() - AT.nextInMargin;
  buttonNext_->setPosition(nextButtonRestX_, kButtonsY - buttonNext_->height() / 2);
  lessonMain_->addChild(buttonNext_);
  for (const auto& b : {buttonHint_, buttonReplay_, buttonNext_}) registerButtons(b);

  rehearsalScreen_ = make<RehearsalScreenPatternPractice>(juggler);
  // Inserting from index 0 upwards places these four beneath children already present, with the
  // rehearsal screen topmost of the four.
  int at = 0;
  for (const DisplayObjectPtr& o :
       std::initializer_list<DisplayObjectPtr>{background_, backgroundWhite_, lessonMain_, rehearsalScreen_})
    addChildAt(o, at++);
}

void ScenePatternPractice::willEnterScene(Event& e) {
  SpeakingLessonSceneOf::willEnterScene(e);
  openVisit(PAGE_NAME);
  // An empty function makes hintPushed() fall back to the click sound until showTexts() puts a
  // silent one in its place.
  playHintVoice_ = nullptr;
  // These three values are the ones backToRehearsal() tweens to, so entering the scene and
  // returning from a lesson end in the same layout.
  backgroundWhite_->setAlpha(0);
  lessonMain_->setX(kViewWidth);
  rehearsalScreen_->setX(0);
  if (auto* b = bar()) {
    b->show(false);
    b->setGlittering(false);
    b->hideTimer(false);
    b->showTitle(player_ ? player_->lessonData().keyPhrase.title.jpText : "", "center", false);
    // Worked out now and captured by value, so the help handler does not depend on player_ when it
    // is pressed later.
    const std::string type = player_ ? HelpDialog::typeFromLessonID(player_->lessonId()) : "";
    b->setCustomHelpButtonHandler([type] { return HelpDialog::create(type); });
  }
  rehearsalScreen_->setContents(player_ ? player_->lessonData().keyPhrase.phraseList() : Value::array());
  awaitMicrophone();
}

void ScenePatternPractice::onScenePrepared() {
  activateButtons();
  // Has to follow activateButtons(), which would otherwise undo it: none of the three may be
  // pressed before a question enables it.
  for (const auto& b : {buttonHint_, buttonReplay_, buttonNext_}) b->deactivate();
  // Set before the screen is activated, so that a press finds its handler. The part is started as
  // soon as the slides are under way, not when they end.
  rehearsalScreen_->onStartButtonPushed = guard([this](int phraseNo) {
    tween(backgroundWhite_, 0.3, {.alpha = 1});
    tween(rehearsalScreen_, 0.3, {.x = -kViewWidth});
    tween(lessonMain_, 0.3, {.x = 0});
    if (player_) player_->startPart(phraseNo);
  });
  rehearsalScreen_->activate(true);
  CommonHeaderBar* b = bar();
  const std::string& id = LXQVServerAPIClient::getInstance().unique_id();
  // An empty id is handed on as no id at all, not as an empty string.
  rehearsalScreen_->start(id.empty() ? std::nullopt : std::optional<std::string>(id), LessonID::TYPE_PATTERNPRACTICE,
                          guard([b] {
                            if (b) b->helpButtonPushed();
                          }));
  setIsPausable(true);
}

// --- steps ----------------------------------------------------------------------------------

void ScenePatternPractice::startPart(const LessonPart& part, Continuation next) {
  micIndicator_->reset();
  statusLabel_->setText(part.directiveText);
  // Must come after setText(), since the centring uses the height the label has with the new text.
  statusLabel_->setY(kBandY + (kBandHeight - statusLabel_->height()) / 2);
  buttonHint_->setVisible(false);
  buttonHint_->deactivate();
  buttonReplay_->deactivate();
  SoundManager::play("questions_a");
  // The step goes on after a fixed delay of 1, whatever the length of questions_a.
  juggler->delayedCall(std::move(next), 1);
}

void ScenePatternPractice::startQuestionSpeech(const LessonQuestion& question, Continuation next) {
  micIndicator_->reset();
  buttonHint_->deactivate();
  buttonReplay_->deactivate();
  const std::string& sound = question.question.soundFile;
  // Without a sound the continuation runs at once, inside this call, so a caller cannot count on
  // it arriving later.
  if (sound.empty()) return next();
  // The flag the player reports is ignored: the question goes on however the speech ended.
  SoundManager::playSpeech(SoundManager::soundNameFromPath(sound), [next](bool) { next(); });
}

void ScenePatternPractice::showTexts(const LessonQuestion& question) {
  const std::string en = question.questionText.enText;
  const std::string jp = question.questionText.jpText;
  // A function that does nothing, not an empty one: hintPushed() tests for a function, so this
  // keeps the hint silent where an empty one would sound the click.
  playHintVoice_ = [] {};
  auto setHint = [this, en] { questionEnglishText_->setText(en); };
  // A hint still on view goes down first and gets its new text at the end of the slide, so the
  // next answer is not shown on the raised band.
  if (hintDisplaying_) hideHint(setHint);
  else setHint();
  auto comeIn = [this, jp] {
    questionJapaneseText_->setText(jp);
    // Starts 200 to the right of its resting place and transparent, then glides left while fading
    // in; the outgoing text leaves 200 to the left, so both move the same way.
    questionJapaneseText_->setX((kViewWidth - AT.question.width) / 2 + AT.questionComesFrom);
    questionJapaneseText_->setAlpha(0);
    tween(questionJapaneseText_, 0.3, {.x = (kViewWidth - AT.question.width) / 2, .alpha = 1});
  };
  // The old question has to be gone before its text is replaced, so comeIn is the continuation of
  // the outgoing slide. After resetDisplays() the flag is false and the new text comes in
  // directly.
  if (textDisplaying_) {
    tween(questionJapaneseText_, 0.3, {.x = (kViewWidth - 1900) / 2 - 200, .alpha = 0}, comeIn);
  } else {
    comeIn();
  }
  textDisplaying_ = true;
}

void ScenePatternPractice::performQuestion(const LessonQuestion& question, Continuation next) {
  // A copy: the callbacks outlive this call.
  auto q = std::make_shared<const LessonQuestion>(question);
  // performQuestion() does not play the question's voice itself, so a rerun goes through
  // startQuestionSpeech() first and then comes back with the same question and the same
  // continuation.
  retryAfterFinished_ = guard([this, q, next] {
    if (!player_) return;
    startQuestionSpeech(*q, guard([this, q, next] { performQuestion(*q, next); }));
  });
  soundNameForReplayButton_ = SoundManager::soundNameFromPath(question.question.soundFile);
  if (player_) player_->setCurrentQuestion(question);
  showTexts(question);
  auto judge = newJudge();
  const double limit = SpeakingLesson::timeLimit(question.speech);
  // This one list gives the judge its word count and displayResult() its words; the recogniser's
  // tags count into it from 1, so both must use the same list.
  const std::vector<std::string> words = SpeakingLesson::expectedWords(question.speech, question.questionText.enText);
  const std::string grammar = question.speech.grammarFile;

  SpeakingJudgeUtil::Callbacks c;
  // The hint and replay buttons open only when the judge reports its start, so neither can be used
  // during the cue sound.
  c.onStart = guard([this] {
    buttonHint_->setVisible(true);
    buttonHint_->activate();
    ignoreHintPushed_ = false;
    buttonReplay_->activate();
  });
  c.onStop = guard([this] {
    // Set before the button is cancelled, so a press that still comes through is turned away by
    // hintPushed(); deactivating the button is left to onFinish.
    ignoreHintPushed_ = true;
    buttonHint_->cancel();
    buttonReplay_->deactivate();
  });
  c.onResult = withJudge(judge, [this, words](const auto& j, const std::string&, double, double) {
    displayResult(j->currentResult, words);
  });
  setFeedback(c);
  // Finishing does not move the lesson on. The result is stored and the continuation is parked
  // with the finish button, which leaves the member free to replay first.
  c.onFinish = withJudge(judge, [this, next](const auto& j) {
    ignoreHintPushed_ = true;
    buttonHint_->cancel();
    buttonHint_->deactivate();
    if (player_) player_->addResultForSpeechWithTime(j->confidence(), j->tried(), j->timeElapsed());
    judgeFinished(j);
    if (auto* b = bar()) b->activateButtons();
    armNextButton(next);
  });
  // The lambda copies c here, so every callback, onFinish included, must have been assigned by
  // this point. The judge starts only when the cue sound has reported its end.
  SoundManager::playSpeech("se_speaking_start", withJudge(judge, [grammar, words, limit, c](const auto& j, bool) {
    j->start(0, grammar, static_cast<std::int32_t>(words.size()), limit, c);
  }));
}

void ScenePatternPractice::armNextButton(Continuation next) {
  buttonNextCallback_ = std::move(next);
  buttonNext_->deactivate();
  // A slide back to the resting place, begun by a press of next or replay, may still be running
  // and would pull x the other way.
  juggler->removeTweens(buttonNext_.get());
  tween(buttonNext_, 0.6, {.x = nextButtonInX_, .transition = Transitions::EASE_OUT},
        [this] { buttonNext_->activate(); });
  buttonReplay_->activate();
}

// The flags fall at once, while done waits for the question's slide of 0.3. The hint takes the
// same 0.3 and the scores 0.2, so what was on view has had its time to leave when done runs.
void ScenePatternPractice::resetDisplays(std::function<void()> done) {
  if (hintDisplaying_) hideHint();
  if (resultDisplaying_) hideResult({});
  textDisplaying_ = false;
  tween(questionJapaneseText_, 0.3, {.x = (kViewWidth - 1900) / 2 - 200, .alpha = 0}, std::move(done));
}

void ScenePatternPractice::nextPushed() {
  buttonNext_->deactivate();
  buttonReplay_->deactivate();
  tween(buttonNext_, 0.2, {.x = nextButtonRestX_});
  // Taken out and cleared in one step, so the continuation can run only once, and the next
  // question can store its own without disturbing this one.
  auto next = std::exchange(buttonNextCallback_, nullptr);
  resetDisplays([next] {
    if (next) next();
  });
}

void ScenePatternPractice::replayPushed() {
  buttonNext_->deactivate();
  tween(buttonNext_, 0.2, {.x = nextButtonRestX_});
  buttonReplay_->deactivate();
  // While a judge is at work the same attempt is resumed with retry(); without one the whole
  // question is run again.
  if (currentJudge_) {
    if (soundNameForReplayButton_.empty()) return;
    // Copied, because the member may name another question's sound by the time the microphone is
    // off.
    const std::string voice = soundNameForReplayButton_;
    auto retry = withJudge(currentJudge_, [](const auto& j, bool) { j->retry(); });
    // The voice has to wait until the microphone is off, or the judge would hear the recording;
    // only after the voice does the retry begin.
    currentJudge_->pauseAndWaitMicrophoneDeactivation(guard([voice, retry] { SoundManager::playSpeech(voice, retry); }));
    return;
  }
  // Finished: the question runs again from its voice and records a further result.
  buttonNextCallback_ = nullptr;
  // Works on a copy because the rerun ends in performQuestion(), which assigns retryAfterFinished_
  // anew while this function may still be in use.
  auto again = retryAfterFinished_;
  resetDisplays([again] {
    if (again) again();
  });
}

void ScenePatternPractice::hintPushed() {
  if (ignoreHintPushed_) return;
  // Only the press that raises the band makes a sound; further presses while it is up merely
  // repeat the slide to the same place.
  if (!hintDisplaying_) {
    if (playHintVoice_) playHintVoice_();
    else SoundManager::play("panelclick");
  }
  // Stops a downward slide still in progress, which would otherwise compete with the upward one
  // for y.
  juggler->removeTweens(questionEnglishArea_.get());
  questionEnglishArea_->setVisible(true);
  tween(questionEnglishArea_, 0.3, {.y = kHintUp});
  hintDisplaying_ = true;
}

void ScenePatternPractice::hideHint(std::function<void()> done) {
  // Cleared at the start of the slide, not at its end, so a press on the way down counts as a
  // fresh one and raises the band again.
  hintDisplaying_ = false;
  tween(questionEnglishArea_, 0.3, {.y = kLowerTop}, [this, done = std::move(done)] {
    // The flag is read again because the band may have been called back up during the slide; it
    // must then stay visible.
    if (!hintDisplaying_) questionEnglishArea_->setVisible(false);
    if (done) done();
  });
}

void ScenePatternPractice::hideResult(std::function<void()> done) {
  resultDisplaying_ = false;
  for (const auto& c : {scores_, arrows_}) tween(c, 0.2, {.scaleY = 0});
  // The three sprites flatten in the same 0.2, so the end of this one stands for all and done is
  // called a single time.
  tween(resultTextBox_, 0.2, {.scaleY = 0}, [this, done = std::move(done)] {
    for (const auto& c : {scores_, arrows_, resultTextBox_}) c->setVisible(false);
    if (done) done();
  });
}

// --- word scores ----------------------------------------------------------------------------

std::vector<double> ScenePatternPractice::wordConfidences(const sonarik::Utterance* utterance, std::size_t expected) {
  // Starts with zeros, so a word the recogniser did not tag keeps 0. With three words, tags "1"
  // and "3" and confidences 0.8 and 0.5, the result is 0.8, 0, 0.5.
  std::vector<double> out(expected, 0.0);
  if (!utterance || !utterance->tokens() || !utterance->tags()) return out;
  const auto& tokens = *utterance->tokens();
  const auto& tags = *utterance->tags();
  for (std::size_t j = 0; j < tags.size(); ++j) {
    // Nine digits reach at most 999999999, which fits a 32-bit long, so std::stol cannot throw
    // out_of_range; longer tags are skipped.
    if (!digitsOnly(tags[j]) || tags[j].size() > 9) continue;
    // Tags count from 1: "1" becomes index 0, and "0" becomes -1, which the next test drops before
    // the cast to an unsigned type could turn it into a huge index.
    const long k = std::stol(tags[j]) - 1;
    if (k < 0 || static_cast<std::size_t>(k) >= expected || j >= tokens.size()) continue;
    const double c = tokens[j].confidence();
    // NaN is stored as 0 to keep it out of the score. If two tokens carry the same tag, the later
    // one wins.
    out[static_cast<std::size_t>(k)] = std::isnan(c) ? 0 : c;
  }
  return out;
}

// Expects running widths, each measured from the start of the sentence to the end of a word, and
// returns the middle of each word along with the scale that fits the last width into the limit.
ScenePatternPractice::Marks ScenePatternPractice::markPositions(const std::vector<double>& w) {
  Marks m;
  if (w.empty()) return m;
  // A sentence twice as wide as the limit gets 0.5. The test for zero keeps an empty width out of
  // the division.
  m.scale = w.back() <= RESULT_MAX_WIDTH || w.back() <= 0 ? 1 : RESULT_MAX_WIDTH / w.back();
  // With widths 100, 250 and 400 at scale 1 the marks are 100 / 2 = 50, (100 + 250) / 2 = 175 and
  // (250 + 400) / 2 = 325.
  for (std::size_t i = 0; i < w.size(); ++i) m.x.push_back(m.scale * (i == 0 ? w[0] / 2 : (w[i - 1] + w[i]) / 2));
  return m;
}

void ScenePatternPractice::displayResult(const std::shared_ptr<sonarik::Utterance>& utterance,
                                         const std::vector<std::string>& words) {
  // Kept as a function so it can wait: an earlier result must finish flattening before its
  // children are removed and the new ones are built.
  auto draw = [this, utterance, words] {
    for (const auto& c : {scores_, arrows_, resultTextBox_})
      while (c->numChildren() > 0) c->getChildAt(0)->removeFromParent(true);
    const std::vector<double> confidences = wordConfidences(utterance.get(), words.size());
    std::string sentence;
    std::vector<double> widths;
    for (std::size_t i = 0; i < words.size(); ++i) {
      sentence += (i ? " " : "") + words[i];
      // Measures the sentence as it grows, "a", then "a b", so the spaces are included in the
      // widths; each probe is only a ruler and is disposed of at once.
      auto probe = TypeWriter::textField(sentence, TypeWriter::STYLE_PATTERNPRACTICE_RESULT, Value{{"autoSize", "horizontal"}},
                                         100, 80);
      widths.push_back(probe->width());
      probe->dispose();
    }
    const Marks marks = markPositions(widths);
    auto text = TypeWriter::textField(sentence, TypeWriter::STYLE_PATTERNPRACTICE_RESULT, Value{{"autoSize", "horizontal"}},
                                      100, 80);
    text->setScale(marks.scale);
    text->setY(-text->height() * marks.scale / 2);
    resultTextBox_->addChild(text);
    shownScores_.clear();
    for (std::size_t i = 0; i < marks.x.size(); ++i) {
      const int score = SpeakingJudgeUtil::calculateTokenScore(confidences[i]);
      shownScores_.push_back(score);
      auto digit = TypeWriter::textField(std::to_string(score), TypeWriter::STYLE_STANDARDBUTTON,
                                         Value{{"color", 0xB466A5}, {"autoSize", "bothDirections"}}, 100, 80);
      // The marks already contain the scale, so digits and arrows keep their full size and are
      // merely centred on them.
      digit->setPosition(marks.x[i] - digit->width() / 2, 0);
      scores_->addChild(digit);
      auto arrow = AssetLookup::getImage("Mark_pttern_practice_pronunciation_arrow");
      arrow->setPosition(marks.x[i] - arrow->width() / 2, digit->height() + kArrowGap);
      arrows_->addChild(arrow);
    }
    for (const auto& c : {scores_, arrows_, resultTextBox_}) {
      c->setVisible(true);
      // Starts flat so the result unfolds, the reverse of what hideResult() does.
      c->setScaleY(0);
      tween(c, 0.2, {.scaleY = 1});
    }
    resultDisplaying_ = true;
  };
  if (resultDisplaying_) hideResult(draw);
  else draw();
}

// --- finish ---------------------------------------------------------------------------------

bool ScenePatternPractice::recordsAnything(const LessonInfo& record) {
  // A single item in one lesson is enough; a record without content, or whose lessons are all
  // empty, gives false.
  for (const auto& content : record.content)
    for (const auto& lesson : content.lesson)
      if (!lesson.item.empty()) return true;
  return false;
}

void ScenePatternPractice::performFinish() {
  if (!player_) return;
  LessonInfo record = player_->getResultAsLessonInfo();
  // A phrase with no part of its number played nothing: the server would refuse the empty
  // record, so the member simply gets the list back to pick again.
  if (!recordsAnything(record)) return backToRehearsal();
  // The list comes back only once the record is posted; with another outcome this callback leaves
  // the view as it is.
  LessonRecordPost::postRegular(sceneParameter, record, guard([this](LessonRecordPost::Outcome outcome) {
    if (outcome == LessonRecordPost::Outcome::Posted) backToRehearsal();
  }));
}

void ScenePatternPractice::backToRehearsal() {
  tween(backgroundWhite_, 0.3, {.alpha = 0});
  tween(rehearsalScreen_, 0.3, {.x = 0});
  // The list takes presses again only when the lesson has slid out, so a new part cannot be
  // started halfway through the return.
  tween(lessonMain_, 0.3, {.x = kViewWidth}, [this] { rehearsalScreen_->activate(true); });
}

// --- leaving and pausing --------------------------------------------------------------------

std::vector<DisplayObjectPtr> ScenePatternPractice::disposables() const { return {rehearsalScreen_, lessonMain_}; }

}  // namespace lexoria
