#pragma once
// The lower display of the writing lesson: one question at a time. Single-choice questions
// (picture or text cards, each with its radio button; a tap on a card or its radio chooses it),
// ordering tables in a scroll field (a passage, rows with slots, pieces placed in order, Back,
// Reset and OK), the typing header and a page's OK. It only collects the answer; the scene judges
// it. Tweens and waits run on the scene's scheduler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/Lifetime.h"
#include "control/ScrollField.h"
#include "lesson/constant/SubType.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class WritingQuestionDisplay : public platform::Sprite {
public:
  using Answered = std::function<void(const platform::Array& answered)>;
  static constexpr double WIDTH = 2208, TRANSITION = 0.2, OK_X = 1819, PAGE_OK_X = 1841, OK_Y = 484,
                          BUTTON_BAR_Y = 450, REVEAL_DELAY = 0.6, REVEAL_NEXT = 2, TYPING_HEADER_Y = -164,
                          ORDER_AREA_Y = -360;

  explicit WritingQuestionDisplay(platform::JugglerPtr juggler);

  void clear(std::function<void()> onDone);
  void performChoiceQuestion(int questionNo, const std::string& enText, const std::string& jpText,
                             const platform::Value& choices, int choiceOrder, const platform::Array& answers,
                             std::function<void()> onStarted, Answered onAnswered);
  void performAnswer(std::function<void()> next);
  void touchableBtnTextChoices();
  void performPartSortQuestion(const platform::Value& part, SubType subType, int partNo,
                               const std::string& directiveText, const std::optional<std::string>& imageFile);
  void performSortQuestion(SubType subType, const platform::Value& question, const platform::Array& answers,
                           std::function<void()> onStarted, Answered onAnswered);
  void performTypingQuestion(const std::optional<std::string>& jpText, std::function<void()> onGiveUp);
  void performNonQuesion(const platform::Value& question, std::function<void()> onAnswered);

  // Left edge of card i of n over a layout width, with a minimum gap.
  static double spreadPosition(int i, int n, double layoutWidth, double cardWidth, double minGap);
  // Where n text cards go: as many rows as fit above the button bar, in as many columns as needed.
  struct TextCardGrid {
    int rows = 1, columns = 1;
    double cardWidth = 0;
  };
  static TextCardGrid textCardGrid(int n);
  static platform::Point textCardPlace(int i, const TextCardGrid& grid);

  bool isDisplayed() const { return displayed_; }

  // Pieces, for the scene and for tests.
  struct Card {
    platform::Value choice;
    std::shared_ptr<ActivatableButton> card, radio;
    platform::DisplayObjectPtr radioOn;
    bool selected = false;
  };
  struct Slot {
    int rowNumber = 0;
    platform::Value choiceNo;
    platform::TextFieldPtr label;
    platform::DisplayObjectPtr filledBox, cursor;
  };
  struct Piece {
    platform::Value choice;
    std::shared_ptr<ActivatableButton> button;
    std::shared_ptr<platform::Quad> inner;  // "WF": the inner background
  };
  const std::vector<Card>& btnTextChoices() const { return cards_; }
  const std::vector<Slot>& answerColumns() const { return slots_; }
  const std::vector<Piece>& choiceButtons() const { return pieces_; }
  const std::vector<std::size_t>& pushedButtonsList() const { return pushed_; }
  const std::optional<platform::Value>& selection() const { return selection_; }
  const ActivatableButtonPtr& buttonOK() const { return buttonOK_; }
  const ActivatableButtonPtr& buttonReset() const { return buttonReset_; }
  const ActivatableButtonPtr& buttonBack() const { return buttonBack_; }
  const ActivatableButtonPtr& giveUpBtn() const { return giveUpBtn_; }
  const std::shared_ptr<platform::Sprite>& questionAreaTyping() const { return questionAreaTyping_; }
  const platform::TextFieldPtr& textQuestionJpTyping() const { return textQuestionJpTyping_; }
  const std::shared_ptr<platform::Sprite>& choicesSprite() const { return choicesSprite_; }
  // The ordering area of the current or last ordering question ("WD" or "WF").
  const ScrollFieldPtr& orderingArea() const { return currentArea_; }
  void pushPiece(std::size_t index);
  void pushBack();
  void pushReset();
  void pushOK();
  void pushRadio(std::size_t index);

private:
  void tween(const std::shared_ptr<platform::DisplayObject>& target, double time, const platform::Value& props,
             std::function<void()> done = {}, double delay = 0, const char* transition = nullptr);
  void later(double seconds, std::function<void()> f);
  void layoutTable(SubType subType, const platform::Value& question);
  void layoutPieces(SubType subType, const platform::Value& question);
  void paintPiece(Piece& p, bool placed);
  void showCursor(std::size_t slot);
  void showSlotNumber(Slot& s);
  void closeOrderingFrames();

  platform::JugglerPtr juggler_;
  bool displayed_ = false;
  std::shared_ptr<platform::Sprite> questionArea_, questionAreaTyping_, choicesArea_, choicesSprite_, frameWD_, frameWF_,
      itemBaseSprite_, btnAreaImage_;
  ScrollFieldPtr areaWD_, areaWF_, currentArea_;
  // What the current ordering area holds; the field's own background stays beside it.
  std::shared_ptr<platform::Sprite> areaContents_;
  platform::TextFieldPtr textQuestionJp_, textQuestionEn_, textQuestionJpTyping_;
  ActivatableButtonPtr buttonOK_, buttonReset_, buttonBack_, giveUpBtn_;
  std::vector<Card> cards_;
  std::optional<platform::Value> selection_;
  platform::Array answers_;
  bool hasReveal_ = false;
  Answered onAnswered_;
  SubType subType_ = SubType::Unknown;
  std::vector<Piece> pieces_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> pushed_;
  std::vector<std::size_t> slotOfPiece_;
  double passageBottom_ = 0, contentsBottom_ = 0;
  std::uint32_t pieceColor_ = 0xFFFCE9;
  // The shown question's tweens and waits: clearing the question ends them.
  std::unique_ptr<Lifetime> question_ = std::make_unique<Lifetime>();
};

using WritingQuestionDisplayPtr = std::shared_ptr<WritingQuestionDisplay>;

}  // namespace lexoria
