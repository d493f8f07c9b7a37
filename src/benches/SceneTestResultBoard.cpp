/*
 * Plays a fixed lesson through the data player with no question on screen: parts and questions
 * pass straight on, and each question leaves an invented speech score and choice result behind.
 * The lesson id is put into the scene parameters before the inherited loading steps see them. The
 * sprite plan's creator builds the board, entry clears it, and the finish step fills it from the
 * player's collected results. Whether the scene parameters name a lesson kind decides if finishing
 * and leaving take the inherited path or the local one, which ends at the test home scene.
 */
#include "benches/SceneTestResultBoard.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "benches/SceneTest.h"
#include "chrome/CommonHeaderBar.h"
#include "chrome/LessonFinishButtons.h"
#include "content/sound/SoundManager.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "platform/display/objects/Sprite.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

namespace {

// The two lists have lengths 4 and 3, so the pairing of score and result repeats only after 12
// questions.
constexpr double kScores[] = {0.2, 0.4, 0.6, 0.8};
constexpr QuestionResult kResults[] = {LessonDataPlayer::RESULT_CORRECT, LessonDataPlayer::RESULT_INCORRECT,
                                LessonDataPlayer::RESULT_NONE};

// A value that is not a string and an empty string both come back as nullopt, so callers treat a
// blank text like a missing one.
std::optional<std::string> textOf(const Value& v) {
  if (!v.isString() || v.asString().empty()) return std::nullopt;
  return v.asString();
}

// A colour is handed over only for a wrong answer; for other rows the style is passed alone.
TextFieldPtr rowText(const std::string& text, const Value& style, bool ng) {
  return UIFactory::label(text,
                          {.style = &style,
                           .color = ng ? std::optional(SceneTestResultBoard::NG_COLOR) : std::nullopt,
                           .touchable = true},
                          {ResultBoard::TEXT_MAXWIDTH, 60}, Fit::Wrap);
}

}  // namespace

std::shared_ptr<SceneTestResultBoard> SceneTestResultBoard::create() { return SceneTest::makeBench<SceneTestResultBoard>(); }

void SceneTestResultBoard::registerClass() { SceneTest::registerBench<SceneTestResultBoard>(NAME); }

Value SceneTestResultBoard::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"scaleFactor", 1},
       {"resources", Value::array({"images/v1/v1_lesson_result_0.atf", "images/v1/v1_lesson_result_0.xml",
                                   "sounds/result/decision24.mp3"})}})});
}

// Parameters that are not an object are replaced by an empty one, and a lesson already named in
// them is overwritten. Both loading overrides below go through here, so they work on the same
// lesson.
Value SceneTestResultBoard::withLesson(const Value& params) {
  Value p = params.isObject() ? params : Value::object();
  p.set("lessonData", LESSON_ID);
  return p;
}

bool SceneTestResultBoard::shouldWaitBeforeChangeScene(const Value& params, std::function<void(bool)> resumeChange) {
  return SceneListening::shouldWaitBeforeChangeScene(withLesson(params), std::move(resumeChange));
}

Value SceneTestResultBoard::getDisplayAssetsList(const Value& params) {
  return SceneListening::getDisplayAssetsList(withLesson(params));
}

// Positions are relative to the view's own origin, so the full area starts at fullLeft - left and
// fullTop - top. With no view, the logical size at 0, 0 is used.
Value SceneTestResultBoard::getSceneSprites() {
  const auto& v = ApplicationView::view();
  const double left = v ? v->fullLeft() - v->left() : 0, top = v ? v->fullTop() - v->top() : 0;
  const double width = v ? v->fullWidth() : ApplicationView::kLogicalWidth;
  const double height = v ? v->fullHeight() : ApplicationView::kLogicalHeight;
  auto state = [](std::initializer_list<std::pair<const char*, Value>> keys) {
    Value s = Value::object();
    for (const auto& [k, val] : keys) s.set(k, val);
    return s;
  };
  return Value::array({
      // Over a white base, the cream fades away to white and back.
      Value::object({{"id", "backgroundBase"}, {"width", width}, {"height", height}, {"color", 0xFFFFFF},
                     {"start", state({{"x", left}, {"y", top}})}}),
      Value::object({{"id", "background"},
                     {"width", width},
                     {"height", height},
                     {"color", static_cast<double>(BACKGROUND_COLOR)},
                     {"start", state({{"x", left}, {"y", top}, {"alpha", 1}})},
                     {"transition", state({{"alpha", 0}})},
                     {"time", 0.3},
                     {"dismiss", state({{"alpha", 1}})},
                     {"dismissTime", 0.3},
                     {"lazyStart", true}}),
      Value::object({{"id", "resultBoard"},
                     {"creator", Value::function([this](const Array&) {
                        // The board keeps this callback and the scene keeps the board, so a strong
                        // pointer here would tie them into a cycle. Once the scene is gone, a row
                        // request gets an empty line.
                        std::weak_ptr<SceneTestResultBoard> weak =
                            std::static_pointer_cast<SceneTestResultBoard>(shared_from_this());
                        _resultBoard = make<ResultBoard>(
                            juggler,
                            [weak](const Value& data, const std::string& result) {
                              auto s = weak.lock();
                              return s ? s->resultBoardCallback(data, result) : ResultBoard::RowLine{};
                            },
                            0xFFD441);
                        return Value::reference(std::static_pointer_cast<DisplayObject>(_resultBoard));
                      })},
                     {"touchable", true},
                     {"start", state({{"x", left + width}, {"y", 0}})},
                     {"transition", state({{"x", 0}, {"y", 0}})},
                     {"time", 0.3},
                     {"lazyStart", true}}),
  });
}

