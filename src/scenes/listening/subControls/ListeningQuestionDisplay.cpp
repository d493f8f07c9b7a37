/*
 * Shows one question with its choice cells, collects the user's selection and later reveals the
 * correct answer. performQuestion() arms the OK button, clears the old question and lets show()
 * lay out the new one; when the last cell has slid in, allCellsArrived() reports the start and
 * queues the speech. Each of the three selection modes wires its own listeners and returns a
 * closure, kept in _showAnswer, which performAnswer() runs to walk through the solution.
 * generation_ changes with each show, clear and dispose, so tweens, timers and speech callbacks of
 * an earlier question drop out.
 */
#include "scenes/listening/subControls/ListeningQuestionDisplay.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/flow/MultiCondition.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/data/Error.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/textures/Texture.h"
#include "platform/uikit/TiledImage.h"
#include "scenes/listening/subControls/PanelPlan.h"

namespace lexoria {

using namespace platform;

namespace {

// Hidden from the start; the layout functions show the buttons a question needs and clear() hides
// them again.
ActivatableButtonPtr imageButton(const char* texture) {
  auto b = make<ActivatableButton>(AssetLookup::getTexture(texture));
  b->setVisible(false);
  return b;
}

// Where the display's parts stand: the question line and its repeat button (the area pivoted on
// its middle); the button column right of text choices, or the button band under picture and
// sound choices.
constexpr struct {
  Box questionText{1990, 60};
  Placement questionTextJp{64, 4}, questionTextEn{64, 10};
  Placement repeat{2049, -4};
  double questionAreaPivotY = 62;
  Placement columnBackground{1788, 120};
  Box columnBackgroundBox{419, 529};
  double columnX = 1831, columnOkY = 316, columnSortOkY = 480, columnBackY = 151, columnResetY = 316;
  Placement bandBackground{0, 459};
  Box bandBackgroundBox{2208, 191};
  Placement bandOk{1819, 484}, bandBack{50, 484}, bandReset{424, 484};
  Box choiceText{1630, 120};
} AT;

}  // namespace

// The values are positional, so their order has to follow the declaration of Setting. Some depend
// on others: 885.5 and 66 are half of 1771 and 132, and must change along with them.
const ListeningQuestionDisplay::Setting& ListeningQuestionDisplay::TEXT_SETTING() {
  static const Setting s{1771, 132, 1751, 112, 1751, 112, 885.5, 66, 17,       120,  0,          10,
                         132,  0,   100, 112, 66,   "left", "center", 63, 67, 0xFFFB7765, 0xFFFF9696};
  return s;
}

const ListeningQuestionDisplay::Setting& ListeningQuestionDisplay::IMAGE_SETTING() {
  static const Setting s{414, 331, 394,   311, 394,      311,      207, 165.5, 53,         117,       2106, 10,
                         0,   200, 0,     207, 165.5,    "center", "center", 358, 56, 0xFFFB7765, 0xFFFF9696};
  return s;
}

std::shared_ptr<ListeningQuestionDisplay> ListeningQuestionDisplay::create(JugglerPtr scheduler,
                                                                           std::uint32_t panelColor,
                                                                           const std::string& tileTexture) {
  auto d = make<ListeningQuestionDisplay>(std::move(scheduler), panelColor, tileTexture);
  d->init();
  return d;
}

// The panel colour gets an opaque alpha byte, so 0x123456 becomes 0xFF123456, for use in cell
// textures. textSetting_ is a copy of the shared text setting, so this display can narrow its own
// cells without touching the others.
ListeningQuestionDisplay::ListeningQuestionDisplay(JugglerPtr scheduler, std::uint32_t panelColor,
                                                   std::string tileTexture)
    : juggler_(std::move(scheduler)),
      bgColorARGB_(0xFF000000u | panelColor),
      tileTexture_(std::move(tileTexture)),
      textSetting_(TEXT_SETTING()) {}

ListeningQuestionDisplay::~ListeningQuestionDisplay() = default;

// Sizes are cut to whole pixels. A textureMaker_, when set, replaces the normal texture creation,
// and its errors reach createAnswerButton() in the same way.
TexturePtr ListeningQuestionDisplay::solid(double width, double height, std::uint32_t argb) {
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  return textureMaker_ ? textureMaker_(w, h, argb) : Texture::fromColor(w, h, argb);
}

void ListeningQuestionDisplay::init() {
  const double viewWidth = 2208;
  questionArea = make<Sprite>();
  textQuestionJp = UIFactory::label("", {.size = 43, .vAlign = "center", .touchable = true}, AT.questionText, Fit::Clip);
  place(*textQuestionJp, AT.questionTextJp);
  textQuestionJp->setVisible(false);
  textQuestionEn = UIFactory::label("", {.style = &TypeWriter::STYLE_ENGLISH, .vAlign = "center", .touchable = true},
                                    AT.questionText, Fit::Clip);
  place(*textQuestionEn, AT.questionTextEn);
  textQuestionEn->setVisible(false);
  buttonRepeat = imageButton("btn_repeat");
  place(*buttonRepeat, AT.repeat);
  buttonRepeat->setListener(panelplan::listener(guard([this] {
    buttonRepeatPushed();
  })));
  for (const auto& o : std::vector<DisplayObjectPtr>{textQuestionJp, textQuestionEn, buttonRepeat})
    questionArea->addChild(o);
  // The pivot equals the y of 62 given to the area in the plan, so at full scale the children
  // stand at their own coordinates while the folding runs about that line.
  questionArea->setPivotY(AT.questionAreaPivotY);

  choicesArea = make<Sprite>();
  auto tile = make<TiledImage>(AssetLookup::getTexture(tileTexture_));
  tile->setVisible(false);
  tiledBackground = tile;
  choicesSprite = make<Sprite>();
  buttonOK = imageButton("btn_ok");
  buttonReset = imageButton("btn_reset");
  buttonBack = imageButton("btn_back_once");
  // Children are drawn in the order they are added, so the tiled background has to come first to
  // lie under the cells and buttons.
  for (const auto& o : std::vector<DisplayObjectPtr>{tiledBackground, choicesSprite, buttonOK, buttonReset, buttonBack})
    choicesArea->addChild(o);
  // One transparent texture serves as the empty mark of all cells in an ordering question. It is
  // made here rather than looked up as an asset, and dispose() releases it.
  textureMarkOrderEmpty_ = Texture::fromColor(63, 63, 0x00000000);

  using panelplan::entry;
  using panelplan::Motion;
  using panelplan::state;
  // The quad gets the low 24 bits of the colour, without the alpha byte added in the constructor.
  Value plan = Value::array(
      {Value::object({{"width", viewWidth}, {"height", PANEL_HEIGHT}, {"color", static_cast<double>(bgColorARGB_ & 0xFFFFFF)}}),
       entry("questionArea", questionArea, state({{"x", 0}, {"y", 62}, {"scaleY", 0}}),
             Motion{state({{"scaleY", 1}}), timeToTransition, state({{"scaleY", 0}})}, true),
       entry("choicesArea", choicesArea, state({{"x", 0}, {"y", 0}, {"alpha", 0}}),
             Motion{state({{"alpha", 1}}), timeToTransition, state({{"alpha", 0}})}, true)});
  carpenter_ = std::make_unique<StageCarpenter>(plan);
  carpenter_->create(std::static_pointer_cast<DisplayObjectContainer>(self()));
  carpenter_->start();
  setTouchable(true);
}

void ListeningQuestionDisplay::dispose() {
  ++generation_;
  // The stored closure is dropped together with the question, so a later performAnswer() goes
  // straight to its callback.
  _showAnswer = nullptr;
  carpenter_.reset();
  if (textureMarkOrderEmpty_) textureMarkOrderEmpty_->dispose();
  Sprite::dispose();
}

// Gives the left edge of a cell in a row. For a total of 2106, cells 414 wide and a margin of 10:
// four cells leave 450, a gap of 90, and cell 1 stands at 594. Five leave 36, whose gap of 6 is
// too small, so the outer cells touch the ends and cell 1 stands at 423. Six do not fit and
// overlap in steps of 351.
double ListeningQuestionDisplay::distribute(std::size_t index, std::size_t number, double widthTotal, double widthEach,
                                            double minMargin) {
  // A total of 0 means there is no horizontal spreading, and the cells are then told apart by
  // their vertical step alone.
  if (widthTotal == 0 || number == 0) return 0;
  const double i = static_cast<double>(index), n = static_cast<double>(number);
  const double spare = widthTotal - widthEach * n;
  if (spare > 0) {
    const double gap = spare / (n + 1);
    if (gap >= minMargin) return (widthEach + gap) * i + gap;
    // A single cell is centred here, because the next line would divide by n - 1 = 0.
    if (number < 2) return spare / 2;
    return (widthEach + spare / (n - 1)) * i;
  }
  return i * widthTotal / n;
}

void ListeningQuestionDisplay::performQuestion(std::int32_t, const std::optional<std::string>& enText,
                                               const std::optional<std::string>& jpText,
                                               const std::optional<std::string>& speechForPart,
                                               const std::optional<std::string>& soundFile, bool isMultiSelection,
                                               bool isSortQuestion, const LessonChoices& choices, const Answer& correctAnswer,
                                               std::function<void()> onStarted, AnsweredCallback onAnswered) {
  answered_ = false;
  // The listener reads answer_ at the moment of the press, so it passes on the latest selection,
  // or an empty answer if there is none. answered_ is set before the callback so that a late
  // arrival of the cells no longer reports a start.
  buttonOK->setListener(panelplan::listener(guard([this, onAnswered] {
    answered_ = true;
    if (onAnswered) onAnswered(answer_.value_or(Answer{}));
  })));
  // Everything is captured by value, since show() may have to wait for the old question to fade
  // out.
  clear(guard([this, enText, jpText, speechForPart, soundFile, isMultiSelection, isSortQuestion, choices, correctAnswer, onStarted = std::move(onStarted)]() mutable {
    show(enText, jpText, speechForPart, soundFile, isMultiSelection, isSortQuestion, choices, correctAnswer,
              std::move(onStarted));
  }));
}

void ListeningQuestionDisplay::show(const std::optional<std::string>& enText, const std::optional<std::string>& jpText,
                                    const std::optional<std::string>& speechForPart,
                                    const std::optional<std::string>& soundFile, bool isMultiSelection,
                                    bool isSortQuestion, const LessonChoices& choices, const Answer& correctAnswer,
                                    std::function<void()> onStarted) {
  // Raised before the cells are made, because each cell's tween captures this number.
  ++generation_;
  soundForReplayButton_ = soundFile ? std::optional<std::string>(SoundManager::soundNameFromPath(*soundFile))
                                    : std::nullopt;
  speechForPart_ = speechForPart ? std::optional<std::string>(SoundManager::soundNameFromPath(*speechForPart))
                                 : std::nullopt;
  SoundManager::play("questions_b");
  somethingDisplayed_ = true;
  layoutQuestion(enText, jpText, soundFile.has_value());
  answer_.reset();
  // The start callback and the arrival counter must be ready before the layout calls below, which
  // launch the tweens that use them.
  onStarted_ = std::move(onStarted);
  arrived_ = 0;
  // The first choice decides the layout for the whole question: a button column beside text
  // choices, or a band below pictures and sounds.
  const bool texts = !choices.empty() && !choices.front().text.empty();
  if (texts) layoutForTexts(isSortQuestion && !isMultiSelection);
  else layoutForImagesAndSounds(isSortQuestion && !isMultiSelection);
  // Multiple selection takes precedence when both flags are set, which is why the layout calls
  // above also show Back and Reset only for a sort question without it.
  if (isMultiSelection) _showAnswer = layoutAnswersChooseMulti(choices, correctAnswer);
  else if (isSortQuestion) _showAnswer = layoutAnswersChooseOrder(choices, correctAnswer);
  else _showAnswer = layoutAnswersChooseSingle(choices, correctAnswer);
  carpenter_->startById("questionArea");
  carpenter_->startById("choicesArea");
  // Without choices there is no tween to finish, so the start is reported from here.
  if (cellData_.empty()) allCellsArrived();
}

void ListeningQuestionDisplay::layoutQuestion(const std::optional<std::string>& enText,
                                              const std::optional<std::string>& jpText, bool hasSound) {
  if (enText) {
    textQuestionEn->setText(*enText);
    textQuestionEn->setVisible(true);
  }
  if (jpText) {
    textQuestionJp->setText(*jpText);
    textQuestionJp->setVisible(true);
  }
  if (hasSound) {
    // Shown but inactive until the cells have arrived and allCellsArrived() queues the sound.
    buttonRepeat->deactivate();
    buttonRepeat->setVisible(true);
  }
}

void ListeningQuestionDisplay::layoutForTexts(bool isSort) {
  place(*tiledBackground, AT.columnBackground);
  tiledBackground->setWidth(AT.columnBackgroundBox.width);
  tiledBackground->setHeight(AT.columnBackgroundBox.height);
  tiledBackground->setVisible(true);
  // In a sort question Reset takes the place at 316, so OK moves down to 480.
  buttonOK->setPosition(AT.columnX, isSort ? AT.columnSortOkY : AT.columnOkY);
  buttonOK->setVisible(true);
  buttonOK->deactivate();
  if (isSort) {
    buttonBack->setPosition(AT.columnX, AT.columnBackY);
    buttonReset->setPosition(AT.columnX, AT.columnResetY);
  }
  buttonBack->setVisible(isSort);
  buttonReset->setVisible(isSort);
}

void ListeningQuestionDisplay::layoutForImagesAndSounds(bool isSort) {
  place(*tiledBackground, AT.bandBackground);
  tiledBackground->setWidth(AT.bandBackgroundBox.width);
  tiledBackground->setHeight(AT.bandBackgroundBox.height);
  tiledBackground->setVisible(true);
  place(*buttonOK, AT.bandOk);
  buttonOK->setVisible(true);
  buttonOK->deactivate();
  if (isSort) {
    place(*buttonBack, AT.bandBack);
    place(*buttonReset, AT.bandReset);
  }
  buttonBack->setVisible(isSort);
  buttonReset->setVisible(isSort);
}

// cells_ holds the buttons of cellData_ in the same order. selection_ is remembered for reveal(),
// which treats ordered questions differently.
void ListeningQuestionDisplay::createCells(const LessonChoices& choices, Selection selection) {
  cells_.clear();
  cellData_.clear();
  ordered_.clear();
  selection_ = selection;
  const std::size_t n = choices.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto c = createAnswerButton(i, n, choices[i], selection);
    cellData_.push_back(c);
    cells_.push_back(c->button);
  }
}

