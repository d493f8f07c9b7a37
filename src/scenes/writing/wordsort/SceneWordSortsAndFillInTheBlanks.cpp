/*
 * Runs the lesson screen from rehearsal to result board, driven by a data player that calls
 * startPart, performQuestionIntro, performQuestion and performFinish and waits on the continuation
 * handed to the first three. The player is made in getDisplayAssetsList, before the scene is
 * entered, and starts when the rehearsal screen's next button is pushed. Within a question,
 * pushWord, pushUndo and pushClear keep pushed_ and the blanks' stored choices in step, and
 * performCorrect ends it from either OK or the countdown. The flag judged_ lets only one of those
 * two count. Timer, reminder and player are let go in didExitScene.
 */
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "lesson/LessonSe.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/writing/wordsort/WordSortPlaceholder.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using platform::Array;
using platform::Event;
using platform::Value;

namespace {
// The band is dark enough for the white directive on it.
constexpr std::uint32_t kBackground = 0xFFF7C9, kBand = 0x3D8FCC;
constexpr double kLineLeft = 45.5, kLine1 = 269, kLine2 = 429, kItemGap = 16, kTranslationY = 636.5;
// The directive's field starts at 1214 - 2060 / 2 = 184, which leaves 20 units after the part
// number's box, whose right edge is at 14 + 150 = 164.
constexpr double kDirectiveWidth = 2060, kDirectiveCentreX = 1214, kBandY = 150, kBandHeight = 72;

// Where the lesson area's parts stand: the part number's box at the band's left end, the answer
// area below the sentence, the buttons' centres on one line (OK's right edge lines up with the
// word pool's: its fifth column ends at 2176), the word pool's grid, and the room of the
// translation and of a word's text in its piece.
constexpr struct {
  Placement partsNo{14, kBandY, Anchor::TopLeft, Box{150, kBandHeight}};
  double answerAreaY = 740;
  double buttonsCentreY = 1160, undoCentreX = 1328, clearCentreX = 1658, okCentreX = 2008;
  double poolFirstX = 252.5, poolFirstY = 839, poolPitchX = 430, poolPitchY = 160;
  std::size_t poolColumns = 5;
  Box translation{2200, 110};
  double wordTextMargin = 8;
} AT;

// Reads a scene parameter as an unsigned id. NaN, infinities, zero and negative numbers all give
// 0, and a fraction is cut off, so 3.7 gives 3.
std::uint32_t number(const Value& v) {
  const double d = v.toNumber();
  return std::isfinite(d) && d > 0 ? static_cast<std::uint32_t>(d) : 0;
}

// Falls back to a plain white texture of the given size when the lookup throws. Layout code
// measures buttons by their texture, so w and h must stay close to the real image or pieces shift
// when the fallback is used.
platform::TexturePtr texture(const std::string& name, int w, int h) {
  try {
    return AssetLookup::getTexture(name, SceneWordSortsAndFillInTheBlanks::ATLAS);
  } catch (const std::exception&) {
    return platform::Texture::fromColor(w, h, 0xFFFFFFFF);
  }
}

// An empty result means "nothing to play". Callers test for it to choose between waiting for
// speech and going on by themselves.
std::string soundName(const Value& path) {
  return path.isString() && !path.asString().empty() ? SoundManager::soundNameFromPath(path.asString()) : "";
}

// Calls done exactly once on the silent path: at once, with false, before speak returns. A flow
// that waits on done therefore goes on for a question without sound, but must be ready to be
// called back synchronously. An empty done is accepted for speech that nobody waits for.
void speak(const Value& path, std::function<void(bool)> done) {
  const std::string name = soundName(path);
  if (name.empty()) {
    if (done) done(false);
    return;
  }
  SoundManager::playSpeech(name, [done](bool stopped) {
    if (done) done(stopped);
  });
}
}  // namespace

// Makes the scene and its player known by name to their registries. The player made here gets no
// scene (nullptr), unlike the one in getDisplayAssetsList, which is tied to the scene that plays
// it.
void SceneWordSortsAndFillInTheBlanks::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::WORD_SORTS, [] {
    return std::static_pointer_cast<platform::Object>(SceneContents::makeScene<SceneWordSortsAndFillInTheBlanks>());
  });
  LessonDataPlayerRegistry::add(LessonDataPlayerWordSortsAndFillInTheBlanks::CLASS_NAME, [](Value d, const std::string& id) {
    return std::static_pointer_cast<LessonDataPlayer>(
        LessonDataPlayerWordSortsAndFillInTheBlanks::create(nullptr, std::move(d), id));
  });
}

std::string SceneWordSortsAndFillInTheBlanks::className() const { return SceneNames::WORD_SORTS; }

