/*
 * Declares a sprite that its owner drives through calls taking continuations: performQuestion
 * shows a question and reports the start and the answer, performAnswer plays the reveal and clear
 * empties the panel. The three layoutAnswersChoose methods match the three Selection values, and
 * each returns a function of the type kept in _showAnswer. Cells are shared between cellData_,
 * ordered_ and the steps of a running walk(), while arrived_ and generation_ hold progress that
 * outlasts a single call.
 */
#pragma once
// The lower panel of the listening scenes: one question at a time with its text, a repeat button
// for its sound and its choices as text, picture or sound cells; single, multiple or ordered
// selection with OK (and back and reset for ordered selection); the part's and the question's
// sounds once the choices have arrived; and, when the scene asks, the reveal of the correct
// answer choice by choice. Judging belongs to the scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "control/ActivatableToggleButton.h"
#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ListeningQuestionDisplay : public platform::Sprite, public OwnedCallbacks<ListeningQuestionDisplay> {
public:
  // Six hex digits leave the top byte zero, so this is a colour without alpha; anything that takes
  // argb, such as TextureMaker, needs the alpha put in first.
  static constexpr std::uint32_t DEFAULT_COLOR = 0xFFD441;
  static constexpr const char* DEFAULT_TILE = "common_sprite_bg";
  static constexpr double DELAY_BEFORE_SHOW_ANSWER = 0.6;
  static constexpr double DELAY_AFTER_SHOW_ANSWER = 2;
  static constexpr double DELAY_BEFORE_SHOW_NEXT_SELECTION = 0.2;
  static constexpr double DELAY_BEFORE_SPEECH = 0.6;
  static constexpr double timeToTransition = 0.2;
  static constexpr double PANEL_HEIGHT = 650;

  // A plain aggregate with no defaults: numbers left out of a braced initialiser become zero, and
  // values given by position depend on the order of the fields.
  struct Setting {
    double width, height;
    double contentOffWidth, contentOffHeight, contentOnWidth, contentOnHeight;
    double centerX, centerY;
    double offsetX, offsetY;
    double layoutWidth, minMargin, spanY;
    double transitionFromX, transitionFromY;
    double contentX, contentY;
    // Borrowed pointers that are never freed here, so they must point at text that lives as long
    // as the setting and its copies, as string literals do.
    const char* contentPivotX;
    const char* contentPivotY;
    double markX, markY;
    std::uint32_t borderColorOn, borderColorPressed;
  };
  // Both return a const reference to a shared setting; a panel that needs other numbers changes
  // its own copy, textSetting_, and leaves other panels alone.
  static const Setting& TEXT_SETTING();
  static const Setting& IMAGE_SETTING();

  using Answer = std::vector<std::int32_t>;
  using AnsweredCallback = std::function<void(const Answer&)>;

  // Made through create(), which builds the panel's plan once constructed.
  static std::shared_ptr<ListeningQuestionDisplay> create(platform::JugglerPtr scheduler,
                                                          std::uint32_t panelColor = DEFAULT_COLOR,
                                                          const std::string& tileTexture = DEFAULT_TILE);
  // No shared_ptr owns the object while this runs, so work that needs shared ownership of the
  // panel has to wait for init().
  ListeningQuestionDisplay(platform::JugglerPtr scheduler, std::uint32_t panelColor, std::string tileTexture);
  ~ListeningQuestionDisplay() override;

  // The four optional texts share one type and the two flags sit side by side, so swapped
  // arguments still compile; check their order at each call.
  void performQuestion(std::int32_t questionNo, const std::optional<std::string>& enText,
                       const std::optional<std::string>& jpText, const std::optional<std::string>& speechForPart,
                       const std::optional<std::string>& soundFile, bool isMultiSelection, bool isSortQuestion,
                       const LessonChoices& choices, const Answer& correctAnswer, std::function<void()> onStarted,
                       AnsweredCallback onAnswered);
  void performAnswer(std::function<void()> next);
  void clear(std::function<void()> onCompleted);

  // The x offset of cell `index` of `number` cells in a row of `widthTotal`.
  static double distribute(std::size_t index, std::size_t number, double widthTotal, double widthEach,
                           double minMargin);

  bool somethingDisplayed() const { return somethingDisplayed_; }
  // Three states can be told apart: nullopt for no answer, an empty vector for an answer with no
  // choices, and a filled one. The reference follows the member, so copy it to keep a value across
  // questions.
  const std::optional<Answer>& answer() const { return answer_; }
  const std::optional<std::string>& soundForReplayButton() const { return soundForReplayButton_; }
  bool holdsReveal() const { return static_cast<bool>(_showAnswer); }
  // Gives the live vector, not a copy, so iterators into it do not survive a change of the cells.
  const std::vector<ActivatableToggleButtonPtr>& cells() const { return cells_; }
  // The cell settings in use (narrower after a refused texture).
  const Setting& textSettingInUse() const { return textSetting_; }

  std::shared_ptr<platform::Sprite> questionArea;
  platform::TextFieldPtr textQuestionJp;
  platform::TextFieldPtr textQuestionEn;
  ActivatableButtonPtr buttonRepeat;
  std::shared_ptr<platform::Sprite> choicesArea;
  platform::DisplayObjectPtr tiledBackground;
  std::shared_ptr<platform::Sprite> choicesSprite;
  ActivatableButtonPtr buttonOK;
  ActivatableButtonPtr buttonReset;
  ActivatableButtonPtr buttonBack;

  void dispose() override;

  // For tests: the texture maker of the cells (the engine's solid-colour texture by default).
  using TextureMaker = std::function<platform::TexturePtr(int width, int height, std::uint32_t argb)>;
  // Only replaces the stored function: textures made earlier stay as they are, so a test sets this
  // before the cells are made.
  void setTextureMaker(TextureMaker maker) { textureMaker_ = std::move(maker); }