std::shared_ptr<ListeningQuestionDisplay::Cell> ListeningQuestionDisplay::createAnswerButton(std::size_t index,
                                                                                             std::size_t number,
                                                                                             const LessonChoice& choice,
                                                                                             Selection selection) {
  auto cell = std::make_shared<Cell>();
  const auto text = givenText(choice.text);
  const auto imageFile = givenText(choice.media.imageFile);
  const auto soundFile = givenText(choice.media.soundFile);
  cell->choiceNo = choice.choiceNo;
  if (soundFile) cell->soundName = SoundManager::soundNameFromPath(*soundFile);
  // Text wins over a picture, and a picture over a sound. A text or picture choice that also has a
  // sound file keeps its soundName and is still heard when tapped, but it gets no audio icon.
  cell->kind = text ? Kind::Text : imageFile ? Kind::Picture : Kind::Sound;
  cell->selection = selection;

  Setting imageSetting = IMAGE_SETTING();
  // For text this points at the display's own setting, not at a copy, so the narrower sizes set in
  // the handler below already apply to the retry and to the later cells.
  Setting* st = text ? &textSetting_ : &imageSetting;
  TexturePtr off;
  try {
    off = solid(st->width, st->height, bgColorARGB_);
  } catch (const Error&) {
    // Picture and sound cells have no narrower variant to fall back on, so their error goes on to
    // the caller.
    if (!text) throw;
    // A device that refuses a texture this wide gets narrower text cells from now on.
    textSetting_.width = 1690;
    // The new values belong together: 1690 less a border of 10 on each side is 1670, and 845 is
    // half of 1690.
    textSetting_.contentOffWidth = textSetting_.contentOnWidth = 1670;
    textSetting_.centerX = 845;
    off = solid(st->width, st->height, bgColorARGB_);
  }
  auto on = solid(st->width, st->height, st->borderColorOn);
  auto pressed = solid(st->width, st->height, st->borderColorPressed);
  auto button = make<ActivatableToggleButton>(off, on, "", nullptr, pressed);
  button->setScaleWhenDown(1);
  button->disposeTexture();
  cell->button = button;

  // The quad covers the button except for a rim, where the on and pressed colours show. For the
  // narrowed text cell it starts at 845 - 835 = 10. It takes no touches, so they reach the button
  // beneath.
  auto contentBg = make<Quad>(st->contentOffWidth, st->contentOffHeight, imageFile ? 0xFFFFFFu : 0xFFFCE8u);
  contentBg->setPosition(st->centerX - st->contentOffWidth / 2, st->centerY - st->contentOffHeight / 2);
  contentBg->setTouchable(false);
  button->addChild(contentBg);

  DisplayObjectPtr content;
  if (text) {
    auto field = UIFactory::label(
        *text,
        {.style = &(TypeWriter::isIncludeJapanese(*text) ? TypeWriter::STYLE_BASE : TypeWriter::STYLE_ENGLISH),
         .vAlign = "center",
         .touchable = true},
        AT.choiceText, Fit::Shrink);
    content = field;
  } else if (imageFile) {
    auto picture = AssetLookup::getImage(SoundManager::soundNameFromPath(*imageFile));
    const double w = picture->width(), h = picture->height();
    // The smaller ratio fits the whole picture into the content box; a picture reporting no size
    // is left unscaled to avoid dividing by zero.
    if (w > 0 && h > 0) picture->setScale(std::min(st->contentOffWidth / w, st->contentOffHeight / h));
    content = picture;
  } else {
    cell->audio = AssetLookup::getImage("image_audio_off");
    content = cell->audio;
  }
  Util::setPivot(*content, Value(st->contentPivotX), Value(st->contentPivotY));
  content->setPosition(st->contentX, st->contentY);
  content->setTouchable(false);
  button->addChild(content);

  // Ordered cells begin with the transparent mark, because a number appears only once the cell has
  // been chosen.
  TexturePtr markOff = selection == Selection::Order ? textureMarkOrderEmpty_
                       : selection == Selection::Multi ? AssetLookup::getTexture("mark_check_off")
                                                       : AssetLookup::getTexture("mark_radio_off");
  cell->mark = make<Image>(markOff);
  Util::setPivot(*cell->mark, Value("center"), Value("center"));
  cell->mark->setPosition(st->markX, st->markY);
  cell->mark->setTouchable(false);
  button->addChild(cell->mark);
  button->properties() = Value::object({{"choiceNo", cell->choiceNo}});
  if (cell->soundName) button->properties().set("soundName", *cell->soundName);

  const double x = st->offsetX + distribute(index, number, st->layoutWidth, st->width, st->minMargin);
  const double y = st->offsetY + static_cast<double>(index) * st->spanY;
  // The cell starts transparent and displaced by the transition offset, then slides and fades to
  // its final x and y.
  button->setPosition(x + st->transitionFromX, y + st->transitionFromY);
  button->setAlpha(0);
  choicesSprite->addChild(button);
  // The cell can be tapped while it is still sliding in, so a question may be answered before all
  // cells have arrived.
  button->activate();

  auto tween = make<Tween>(button, timeToTransition, "easeOut");
  tween->moveTo(x, y);
  tween->fadeTo(1);
  // The cells follow each other at 0.1 s: the first starts at once, the fourth after 0.3 s.
  tween->setDelay(0.1 * static_cast<double>(index));
  const std::uint64_t generation = generation_;
  tween->setOnComplete(guard([this, generation] {
    if (generation_ != generation) return;
    // cellData_ is complete by the time the scheduler advances the tweens, so its size is the
    // number of arrivals to wait for.
    if (++arrived_ == cellData_.size()) allCellsArrived();
  }));
  if (juggler_) juggler_->add(tween);
  return cell;
}