// Empty until getDisplayAssetsList has made the player.
std::string SceneWordSortsAndFillInTheBlanks::title() const {
  return player_ ? player_->lessonData().keyPhrase.title.jpText : std::string();
}

// Lists what the scene needs whatever the lesson is. Each atlas is a pair, the .atf image and the
// .xml beside it, so a new atlas name here brings in both files.
Value SceneWordSortsAndFillInTheBlanks::requiredAssetsList() const {
  Value list = Value::array({"sounds/common/questions_a.mp3"});
  for (const char* a : {"images/v1/v1_word_sorts_0", "images/v1/v1_lesson_result_0", "images/v1/v1_rehearsal_screen_0",
                        "images/v2/v2_rehearsal_screen_0"}) {
    list.push(Value(std::string(a) + ".atf"));
    list.push(Value(std::string(a) + ".xml"));
  }
  for (const auto& r : LessonSe::getResourcesList()) list.push(Value(r));
  for (const auto& r : HelpDialog::assetList.arr()) list.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", list}})});
}

// Besides listing the lesson's own resources, this is where player_ is created, so it has to run
// before willEnterScene for the title, the key phrases and the progress maximum to be filled in.
// The id may arrive as a string or as another value, which is turned into one.
Value SceneWordSortsAndFillInTheBlanks::getDisplayAssetsList(const Value& params) {
  const std::string id = params["lessonData"].isString() ? params["lessonData"].asString() : params["lessonData"].toString();
  Value document = LessonDataManager::getLessonData(id);
  hold(player_, LessonDataPlayerWordSortsAndFillInTheBlanks::create(this, std::move(document), id));
  Value resources = Value::array();
  for (const auto& r : player_->getResourcesList()) resources.push(Value(r));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

// Builds the whole display tree once. The order of the addChild calls is the drawing order:
// background, rehearsal screen, lesson area, result board. The last two start one logical width to
// the right and hidden, and are slid in later.
void SceneWordSortsAndFillInTheBlanks::createScene(Event& e) {
  auto background = platform::make<platform::Quad>(2208, 1242, kBackground);
  if (const auto& view = ApplicationView::view()) {
    // The quad is moved and sized to the full view, which can reach past the logical area, so that
    // no bare margin shows around the lesson.
    background->setPosition(view->fullLeft() - view->left(), view->fullTop() - view->top());
    background->setWidth(view->fullWidth());
    background->setHeight(view->fullHeight());
  }
  addChild(background);
  rehearsalScreen_ = platform::make<RehearsalScreen>(juggler);
  addChild(rehearsalScreen_);

  lessonArea_ = platform::make<platform::Sprite>();
  auto white = platform::make<platform::Quad>(2208, 1242 - kBandY, 0xFFFFFF);
  white->setY(kBandY);
  lessonArea_->addChild(white);
  auto band = platform::make<platform::Quad>(2208, kBandHeight, kBand);
  band->setY(kBandY);
  lessonArea_->addChild(band);
  auto box = platform::make<platform::Quad>(AT.partsNo.box->width, AT.partsNo.box->height, 0xFFFFFF);
  place(*box, AT.partsNo);
  lessonArea_->addChild(box);
  partsNo_ = UIFactory::label(
      "", {.style = &TypeWriter::STYLE_CENTERINBOX, .size = 46, .color = 0x000000, .bold = true, .touchable = true},
      *AT.partsNo.box, Fit::Shrink);
  place(*partsNo_, AT.partsNo);
  lessonArea_->addChild(partsNo_);
  partsText_ = TypeWriter::textField("", TypeWriter::STYLE_BASE,
                                     Value{{"size", 42}, {"color", 0xFFFFFF}, {"vAlign", "center"}, {"autoScale", true}},
                                     kDirectiveWidth, kBandHeight);
  partsText_->setPosition(kDirectiveCentreX - kDirectiveWidth / 2, kBandY);
  lessonArea_->addChild(partsText_);
  auto answerArea = platform::make<platform::Quad>(2208, 1242 - AT.answerAreaY, 0xFFF3D6);
  answerArea->setY(AT.answerAreaY);
  lessonArea_->addChild(answerArea);
  sentenceSprite_ = platform::make<platform::Sprite>();
  poolSprite_ = platform::make<platform::Sprite>();
  lessonArea_->addChild(sentenceSprite_);
  lessonArea_->addChild(poolSprite_);
  // The pivot is put in the button's middle, so x and buttonsCentreY are centres and buttons of
  // different sizes still stand on one line.
  auto button = [this](const char* name, double x, std::function<void()> push) {
    auto b = platform::make<ActivatableButton>(texture(name, 300, 110));
    b->setPivot(b->width() / 2, b->height() / 2);
    b->setPosition(x, AT.buttonsCentreY);
    b->setListener(platform::makeListener([push](Event&) { push(); }));
    lessonArea_->addChild(b);
    return b;
  };
  undoButton_ = button("btn_previous_back", AT.undoCentreX, UIFactory::tapped(bind(&SceneWordSortsAndFillInTheBlanks::pushUndo)));
  clearButton_ = button("btn_all_back", AT.clearCentreX, UIFactory::tapped(bind(&SceneWordSortsAndFillInTheBlanks::pushClear)));
  // OK passes the question and continuation that performQuestion stored. The judged_ test drops a
  // push that comes before the first question or after the mark.
  okButton_ = button("btn_ok", AT.okCentreX, [this] {
    if (!judged_) performCorrect(currentQuestion_, currentNext_);
  });
  lessonArea_->setX(ApplicationView::kLogicalWidth);
  lessonArea_->setVisible(false);
  addChild(lessonArea_);

  resultBoard_ = platform::make<ResultBoard>(
      juggler,
      [this](const Value& q, const std::string& result) { return resultBoardCallback(q, result); }, 0xFFD441);
  resultBoard_->setX(ApplicationView::kLogicalWidth);
  resultBoard_->setVisible(false);
  addChild(resultBoard_);
  LessonScene::createScene(e);
}

// Prepares the screen for a visit, including one after an earlier run: the lesson area that
// cleanup hid is made visible again and the board is emptied. openVisit is matched by closeVisit
// in didExitScene.
void SceneWordSortsAndFillInTheBlanks::willEnterScene(Event& e) {
  LessonScene::willEnterScene(e);
  openVisit(PAGE_NAME);
  if (player_) rehearsalScreen_->setContents(player_->lessonData().keyPhrase.phraseList());
  if (auto* h = bar()) {
    h->show(false);
    h->setGlittering(false);
    // The maximum is the number of questions because performCorrect adds one step per judged
    // question, right or wrong.
    h->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    h->hideTimer(false);
    h->showTitle(title(), "center", false);
    // The id is copied into the handler, so the help button does not need the player to be alive.
    const LessonID id = player_ ? player_->lessonId() : LessonID();
    h->setCustomHelpButtonHandler([id] { return HelpDialog::create(HelpDialog::typeFromLessonID(id)); });
  }
  lessonArea_->setVisible(true);
  resultBoard_->clear();
  activateButtons();
}

// Sets the rehearsal screen's two ways out before starting it: next slides to the lesson area and
// starts the player, result opens the review board. showNormalBtn undoes the back-to-rehearsal
// layout that startReview may have left on the board.
void SceneWordSortsAndFillInTheBlanks::enterScene(Event& e) {
  LessonScene::enterScene(e);
  lessonfinished_ = false;
  resultBoard_->showNormalBtn();
  rehearsalScreen_->activate();
  rehearsalScreen_->setResultButtonVisibility(true);
  rehearsalScreen_->onNextButtonPushed = guard([this] {
    if (auto* h = bar()) h->hideTitle(true);
    tween(rehearsalScreen_, SLIDE_TIME, {.x = -2208});
    tween(lessonArea_, SLIDE_TIME, {.x = 0});
    if (player_) player_->start();
  });
  rehearsalScreen_->onResultButtonPushed = guard([this] {
    startReview();
  });
  // A failure to get the member id is not fatal here; the rehearsal screen is then started with an
  // empty string.
  std::string member;
  try {
    member = LXQVServerAPIClient::getInstance().unique_id();
  } catch (const std::exception&) {
  }
  rehearsalScreen_->start(member, LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS, guard([this] {
    if (bar()) bar()->helpButtonPushed();
  }));
  setIsPausable(true);
}

// Switches the whole pool, including words already placed. A caller that turns it on while some
// words are in blanks would make those pushable again, which is why pushUndo does so only when
// pushed_ is empty.
void SceneWordSortsAndFillInTheBlanks::setWordsActive(bool active) {
  for (auto& b : choiceButtons_) {
    if (active) b->activate();
    else b->deactivate();
  }
}

// Shows the part's number and directive, then hands on. With a sound the order is chime, one
// second, speech, one second, next; without one next is called at once.
void SceneWordSortsAndFillInTheBlanks::startPart(Value& part, Continuation next) {
  okButton_->deactivate();
  undoButton_->deactivate();
  clearButton_->deactivate();
  const Value& p = std::as_const(part);
  partsNo_->setText(p["partNo"].toString());
  partsText_->setText(p["directiveText"].asString());
  const Value sound = p["part"]["soundFile"];
  if (soundName(sound).empty()) {
    next();
    return;
  }
  SoundManager::play("questions_a");
  juggler->delayedCall(guard([this, sound, next] {
    speak(sound, guard([this, next](bool) {
      juggler->delayedCall(next, 1);
    }));
  }), 1);
}

// Clears the last question immediately but lays out the new one only after INTRO_DELAY, then calls
// next when the sentence has been spoken, or straight away if it has no sound.
void SceneWordSortsAndFillInTheBlanks::performQuestionIntro(Value&, Value& question, Continuation next) {
  LessonSe([](const std::string& name) { SoundManager::play(name); }).lessonPerformQuestion();
  if (auto* h = bar()) h->hideTimer(false);
  cleanQuestionAndChoices();
  // Copied because the delayed callback runs after this call has returned, when the reference may
  // no longer be valid.
  const Value q = question;
  juggler->delayedCall(guard([this, q, next] {
    layoutQuestionArea(q, 49.9, 49, 32);
    layoutChoice(q, 49);
    // layoutChoice leaves its words active, so they are switched off here to keep the learner from
    // filling blanks while the sentence is still being read out. performQuestion opens them.
    setWordsActive(false);
    speak(q["placeHolder"]["soundFile"], [next](bool) { next(); });
  }), INTRO_DELAY);
}

// Places the parsed sentence piece by piece from the left. Blanks are added to blankButtons_ in
// reading order, and that order is what links the n-th pushed word to the n-th blank and to the
// n-th entry of the answer.
void SceneWordSortsAndFillInTheBlanks::layoutQuestionArea(const Value& question, double translationSize,
                                                          double blankSize, double textSize) {
  const auto lines = WordSortPlaceholder::parse(question["placeHolder"]["text"].asString());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    double x = kLineLeft;
    // There are two rows: the first line stands at kLine1 and what follows it at kLine2.
    const double y = l == 0 ? kLine1 : kLine2;
    for (const auto& item : lines[l]) {
      std::shared_ptr<ActivatableButtonWithProperty> b;
      double width;
      if (item.blank) {
        b = platform::make<ActivatableButtonWithProperty>(texture("parts_blank_box", 260, 120));
        auto field = platform::make<platform::TextField>(b->width(), b->height(), "", platform::FontRegistry::kEnglish,
                                                         blankSize, 0x000000);
        field->setTouchable(false);
        field->setAutoSize(platform::TextFieldAutoSize::BOTH_DIRECTIONS);
        b->contents()->addChild(field);
        b->property().set("textField", Value::reference(field));
        b->property().set("choice", Value());
        // The box size is recorded while its field is still empty, so blanksSetting can fit each
        // word to the box itself and not to a button that has grown with an earlier text.
        b->property().set("width", b->width());
        b->property().set("height", b->height());
        width = b->width();
        blankButtons_.push_back(b);
      } else {
        b = platform::make<ActivatableButtonWithProperty>(platform::Texture::fromColor(414, 117, 0xFFFFFFFF));
        auto field = platform::make<platform::TextField>(10, 10, item.text, platform::FontRegistry::kEnglish, textSize,
                                                         0x000000);
        field->setAutoSize(platform::TextFieldAutoSize::BOTH_DIRECTIONS);
        field->setTouchable(false);
        // Centred on the blank boxes' line so that the sentence reads on one line.
        field->setY((texture("parts_blank_box", 260, 120)->height() - field->height()) / 2);
        b->contents()->addChild(field);
        // The advance uses the text's own width, not the 414 of the hidden carrier behind it;
        // otherwise short words would stand far apart.
        width = field->width();
        b->background()->setVisible(false);
      }
      // Pieces of the sentence take no pushes but keep the look of active ones; words are taken
      // back only by undo and clear.
      b->deactivate(false);
      b->activateLook();
      b->setPosition(x, y);
      sentenceSprite_->addChild(b);
      allQuestionButtons_.push_back(b);
      // A text 200 wide at 45.5 puts the next piece at 45.5 + 200 + 16 = 261.5.
      x += kItemGap + width;
    }
  }
  if (question["question"]["jpText"].isString()) {
    translatedText_ = platform::make<platform::TextField>(AT.translation.width, AT.translation.height, question["question"]["jpText"].asString(),
                                                          platform::FontRegistry::kJapanese, translationSize, 0x000000);
    translatedText_->setAutoSize(platform::TextFieldAutoSize::BOTH_DIRECTIONS);
    translatedText_->setTouchable(false);
    // Shrinks the translation to its box. A text of 4400 by 100 gives 2200 / 4400 = 0.5 and 110 /
    // 100 = 1.1, so the scale is 0.5. The max with 1.0 avoids dividing by zero for an empty text.
    const double scale = getScale(AT.translation.width / std::max(1.0, translatedText_->width()),
                                  AT.translation.height / std::max(1.0, translatedText_->height()));
    translatedText_->setPivotY(translatedText_->height() / 2);
    translatedText_->setPosition(kLineLeft, kTranslationY);
    translatedText_->setScaleX(scale);
    // Starts almost flat and is tweened to full height; with the pivot at half height it opens
    // from its middle line.
    translatedText_->setScaleY(0.01);
    sentenceSprite_->addChild(translatedText_);
    tween(translatedText_, 0.25, {.scaleY = scale});
  }
}

