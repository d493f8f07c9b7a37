/*
 * Holds one question at a time and drives it through callbacks: performQuestion replaces the
 * current question, OK reports the choice, performAnswer runs the reveal, and clear takes
 * everything away. The fades and waits end later, but a callback may also run before its call
 * returns when there is nothing to fade or reveal. choices_ and buttons_ are filled together and
 * share their order, and the tap listeners find their choice by that index.
 */
#pragma once
// The question side of a reading lesson: the question text, single-choice buttons (text, picture
// or sound) and the OK button, in the layout of the sub-type: along the bottom ("RA") or in a
// column on the right ("RB", "RC"). After a wrong answer it reveals the correct choice. The
// choices' appearance and the reveal's waits run on the scene's scheduler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ActivatableToggleButton.h"
#include "control/ScrollField.h"
#include "lesson/constant/SubType.h"
#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ReadingQuestionDisplay : public platform::Sprite, public OwnedCallbacks<ReadingQuestionDisplay> {
public:
  // Seconds between taking the learner's mark away and marking the expected choice.
  static constexpr double DELAY_BEFORE_SHOW_ANSWER = 0.6;
  // The least time the revealed choice stays before the lesson goes on; a longer sound extends it.
  static constexpr double DELAY_AFTER_SHOW_ANSWER = 2;
  static constexpr double TIME_TO_TRANSITION = 0.2;
  static constexpr double CHOICES_SCROLL_FIELDA_AREA_WIDTH_A = 2208 - 540, CHOICES_SCROLL_FIELDA_AREA_HEIGHT_A = 536;
  // The column starts at x 1463 and is 745 wide. Sound choices are drawn with a fixed width of 745
  // too, so the two have to change together.
  static constexpr double CHOICES_SCROLL_FIELDA_AREA_WIDTH_BC = 2208 - 1463, CHOICES_SCROLL_FIELDA_AREA_HEIGHT_BC = 850;
  // Height of the line above each choice in the column; in the bottom layout, the empty gap
  // between choices.
  static constexpr double CHOICE_LINE_HEIGHT = 6;
  static constexpr double MARGIN_IMAGEBUTTON = 54;
  static constexpr std::uint32_t COLOR_SELECTED = 0xFB7765, COLOR_PRESSED = 0xFF9696, COLOR_PLATE = 0xFFFCE8;

  using AnswerCallback = std::function<void(const platform::Array& chosen)>;

  explicit ReadingQuestionDisplay(platform::JugglerPtr scheduler, std::uint32_t panelColor = 0xFFD441);

  void performQuestion(SubType subType, const std::optional<std::string>& enText,
                       const std::optional<std::string>& jpText, const LessonChoices& choices,
                       const platform::Array& expected, std::function<void()> onStart, AnswerCallback onAnswer);
  void performAnswer(std::function<void()> next);
  void clear(std::function<void()> completion);

  // Turns false as soon as clear starts, while the old question can still be seen fading.
  bool somethingDisplayed() const { return somethingDisplayed_; }
  // Null until a choice is tapped, then an array of one number. clear leaves it, so it can be read
  // until the next question is laid out.
  const platform::Value& answer() const { return answer_; }
  const std::vector<ActivatableToggleButtonPtr>& choiceButtons() const { return buttons_; }

  std::shared_ptr<platform::Sprite> questionA, questionBC;
  // questionTextField belongs to the right-hand column only and is the text last added there,
  // whose height sets where the choices begin.
  platform::TextFieldPtr enQuestionTextA, jpQuestionTextA, questionTextField;
  std::shared_ptr<ScrollField> choicesScrollA, choicesScrollBC;
  platform::ImagePtr btnAreaBaseA, btnAreaBaseBC;
  ActivatableButtonPtr buttonOK;

private:
  // Handles to the parts that setOn changes. The audio images are null except for sound choices.
  // width and height are the unmarked size, from which the plate is shrunk and restored.
  struct Choice {
    ActivatableToggleButtonPtr button;
    ChoiceKind kind = ChoiceKind::Text;
    std::shared_ptr<platform::Quad> plate;
    platform::ImagePtr radioOn, audioOff, audioOn;
    double width = 0, height = 0;
  };
  void layoutQuestion(const std::optional<std::string>& enText, const std::optional<std::string>& jpText);
  std::function<void(std::function<void()>)> layoutAnswersChooseSingle(const LessonChoices& choices, const platform::Array& expected,
                                                  std::function<void()> onLast);
  ActivatableToggleButtonPtr createAnswerButton(std::size_t index, std::size_t count, const LessonChoice& choice,
                                                double& position, std::function<void()> onLast);
  void select(std::size_t index);
  void setOn(Choice& choice, bool on);
  void play(const Choice& choice, std::function<void()> done = {});
  void buttonLayout();
  ScrollField& choicesField() const;
  std::shared_ptr<platform::Sprite> panel() const;

  platform::JugglerPtr scheduler_;
  std::uint32_t bgColorARGB_;
  bool somethingDisplayed_ = false;
  // Reset by performQuestion and set by OK; it blocks a second answer and a late onStart.
  bool answered_ = false;
  platform::Value answer_;
  SubType _subType = SubType::Unknown;
  // The current question's reveal, empty when no question is up.
  std::function<void(std::function<void()>)> _showAnswer;
  AnswerCallback onAnswer_;
  std::vector<Choice> choices_;
  std::vector<ActivatableToggleButtonPtr> buttons_;
  std::vector<platform::DisplayObjectPtr> extras_;  // the "RB"/"RC" question texts, lines and bands
};

using ReadingQuestionDisplayPtr = std::shared_ptr<ReadingQuestionDisplay>;

}  // namespace lexoria