void ListeningQuestionDisplay::allCellsArrived() {
  // Skipped if OK was pressed before the last cell arrived. The callback is moved out and the
  // member emptied before the call, so it runs once and may itself set up something new.
  if (!answered_ && onStarted_) {
    auto started = std::move(onStarted_);
    onStarted_ = nullptr;
    started();
  }
  SoundManager::SpeechSequence sequence;
  // The part's speech comes before the question's own sound, each after the same delay. Either may
  // be missing, and with neither nothing is played.
  if (speechForPart_) sequence.push_back({DELAY_BEFORE_SPEECH, *speechForPart_, {}, {}});
  if (soundForReplayButton_) {
    sequence.push_back({DELAY_BEFORE_SPEECH, *soundForReplayButton_, {}, {}});
    buttonRepeat->activate();
  }
  if (!sequence.empty()) SoundManager::playSpeechSequence(std::move(sequence));
}

// ---- cell looks -------------------------------------------------------------------------

void ListeningQuestionDisplay::setOn(Cell& c) {
  if (c.selection == Selection::Multi) c.mark->setTexture(AssetLookup::getTexture("mark_check_on"));
  else if (c.selection == Selection::Single) c.mark->setTexture(AssetLookup::getTexture("mark_radio_on"));
  if (c.kind == Kind::Sound && c.audio) c.audio->setTexture(AssetLookup::getTexture("image_audio_on"));
}