// The tighter of the two ratios wins, and the cap at 1 means a text is shrunk to fit but never
// enlarged.
double SceneWordSortsAndFillInTheBlanks::getScale(double widthRatio, double heightRatio) {
  return std::min({widthRatio, heightRatio, 1.0});
}

// Makes one button per choice in document order, then assigns the places in shuffled order.
// choiceButtons_ ends up in the order shown, so its index says nothing about the choice; use the
// stored "choice" property for that.
void SceneWordSortsAndFillInTheBlanks::layoutChoice(const Value& question, double fontSize) {
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> made;
  for (const Value& choice : question["choices"].arr()) {
    auto b = platform::make<ActivatableButtonWithProperty>(texture("parts_word_draggable", 414, 140));
    b->property().set("choice", choice);
    const std::string label = choice["choice"]["text"].isString() ? choice["choice"]["text"].asString()
                                                                  : choice["choice"]["enText"].asString();
    auto field = platform::make<platform::TextField>(10, 10, label, platform::FontRegistry::kEnglish, fontSize, 0x000000);
    field->setAutoSize(platform::TextFieldAutoSize::BOTH_DIRECTIONS);
    field->setTouchable(false);
    const double scale = getScale((b->width() - AT.wordTextMargin) / std::max(1.0, field->width()), b->height() / std::max(1.0, field->height()));
    field->setScale(scale);
    field->setPosition((b->width() - field->width() * scale) / 2, (b->height() - field->height() * scale) / 2);
    b->contents()->addChild(field);
    b->setPivot(b->width() / 2, b->height() / 2);
    // The listener belongs to the button, so holding the button by a shared pointer inside it
    // would make a cycle that never frees either.
    std::weak_ptr<ActivatableButtonWithProperty> weakButton = b;
    b->setListener(platform::makeListener([this, weakButton](Event&) {
      if (auto w = weakButton.lock()) pushWord(w);
    }));
    b->activate();
    registerButtons(b);
    made.push_back(b);
  }
  Array indexes;
  for (std::size_t i = 0; i < made.size(); ++i) indexes.push_back(i);
  const Value order = Util::shuffleArray(Value(std::move(indexes)));
  for (std::size_t i = 0; i < order.size(); ++i) {
    auto& b = made[static_cast<std::size_t>(order[i].asNumber())];
    // The grid fills row by row. Place 7 is column 7 % 5 = 2 and row 1, giving x = 252.5 + 2 * 430
    // = 1112.5 and y = 839 + 160 = 999.
    b->setPosition(AT.poolFirstX + AT.poolPitchX * static_cast<double>(i % AT.poolColumns),
                   AT.poolFirstY + AT.poolPitchY * std::floor(static_cast<double>(i) / static_cast<double>(AT.poolColumns)));
    poolSprite_->addChild(b);
    choiceButtons_.push_back(b);
  }
}