// Goes directly to SceneContents, so whatever the listening scene adds at this step does not run.
void SceneTestResultBoard::createScene(Event& e) { SceneContents::createScene(e); }

void SceneTestResultBoard::willEnterScene(Event& e) {
  // The listening scene's own entry steps are left out: there is no rehearsal screen here.
  SceneContents::willEnterScene(e);
  // Restarting at 0 gives each visit the same sequence of scores and results.
  counter_ = 0;
  stageCarpenter->startById("background");
  prepareVisit();
  if (auto* h = bar()) {
    h->show(false);
    h->setProgressMax(5);
    h->setProgress(5);
    h->hideTimer(false);
  }
  if (_resultBoard) _resultBoard->clear();
}

void SceneTestResultBoard::enterScene(Event& e) {
  SceneContents::enterScene(e);
  if (player_) player_->start();
}

// Without lesson parameters the inherited exit is bypassed: pending juggler work and speech are
// stopped first, then the scene changes.
void SceneTestResultBoard::exitPausedScene(Event& e) {
  if (hasLessonParameters()) {
    SceneListening::exitPausedScene(e);
    return;
  }
  juggler->purge();
  SoundManager::stopSpeech();
  StoryBoard::gotoScene(Value(SceneNames::TEST_HOME));
}

// Only lessonKind is looked at. A number counts even when it is 0, while a string must not be
// empty.
bool SceneTestResultBoard::hasLessonParameters() const {
  const Value& kind = sceneParameter["lessonKind"];
  return sceneParameter.isObject() && (kind.isNumber() || (kind.isString() && !kind.asString().empty()));
}

void SceneTestResultBoard::startPart(const LessonPart&, Continuation next) { next(); }

// Picks by the question's position: for k = 5 the score is kScores[1] = 0.4 and the result is
// kResults[2], RESULT_NONE. The counter goes up before next(), because next() may start the
// following question at once and that one must see the new value.
void SceneTestResultBoard::startQuestion(const LessonQuestion&, double, Continuation next) {
  const int k = counter_;
  if (player_) {
    player_->addResultForSpeech(kScores[k % 4], 1);
    player_->addResult(kResults[k % 3]);
  }
  ++counter_;
  next();
}

void SceneTestResultBoard::performFinish() {
  if (hasLessonParameters()) {
    SceneListening::performFinish();
    return;
  }
  // From the developer menu: no lesson kind, level or course to post with, so nothing is posted
  // and both ways out lead back to the menu.
  _resultBoard->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  // The retry handler reaches into the scene and is therefore wrapped in guard; the quit handler
  // captures nothing and goes in without it.
  _resultBoard->onRetryButtonPushed = guard(UIFactory::tapped([this] {
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  _resultBoard->onQuitButtonPushed = UIFactory::tapped([] { StoryBoard::gotoScene(Value(SceneNames::TEST_HOME)); });
  // The board and the buttons become active in the callback, not at the call, so they do not react
  // before startResultBoard reports back.
  startResultBoard(guard([this] {
    _resultBoard->activate();
    activateButtons();
  }));
  setIsPausable(false);
}

// With both texts the row is a sprite holding two labels. The label box is 60 high and the second
// label sits at y = 68, which leaves 8 between them. With neither text, the row shows NO_TEXT in
// the Japanese style. Speech and popup stay unset when the data has no sound file or no commentary
// object.
ResultBoard::RowLine SceneTestResultBoard::resultBoardCallback(const Value& data, const std::string& result) {
  ResultBoard::RowLine line;
  const Value& q = data["question"];
  const auto en = textOf(q["enText"]);
  const auto jp = textOf(q["jpText"]);
  const bool ng = result == ResultBoard::RESULT_NG;
  if (en && jp) {
    auto both = make<Sprite>();
    both->addChild(rowText(*en, TypeWriter::STYLE_RESULT_ENGLISH, ng));
    auto second = rowText(*jp, TypeWriter::STYLE_RESULT_JAPANESE, ng);
    second->setY(68);
    both->addChild(second);
    line.text = both;
  } else if (en) {
    line.text = rowText(*en, TypeWriter::STYLE_RESULT_ENGLISH, ng);
  } else {
    line.text = rowText(jp ? *jp : std::string(NO_TEXT), TypeWriter::STYLE_RESULT_JAPANESE, ng);
  }
  if (auto sound = textOf(q["soundFile"])) line.speech = *sound;
  if (data["commentary"].isObject()) line.popup = data["commentary"];
  return line;
}

}  // namespace lexoria