private:
  // What a cell shows and how its taps count are separate choices, so a picture cell can belong to
  // a single, multiple or ordered question alike.
  enum class Kind { Text, Picture, Sound };
  enum class Selection { Single, Multi, Order };
  // Held by shared_ptr, so a cell named in the steps of a running walk() stays alive even when the
  // panel's own lists have been emptied.
  struct Cell {
    ActivatableToggleButtonPtr button;
    std::int32_t choiceNo = 0;
    std::optional<std::string> soundName;
    Kind kind = Kind::Text;
    Selection selection = Selection::Single;
    platform::ImagePtr mark;
    platform::ImagePtr audio;
  };

  void init();
  // Takes everything performQuestion() is given except the question number and the answer
  // callback.
  void show(const std::optional<std::string>& enText, const std::optional<std::string>& jpText,
            const std::optional<std::string>& speechForPart, const std::optional<std::string>& soundFile,
            bool isMultiSelection, bool isSortQuestion, const LessonChoices& choices, const Answer& correctAnswer,
            std::function<void()> onStarted);
  void layoutQuestion(const std::optional<std::string>& enText, const std::optional<std::string>& jpText,
                      bool hasSound);
  void layoutForTexts(bool isSort);
  void layoutForImagesAndSounds(bool isSort);
  // The result is itself a function that takes a continuation, the same shape as _showAnswer and
  // as the highlight handed to reveal().
  std::function<void(std::function<void()>)> layoutAnswersChooseSingle(const LessonChoices& choices,
                                                                       const Answer& correct);
  std::function<void(std::function<void()>)> layoutAnswersChooseMulti(const LessonChoices& choices,
                                                                      const Answer& correct);
  std::function<void(std::function<void()>)> layoutAnswersChooseOrder(const LessonChoices& choices,
                                                                      const Answer& correct);
  void createCells(const LessonChoices& choices, Selection selection);
  std::shared_ptr<Cell> createAnswerButton(std::size_t index, std::size_t number, const LessonChoice& choice,
                                           Selection selection);
  void allCellsArrived();
  void buttonRepeatPushed();

  void setOn(Cell& c);
  void setOrder(Cell& c, std::size_t n);
  void setOff(Cell& c);
  // onEnd defaults to an empty function, and calling an empty std::function throws, so it has to
  // be tested before use.
  void play(const Cell& c, std::function<void()> onEnd = {});
  void stopTouches();
  void orderChanged();
  // Highlights the cells `indexes` one after another, each going on when its sound has ended.
  void walk(std::vector<std::pair<std::shared_ptr<Cell>, std::size_t>> steps, std::size_t at,
            std::uint64_t generation, std::function<void()> done);
  void reveal(std::function<void()> next, std::function<void(std::function<void()>)> highlight);
  // Takes a colour without alpha and sizes as doubles, whereas TextureMaker wants whole pixels and
  // argb; the conversion belongs between the two.
  platform::TexturePtr solid(double width, double height, std::uint32_t rgb);

  platform::JugglerPtr juggler_;
  std::uint32_t bgColorARGB_;
  std::string tileTexture_;
  std::unique_ptr<StageCarpenter> carpenter_;
  Setting textSetting_;
  bool somethingDisplayed_ = false;
  bool answered_ = false;
  std::optional<std::string> soundForReplayButton_;
  std::optional<std::string> speechForPart_;
  std::optional<Answer> answer_;
  std::function<void(std::function<void()>)> _showAnswer;
  std::function<void()> onStarted_;
  std::vector<ActivatableToggleButtonPtr> cells_;
  std::vector<std::shared_ptr<Cell>> cellData_;
  // Points at the same Cell objects as cellData_, so a change made through one list shows in the
  // other.
  std::vector<std::shared_ptr<Cell>> ordered_;
  Selection selection_ = Selection::Single;
  std::size_t arrived_ = 0;
  // walk() receives its generation by value, so a chain under way keeps the number it began with
  // when this field moves on.
  std::uint64_t generation_ = 0;
  platform::TexturePtr textureMarkOrderEmpty_;
  TextureMaker textureMaker_;
};

using ListeningQuestionDisplayPtr = std::shared_ptr<ListeningQuestionDisplay>;

}  // namespace lexoria