// Writes a text into a blank, shrunk and centred. An undefined choice leaves the stored one as it
// is, so a caller that empties a blank must also reset the property itself, as pushUndo and
// pushClear do. An index past the last blank is ignored.
void SceneWordSortsAndFillInTheBlanks::blanksSetting(std::size_t index, const std::string& text, const Value& choice) {
  if (index >= blankButtons_.size()) return;
  auto& b = *blankButtons_[index];
  auto field = std::dynamic_pointer_cast<platform::TextField>(b.property()["textField"].ref());
  if (!field) return;
  // Back to full size first, so the fit of the new word does not start from the scale of the
  // previous one.
  field->setScale(1);
  field->setText(text);
  if (!choice.isUndefined()) b.property().set("choice", choice);
  const double w = b.property()["width"].toNumber(), h = b.property()["height"].toNumber();
  // In a box of 260 by 120, a word measuring 504 by 60 gives (260 - 8) / 504 = 0.5 and 120 / 60 =
  // 2, so it is scaled by 0.5 and set at x = (260 - 252) / 2 = 4.
  const double scale = text.empty() ? 1 : getScale((w - AT.wordTextMargin) / std::max(1.0, field->width()), h / std::max(1.0, field->height()));
  field->setScale(scale);
  field->setPosition((w - field->width() * scale) / 2, (h - field->height() * scale) / 2);
}