// n counts from 1, so the first cell chosen gets the texture "mark_order_1".
void ListeningQuestionDisplay::setOrder(Cell& c, std::size_t n) {
  c.mark->setTexture(AssetLookup::getTexture("mark_order_" + std::to_string(n)));
  if (c.kind == Kind::Sound && c.audio) c.audio->setTexture(AssetLookup::getTexture("image_audio_on"));
}

void ListeningQuestionDisplay::setOff(Cell& c) {
  if (c.selection == Selection::Multi) c.mark->setTexture(AssetLookup::getTexture("mark_check_off"));
  else if (c.selection == Selection::Single) c.mark->setTexture(AssetLookup::getTexture("mark_radio_off"));
  else c.mark->setTexture(textureMarkOrderEmpty_);
  if (c.kind == Kind::Sound && c.audio) c.audio->setTexture(AssetLookup::getTexture("image_audio_off"));
}

// A cell without a sound reports its end immediately, which keeps a chain of callbacks going. The
// flag passed by the speech player is ignored: however it ended, the chain continues.
void ListeningQuestionDisplay::play(const Cell& c, std::function<void()> onEnd) {
  if (!c.soundName) {
    if (onEnd) onEnd();
    return;
  }
  SoundManager::playSpeech(*c.soundName, [onEnd](bool) {
    if (onEnd) onEnd();
  });
}

