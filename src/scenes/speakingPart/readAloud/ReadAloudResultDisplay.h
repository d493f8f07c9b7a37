#pragma once
// The board that ends a read-aloud lesson in the measures format: one part button per queued
// part and, below it, a review of the chosen part: the part's screen rebuilt from its data and
// its stored result, with its controls working, so that the member can listen again and
// practise. Nothing done in a review is stored; the board shows no score.
//
// A part's review is made on the part's first showing and kept until the board is disposed, so
// practice done in it survives switching between parts.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/speakingResult/ReadAloudResultModel.h"
#include "scenes/speakingPart/results/ScenePronounceResultDisplay.h"

namespace lexoria {

class LessonDataPlayerReadAloud;

class ReadAloudResultDisplay : public ScenePronounceResultDisplay {
public:
  // One part's review as the board drives it.
  class Review {
  public:
    virtual ~Review() = default;
    // What the board places in its scroll field.
    virtual platform::DisplayObjectPtr view() const = 0;
    // The part display's fill, with an empty title.
    virtual void updateUI(platform::Value& part) = 0;
    // The part's stored record; the construction review takes none.
    virtual void setResultModel(const ReadAloudResultModel& record) = 0;
    virtual void pause() = 0;
    virtual void dispose() = 0;
  };

  // A part display's plan entries without the controls a review leaves out.
  static platform::Value planWithout(const platform::Value& entries, std::initializer_list<std::string_view> ids);

  ReadAloudResultDisplay(PausableJugglerPtr scheduler, Callback callback,
                         std::shared_ptr<LessonDataPlayerReadAloud> player);
  ~ReadAloudResultDisplay() override;

  void updateUI(const std::string& title) override;
  void pause() override;
  void resume() override;
  void dispose() override;

  // The part now shown, from 1; 0 before the first showing.
  int currentNumber() const { return _currentNumber; }
  // The review of part k (from 1), or none while the part was never shown.
  Review* review(int k) const;

protected:
  // No score heading on this board.
  void scoreTitleText() override {}
  void onPushQuestionNumButton(int partNumber) override;
  // The review of a part type, or none for a type without one.
  virtual std::unique_ptr<Review> makeReview(int partType);
  // The board's resultDisplayCallBack, as the reviews get it.
  Callback reviewCallback();

  std::shared_ptr<LessonDataPlayerReadAloud> _player;

private:
  static int partTypeOf(const platform::Value& part);
  const std::vector<platform::Value*>& parts() const;
  // False, with the error dialog, when the part cannot be reviewed.
  bool fill(int partType, platform::Value& part, Review& review);
  void place(int partType, Review& review);

  int _currentNumber = 0;
  std::vector<std::unique_ptr<Review>> _reviews;
};

}  // namespace lexoria