// Opens the question for answers. The question and continuation are stored because OK and the
// countdown fire later and both need them for performCorrect.
void SceneWordSortsAndFillInTheBlanks::performQuestion(Value& question, double timeLimit, Continuation next) {
  currentQuestion_ = question;
  currentNext_ = next;
  judged_ = false;
  if (lessonTimer_) {
    pauseManager->remove(lessonTimer_);
    lessonTimer_->dispose();
  }
  lessonTimer_ = std::make_shared<LessonTimer>(timeLimit, guard([this](std::int32_t left) {
    if (auto* h = bar()) h->setTime(left);
    // Time running out judges whatever has been placed so far, through the same path as OK.
    if (left == 0) performCorrect(currentQuestion_, currentNext_);
  }));
  pauseManager->add(lessonTimer_);
  lessonTimer_->start();
  if (auto* h = bar()) {
    h->setTimeMax(timeLimit);
    h->showTimer(false);
    h->setGlittering(true);
  }
  pushed_.clear();
  const Value sound = std::as_const(question)["placeHolder"]["soundFile"];
  reminder_.start([sound] { speak(sound, {}); });
  activateButtons();
  // Done after activateButtons, so these three begin switched off whatever that call turned on.
  // They come on as words are pushed.
  okButton_->deactivate();
  undoButton_->deactivate();
  clearButton_->deactivate();
}