// reveal() calls this so that taps cannot alter the marks while the solution is shown.
void ListeningQuestionDisplay::stopTouches() {
  for (const auto& c : cellData_) c->button->deactivate(false);
}

// ---- selections -------------------------------------------------------------------------

std::function<void(std::function<void()>)> ListeningQuestionDisplay::layoutAnswersChooseSingle(const LessonChoices& choices,
                                                                                             const Answer& correct) {
  createCells(choices, Selection::Single);
  for (const auto& cell : cellData_) {
    // The cell owns the button and the button owns its listeners, so a strong pointer here would
    // form a cycle and keep the cell alive.
    std::weak_ptr<Cell> wc = cell;
    // A selected cell cannot be tapped off, so once a choice is made there is always an answer.
    // Tapping it again just replays its sound.
    cell->button->setIgnoreDeselect(true);
    cell->button->setReselectListener(guard([this, wc] {
      auto c = wc.lock();
      if (c) play(*c);
    }));
    cell->button->setChangeListener(guard([this, wc](Event&) {
      auto c = wc.lock();
      if (!c || !c->button->isSelected()) return;
      play(*c);
      setOn(*c);
      for (const auto& other : cellData_) {
        if (other == c || !other->button->isSelected()) continue;
        // Changed without an event, otherwise the other cell's change listener would run in the
        // middle of this one.
        other->button->setSelectedWithIgnoreEvent(false);
        setOff(*other);
      }
      answer_ = Answer{c->choiceNo};
      buttonOK->activate();
    }));
  }
  // Only the first correct number counts. An empty list gives -1; when no cell carries the number,
  // nothing is marked and the speech step ends at once.
  const std::int32_t first = correct.empty() ? -1 : correct.front();
  return guard([this, first](std::function<void()> next) {
    reveal(std::move(next), guard([this, first](std::function<void()> speechDone) {
      std::shared_ptr<Cell> last;
      for (const auto& c : cellData_) {
        if (c->choiceNo != first) continue;
        c->button->setSelectedWithIgnoreEvent(true);
        setOn(*c);
        last = c;
      }
      // If several cells share the number, all of them are marked but only the last is heard.
      if (last) play(*last, speechDone);
      else speechDone();
    }));
  });
}

