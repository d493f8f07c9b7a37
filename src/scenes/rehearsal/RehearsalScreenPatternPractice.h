#pragma once
// The pattern-practice rehearsal: no next button but a start button on every phrase, which starts
// the practice at that phrase, and a mark on the phrases whose pronunciation matters.
#include <functional>
#include <memory>
#include <vector>

#include "scenes/rehearsal/RehearsalScreen.h"

namespace lexoria {

class RehearsalScreenPatternPractice : public RehearsalScreen {
public:
  explicit RehearsalScreenPatternPractice(platform::JugglerPtr scheduler = nullptr);

  std::function<void(int phraseNo)> onStartButtonPushed;
  const std::vector<ActivatableButtonPtr>& startButtons() const { return _startButtons; }
  // The important marks drawn, one per flagged phrase.
  int importantMarkCount() const { return importantMarks_; }

protected:
  double drawPhrase(const platform::Value& phrase, platform::DisplayObjectContainer& container, double offset) override;
  void switchRowButtons(bool active, bool changeLook) override;
  void forgetRowButtons() override;

private:
  std::vector<ActivatableButtonPtr> _startButtons;
  int importantMarks_ = 0;
};

}  // namespace lexoria