// Puts the word into the next free blank, whose index is the number of words pushed before it.
// Repeated pushes of one word and pushes after the mark are dropped.
void SceneWordSortsAndFillInTheBlanks::pushWord(const std::shared_ptr<ActivatableButtonWithProperty>& word) {
  if (judged_ || std::find(pushed_.begin(), pushed_.end(), word) != pushed_.end()) return;
  word->deactivate();
  pushed_.push_back(word);
  undoButton_->activate();
  clearButton_->activate();
  const Value choice = word->property()["choice"];
  const std::size_t index = pushed_.size() - 1;
  if (index < blankButtons_.size()) blanksSetting(index, choice["choice"]["text"].asString(), choice);
  // With the last blank filled, OK opens and the whole pool closes, so no surplus word can be
  // pushed. Undo or clear reopens it.
  if (pushed_.size() >= blankButtons_.size()) {
    okButton_->activate();
    setWordsActive(false);
  }
  if (!soundName(choice["choice"]["soundFile"]).empty()) speak(choice["choice"]["soundFile"], {});
}

// Takes back the last word only. From three filled blanks, pushed_ shrinks to 2, blank 2 is
// emptied, and the words not held in blanks 0 and 1 become pushable again.
void SceneWordSortsAndFillInTheBlanks::pushUndo() {
  if (!pushed_.empty()) {
    pushed_.back()->activate();
    pushed_.pop_back();
  }
  if (pushed_.empty()) {
    setWordsActive(true);
    undoButton_->deactivate();
    clearButton_->deactivate();
  }
  // After the pop, the size of pushed_ is the index of the blank just vacated. Its choice has to
  // be reset before the loop below, which reads the blanks to decide which words are still in use.
  if (pushed_.size() < blankButtons_.size()) {
    blanksSetting(pushed_.size(), "");
    blankButtons_[pushed_.size()]->property().set("choice", Value());
  }
  // Reactivating the popped word alone is not enough: when the blanks were full, pushWord had
  // switched off the unused words too.
  for (auto& b : choiceButtons_) {
    const Value& no = b->property()["choice"]["choiceNo"];
    bool held = false;
    for (auto& blank : blankButtons_)
      if (!blank->property()["choice"].isNullish() && blank->property()["choice"]["choiceNo"].toNumber() == no.toNumber())
        held = true;
    if (!held) b->activate();
  }
  okButton_->deactivate();
}

// Returns to the state at the start of the question: empty blanks, an open pool and all three
// buttons off. The countdown is not touched.
void SceneWordSortsAndFillInTheBlanks::pushClear() {
  undoButton_->deactivate();
  clearButton_->deactivate();
  for (auto& b : pushed_) b->activate();
  pushed_.clear();
  for (std::size_t i = 0; i < blankButtons_.size(); ++i) {
    blanksSetting(i, "");
    blankButtons_[i]->property().set("choice", Value());
  }
  setWordsActive(true);
  okButton_->deactivate();
}