std::function<void(std::function<void()>)> ListeningQuestionDisplay::layoutAnswersChooseMulti(const LessonChoices& choices,
                                                                                            const Answer& correct) {
  createCells(choices, Selection::Multi);
  for (const auto& cell : cellData_) {
    std::weak_ptr<Cell> wc = cell;
    cell->button->setChangeListener(guard([this, wc](Event&) {
      auto c = wc.lock();
      if (!c) return;
      if (c->button->isSelected()) {
        play(*c);
        setOn(*c);
      } else {
        setOff(*c);
      }
      // The answer is rebuilt from the buttons at each change and sorted by choice number, so
      // tapping 3 and then 1 gives {1, 3}. With nothing selected the answer is withdrawn and OK is
      // switched off.
      Answer a;
      for (const auto& x : cellData_)
        if (x->button->isSelected()) a.push_back(x->choiceNo);
      std::sort(a.begin(), a.end());
      if (a.empty()) {
        answer_.reset();
        buttonOK->deactivate();
      } else {
        answer_ = a;
        buttonOK->activate();
      }
    }));
  }
  return guard([this, correct](std::function<void()> next) {
    reveal(std::move(next), guard([this, correct](std::function<void()> speechDone) {
      // The correct cells are walked in display order, not in the order of the answer. The 0 tells
      // walk() to use the plain on mark instead of a number.
      std::vector<std::pair<std::shared_ptr<Cell>, std::size_t>> steps;
      for (const auto& c : cellData_)
        if (std::find(correct.begin(), correct.end(), c->choiceNo) != correct.end()) steps.emplace_back(c, 0);
      walk(std::move(steps), 0, generation_, std::move(speechDone));
    }));
  });
}

