#pragma once
// The pattern-practice lesson: the member picks a key phrase on the rehearsal screen and
// practises the part of that number. Each question plays its voice, shows a Japanese prompt,
// and the member says the English sentence once, rated by a speaking judge; the sentence is then
// shown word by word with a score of 3 to 0 over each word. At the part's end its record is
// posted ("lesson/post") and the rehearsal screen returns for another part.
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "scenes/rehearsal/RehearsalScreenPatternPractice.h"
#include "scenes/roleplay/SpeakingLessonScene.h"
#include "speech/sonarik/result/Utterance.h"

namespace lexoria {

class ScenePatternPractice : public SpeakingLessonSceneOf<ScenePatternPractice, LessonDataPlayerPatternPractice>,
                             public IPatternPracticeScene {
public:
  static constexpr double RESULT_MAX_WIDTH = 1460;
  static constexpr const char* PAGE_NAME = "PatternPractice";

  static void registerClass();
  std::string className() const override;

  ScenePatternPractice();
  platform::Value requiredAssetsList() const override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;

  // Steps, called by the player.
  void startPart(const LessonPart& part, Continuation next) override;
  void startQuestionSpeech(const LessonQuestion& question, Continuation next) override;
  void performQuestion(const LessonQuestion& question, Continuation next) override;
  void performFinish() override;

  // Every expected word's confidence: a tag of decimal digits n at position j gives word n − 1
  // the confidence of recognised token j; others stay 0.
  static std::vector<double> wordConfidences(const sonarik::Utterance* utterance, std::size_t expectedWords);
  // The scale of the sentence and each word's mark, from the widths of the first i + 1 words.
  struct Marks {
    double scale = 1;
    std::vector<double> x;
  };
  static Marks markPositions(const std::vector<double>& prefixWidths);

  // What the screen holds, for tests and the screens tour.
  const std::shared_ptr<RehearsalScreenPatternPractice>& rehearsalScreen() const { return rehearsalScreen_; }
  const ActivatableButtonPtr& buttonNext() const { return buttonNext_; }
  const ActivatableButtonPtr& buttonReplay() const { return buttonReplay_; }
  const ActivatableButtonPtr& buttonHint() const { return buttonHint_; }
  const std::shared_ptr<platform::Sprite>& resultScores() const { return scores_; }
  const std::shared_ptr<platform::Sprite>& resultText() const { return resultTextBox_; }
  const std::shared_ptr<platform::Sprite>& lessonMain() const { return lessonMain_; }
  std::vector<int> shownScores() const { return shownScores_; }
  bool resultDisplaying() const { return resultDisplaying_; }
  bool hintDisplaying() const { return hintDisplaying_; }

protected:
  void onScenePrepared() override;
  std::vector<platform::DisplayObjectPtr> disposables() const override;
  void displayResult(const std::shared_ptr<sonarik::Utterance>& utterance, const std::vector<std::string>& words);

private:
  void showTexts(const LessonQuestion& question);
  void armNextButton(Continuation next);
  void resetDisplays(std::function<void()> done);
  void nextPushed();
  void replayPushed();
  void hintPushed();
  void hideHint(std::function<void()> done = {});
  void hideResult(std::function<void()> done);
  void backToRehearsal();
  // Whether a part's record holds any question played (an empty one is never posted).
  static bool recordsAnything(const LessonInfo& record);

  std::shared_ptr<platform::Quad> background_, backgroundWhite_;
  std::shared_ptr<platform::Sprite> lessonMain_, questionEnglishArea_, scores_, arrows_, resultTextBox_;
  platform::TextFieldPtr statusLabel_, questionEnglishText_, questionJapaneseText_;
  ActivatableButtonPtr buttonNext_, buttonReplay_, buttonHint_;
  std::shared_ptr<RehearsalScreenPatternPractice> rehearsalScreen_;
  std::function<void()> playHintVoice_;
  bool textDisplaying_ = false, hintDisplaying_ = false, resultDisplaying_ = false, ignoreHintPushed_ = false;
  Continuation buttonNextCallback_;
  std::string soundNameForReplayButton_;
  std::function<void()> retryAfterFinished_;
  std::vector<int> shownScores_;
  double nextButtonRestX_ = 0, nextButtonInX_ = 0;
};

}  // namespace lexoria