// Stops the countdown and input, marks the answer, records it, and after the mark shows and speaks
// the correct sentence before calling next.
void SceneWordSortsAndFillInTheBlanks::performCorrect(const Value& question, Continuation next) {
  // A judgement asked for while a pause holds the countdown is ignored; one per question.
  if (pausedNow_ || judged_) return;
  judged_ = true;
  reminder_.finish();
  if (lessonTimer_) {
    pauseManager->remove(lessonTimer_);
    lessonTimer_->dispose();
    lessonTimer_.reset();
  }
  deactivateButtons();
  okButton_->deactivate();
  undoButton_->deactivate();
  clearButton_->deactivate();
  const Value& answer = question["answer"];
  // The size tests come first and also keep pushed_[i] in range below. If time runs out with one
  // word placed and two expected, the answer is wrong without any comparison.
  bool correct = pushed_.size() >= blankButtons_.size() && pushed_.size() >= answer.size();
  for (std::size_t i = 0; correct && i < answer.size(); ++i)
    if (pushed_[i]->property()["choice"]["choiceNo"].toNumber() != answer[i].toNumber()) correct = false;
  // Collects the correct words in answer order, so texts[i] belongs to blank i. For an answer of
  // 3, 1 the text of choice 3 comes first. The break takes one text per answer entry.
  std::vector<std::string> texts;
  for (const Value& a : answer.arr())
    for (const Value& c : question["choices"].arr())
      if (c["choiceNo"].toNumber() == a.toNumber()) {
        texts.push_back(c["choice"]["text"].asString());
        break;
      }
  if (auto* h = bar()) {
    h->setGlittering(false);
    h->addProgress(1);
  }
  auto effect = std::make_shared<AnswerEffect>(juggler, correct);
  // Pausing stays off from the mark until goOn turns it on again, just before the next step.
  setIsPausable(false);
  LessonSe se([](const std::string& name) { SoundManager::play(name); });
  if (correct) se.lessonCorrectAnswer();
  else se.lessonWrongAnswer();
  if (player_) player_->addResult(correct ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT);
  const Value sound = question["question"]["soundFile"];
  // The sentence is completed only once the mark is dismissed. It stays on screen for the length
  // of its speech, or for AFTER_MARK_WAIT when there is none.
  effect->setOnDismissed(guard([this, texts, sound, next] {
    for (std::size_t i = 0; i < texts.size(); ++i) blanksSetting(i, texts[i]);
    auto goOn = guard([this, next] {
      partsNo_->setText("");
      partsText_->setText("");
      setIsPausable(true);
      next();
    });
    if (!soundName(sound).empty()) speak(sound, [goOn](bool) { goOn(); });
    else juggler->delayedCall(goOn, AFTER_MARK_WAIT);
  }));
  effect->start();
}

// The blanks are also in allQuestionButtons_ and the pushed words in choiceButtons_, so each
// button is removed through one list, while pushed_ and blankButtons_ are merely emptied.
void SceneWordSortsAndFillInTheBlanks::cleanQuestionAndChoices() {
  pushed_.clear();
  for (auto& list : {&allQuestionButtons_, &choiceButtons_}) {
    for (auto& b : *list) b->removeFromParent(true);
    list->clear();
  }
  blankButtons_.clear();
  if (translatedText_) {
    translatedText_->removeFromParent(true);
    translatedText_.reset();
  }
}

void SceneWordSortsAndFillInTheBlanks::cleanup() {
  partsNo_->setText("");
  partsText_->setText("");
  cleanQuestionAndChoices();
  lessonArea_->setVisible(false);
}

// Shared by the finish and the review. Both other screens are sent left, since the finish comes
// from the lesson area and the review from the rehearsal screen. The board is put back at the
// right edge first, so it slides in each time.
void SceneWordSortsAndFillInTheBlanks::startResultBoard(std::function<void()> onComplete) {
  tween(rehearsalScreen_, SLIDE_TIME, {.x = -2208});
  tween(lessonArea_, SLIDE_TIME, {.x = -2208});
  resultBoard_->setVisible(true);
  resultBoard_->setX(ApplicationView::kLogicalWidth);
  tween(resultBoard_, SLIDE_TIME, {.x = 0}, std::move(onComplete));
}

// Builds one row of the board. The speech is set only if the sound is a string, and the popup is
// an undefined value if the question has no commentary.
ResultBoard::RowLine SceneWordSortsAndFillInTheBlanks::resultBoardCallback(const Value& question, const std::string&) {
  ResultBoard::RowLine line;
  line.text = ResultBoard::rowText(question["question"]["enText"].asString(), true);
  if (question["question"].has("soundFile") && question["question"]["soundFile"].isString())
    line.speech = question["question"]["soundFile"].asString();
  line.popup = question.has("commentary") ? question["commentary"] : Value();
  return line;
}