std::function<void(std::function<void()>)> ListeningQuestionDisplay::layoutAnswersChooseOrder(const LessonChoices& choices,
                                                                                            const Answer& correct) {
  createCells(choices, Selection::Order);
  for (const auto& cell : cellData_) {
    std::weak_ptr<Cell> wc = cell;
    cell->button->setIgnoreDeselect(true);  // a tap on an ordered cell does nothing
    cell->button->setChangeListener(guard([this, wc](Event&) {
      auto c = wc.lock();
      if (!c || !c->button->isSelected()) return;
      play(*c);
      // Added before the mark is set, so that the new size is this cell's own number: the first
      // tap gives 1.
      ordered_.push_back(c);
      setOrder(*c, ordered_.size());
      orderChanged();
    }));
  }
  buttonBack->setListener(panelplan::listener(guard([this] {
    if (ordered_.empty()) return;
    // Back takes away the last cell chosen, so the numbers on the remaining cells stay right
    // without being redrawn.
    auto c = ordered_.back();
    ordered_.pop_back();
    c->button->setSelectedWithIgnoreEvent(false);
    setOff(*c);
    orderChanged();
  })));
  buttonReset->setListener(panelplan::listener(guard([this] {
    for (const auto& c : ordered_) {
      c->button->setSelectedWithIgnoreEvent(false);
      setOff(*c);
    }
    ordered_.clear();
    orderChanged();
  })));
  return guard([this, correct](std::function<void()> next) {
    // Both buttons would change marks and selection, so they are switched off before the solution
    // starts.
    buttonBack->deactivate();
    buttonReset->deactivate();
    reveal(std::move(next), guard([this, correct](std::function<void()> speechDone) {
      std::vector<std::pair<std::shared_ptr<Cell>, std::size_t>> steps;
      for (std::size_t k = 0; k < correct.size(); ++k) {
        std::shared_ptr<Cell> match;
        for (const auto& c : cellData_)
          if (c->choiceNo == correct[k]) match = c;
        // A number without a cell still takes up its position, with a null cell that walk() skips.
        // For the order {2, 9, 1} with no choice 9, choice 2 is marked 1 and choice 1 is marked 3.
        steps.emplace_back(match, k + 1);
      }
      walk(std::move(steps), 0, generation_, std::move(speechDone));
    }));
  });
}

// The answer follows every change, even when incomplete, but OK waits for a full order. With three
// of four cells chosen, Back and Reset are active and OK is not. The test of any keeps OK off when
// there are no cells at all.
void ListeningQuestionDisplay::orderChanged() {
  Answer a;
  for (const auto& c : ordered_) a.push_back(c->choiceNo);
  answer_ = a;
  const bool any = !ordered_.empty();
  any ? buttonBack->activate() : buttonBack->deactivate();
  any ? buttonReset->activate() : buttonReset->deactivate();
  ordered_.size() == cellData_.size() && any ? buttonOK->activate() : buttonOK->deactivate();
}

// ---- reveal -----------------------------------------------------------------------------

void ListeningQuestionDisplay::reveal(std::function<void()> next,
                                      std::function<void(std::function<void()>)> highlight) {
  // Wipes the user's own selection first, so that the marks shown afterwards are those of the
  // solution alone. The change listeners are bypassed, which is why ordered_ and answer_ are reset
  // by hand.
  buttonOK->deactivate();
  if (selection_ != Selection::Order) buttonRepeat->deactivate();  // ordered selection keeps the repeat button's state
  for (const auto& c : cellData_) {
    if (!c->button->isSelected()) continue;
    c->button->setSelectedWithIgnoreEvent(false);
    setOff(*c);
  }
  ordered_.clear();
  answer_.reset();
  stopTouches();
  // next waits for two keys: "speech" once the highlighting has finished, and "wait" once the
  // minimum display time has passed.
  auto condition = std::make_shared<MultiCondition>(std::vector<std::string>{"speech", "wait"}, std::move(next));
  if (!juggler_) return;
  const std::uint64_t generation = generation_;
  juggler_->delayedCall(
      guard([this, generation, condition, highlight] {
        if (generation_ != generation) return;
        // This timer starts together with the highlighting, so a short or silent solution still
        // stays on screen for the full delay, and a long one is not cut off.
        juggler_->delayedCall(
            guard([this, generation, condition] {
              if (generation_ == generation) condition->unlock("wait");
            }),
            DELAY_AFTER_SHOW_ANSWER);
        highlight(guard([this, generation, condition] {
          if (generation_ == generation) condition->unlock("speech");
        }));
      }),
      DELAY_BEFORE_SHOW_ANSWER);
}

// Shows one step and passes itself on as the continuation, so each cell is marked after the
// previous one has finished. done runs when at reaches the end, hence at once for an empty list.
void ListeningQuestionDisplay::walk(std::vector<std::pair<std::shared_ptr<Cell>, std::size_t>> steps, std::size_t at,
                                    std::uint64_t generation, std::function<void()> done) {
  if (generation != generation_) return;
  if (at >= steps.size()) {
    done();
    return;
  }
  auto [cell, order] = steps[at];
  // The steps are copied into the continuation because it can run after this call has returned.
  auto goOn = guard([this, steps, at, generation, done] {
    walk(steps, at + 1, generation, done);
  });
  if (!cell) {
    goOn();
    return;
  }
  cell->button->setSelectedWithIgnoreEvent(true);
  if (order > 0) setOrder(*cell, order);
  else setOn(*cell);
  // A cell with a sound sets the pace by its speech; a silent one holds for a fixed delay before
  // the next is marked.
  if (cell->soundName) {
    play(*cell, goOn);
  } else if (juggler_) {
    juggler_->delayedCall(goOn, DELAY_BEFORE_SHOW_NEXT_SELECTION);
  }
}

void ListeningQuestionDisplay::performAnswer(std::function<void()> next) {
  if (!_showAnswer) {
    if (next) next();
    return;
  }
  // Runs from a copy, because clear() can empty _showAnswer while the closure is still executing.
  auto r = _showAnswer;
  r(std::move(next));
}

void ListeningQuestionDisplay::clear(std::function<void()> onCompleted) {
  if (!somethingDisplayed_) {
    if (onCompleted) onCompleted();
    return;
  }
  // Ends the arrival tweens' reports as well as any reveal or walk still under way, since they all
  // compare this number.
  const std::uint64_t generation = ++generation_;
  _showAnswer = nullptr;
  somethingDisplayed_ = false;
  carpenter_->dismissById("questionArea");
  // Hiding and removal wait for the end of the fade, so the old question stays visible while it
  // goes.
  carpenter_->dismissById("choicesArea", std::nullopt, {}, guard([this, generation, onCompleted = std::move(onCompleted)] {
    if (generation_ != generation) return;
    textQuestionJp->setVisible(false);
    textQuestionEn->setVisible(false);
    for (const auto& b : {buttonRepeat, buttonOK, buttonReset, buttonBack}) {
      b->deactivate();
      b->setVisible(false);
    }
    tiledBackground->setVisible(false);
    for (const auto& c : cellData_) {
      c->button->removeFromParent(true);
    }
    cellData_.clear();
    cells_.clear();
    ordered_.clear();
    // Comes last because performQuestion() passes show() as this callback, and the cells it
    // creates must not be caught by the clean-up above.
    if (onCompleted) onCompleted();
  }));
}

// Replays the question's own sound; the part's speech is not repeated.
void ListeningQuestionDisplay::buttonRepeatPushed() {
  if (soundForReplayButton_) SoundManager::playSpeech(*soundForReplayButton_);
}

}  // namespace lexoria