// Clears the lesson, fills the board and slides it in. The record is posted only when the slide
// has ended, and pausing is off meanwhile.
void SceneWordSortsAndFillInTheBlanks::performFinish() {
  cleanup();
  reminder_.finish();
  if (auto* h = bar()) {
    h->showTitle(title(), "center", false);
    h->hideTimer(false);
  }
  resultBoard_->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  const std::uint32_t mode = ScenesPreference::getSelectModeId();
  resultBoard_->onRetryButtonPushed = guard(UIFactory::tapped([this] {
    lessonfinished_ = false;
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  resultBoard_->onQuitButtonPushed = guard(UIFactory::tapped([this, mode] {
    gotoDoor(Value{{"endLesson", true}, {"modeId", static_cast<double>(mode)}});
  }));
  setIsPausable(false);
  startResultBoard(guard([this] {
    post();
  }));
}

// Posts the result for modes 1 and 2; another mode gets the error dialog and nothing is sent. Only
// mode 1 asks for a contract target, mode 2 passes an empty one.
void SceneWordSortsAndFillInTheBlanks::post() {
  const std::uint32_t mode = ScenesPreference::getSelectModeId();
  if (mode != 1 && mode != 2) {
    GlobalErrorHandler::commonErrorDialog(MODE_ERROR_CODE);
    return;
  }
  const auto contract = mode == 1 ? LessonRecordPost::contractTarget() : LessonRecordPost::Target{};
  const auto target = LessonRecordPost::targetFor(mode, sceneParameter, contract);
  LessonRecordPost::post(mode, target, number(sceneParameter["lessonKind"]),
                         player_ ? player_->getResultAsLessonInfo() : LessonInfo{},
                         guard([this](LessonRecordPost::Outcome outcome) {
                           // The score and the finished flag depend on a successful post, but the
                           // board becomes usable after every outcome, so a failed post does not
                           // trap the learner.
                           if (outcome == LessonRecordPost::Outcome::Posted) {
                             resultBoard_->showScore(player_ ? player_->getTotalClearedRate() : 0);
                             lessonfinished_ = true;
                           }
                           resultBoard_->activate();
                           activateButtons();
                           // Pausing is allowed again once the post has answered, whatever it said.
                           setIsPausable(true);
                         }));
}

// Shows the questions on the result board without playing them and without posting anything. Going
// back restarts the scene through retryScene.
void SceneWordSortsAndFillInTheBlanks::startReview() {
  if (auto* h = bar()) h->hideTitle(false);
  Array questions = player_ ? player_->lessonData().questionsForReview() : Array{};
  // Sorts by part number, and the stable sort keeps the questions of one part in their given
  // order: parts 2, 1, 2 become 1, 2, 2 with the two questions of part 2 not swapped.
  std::stable_sort(questions.begin(), questions.end(),
                   [](const Value& a, const Value& b) { return a["partNo"].toNumber() < b["partNo"].toNumber(); });
  resultBoard_->setContents(player_ ? player_->getResultForRehearsalBoardContent(questions) : Array{});
  resultBoard_->showBackToRehearsalBtn();
  resultBoard_->onBackToRehearsalPushed = guard(UIFactory::tapped([this] {
    lessonfinished_ = false;
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  setIsPausable(false);
  startResultBoard(guard([this] {
    resultBoard_->activate();
    activateButtons();
  }));
  if (auto* h = bar()) h->showTitle(title(), "center", true);
}

void SceneWordSortsAndFillInTheBlanks::onEnterFrame(double seconds) {
  LessonScene::onEnterFrame(seconds);
  reminder_.observe();
}

// The flag is set before anything else, so a judgement requested while the pause is being carried
// out is already refused by performCorrect.
void SceneWordSortsAndFillInTheBlanks::pauseScene(Event& e) {
  pausedNow_ = true;
  LessonScene::pauseScene(e);
  reminder_.pause();
  if (lessonTimer_) lessonTimer_->stop();
}

void SceneWordSortsAndFillInTheBlanks::resumePausedScene(Event& e) {
  pausedNow_ = false;
  reminder_.resume();
  reminder_.resetTime();
  LessonScene::resumePausedScene(e);
  // There is no timer between questions, hence the test. The countdown goes on only after the base
  // class has resumed.
  if (lessonTimer_) lessonTimer_->start();
}

// Stops what could still call back into the scene, then gives up the player taken with hold. The
// timer leaves pauseManager before it is disposed, as everywhere else in this class.
void SceneWordSortsAndFillInTheBlanks::didExitScene(Event& e) {
  reminder_.finish();
  if (lessonTimer_) {
    pauseManager->remove(lessonTimer_);
    lessonTimer_->dispose();
    lessonTimer_.reset();
  }
  release(player_);
  closeVisit();
  LessonScene::didExitScene(e);
}

void SceneWordSortsAndFillInTheBlanks::destroyScene(Event& e) {
  // Tested because the screen does not exist if createScene never ran.
  if (rehearsalScreen_) rehearsalScreen_->dispose();
  LessonScene::destroyScene(e);
}

}  // namespace lexoria
