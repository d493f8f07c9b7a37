#pragma once
// The large correct or wrong mark shown over a white veil for two seconds after an answer. The
// mark's waits run on the scene's scheduler, so pausing the scene holds the mark on screen.
#include <memory>

#include "WyPlatform/modal/ModalLayer.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"

namespace lexoria {

class AnswerEffect : public ModalLayer {
public:
  static constexpr double HIDE_MARK_TIME = 1.95;
  static constexpr double DISMISS_TIME = 2.0;

  explicit AnswerEffect(std::shared_ptr<platform::Juggler> juggler, bool correct = true,
                        const platform::Value& options = platform::Value());

  void start() override;
  // The caller's own started hook still runs, after the mark is up.
  void setOnStarted(Notify h) override { userStarted_ = std::move(h); }
  Notify onStarted() const override { return userStarted_; }

  bool isCorrect() const { return correct_; }
  std::shared_ptr<platform::Image> mark() const { return mark_; }

private:
  void showMark();

  std::weak_ptr<platform::Juggler> juggler_;
  bool correct_;
  std::shared_ptr<platform::Image> mark_;
  Notify userStarted_;
};

using AnswerEffectPtr = std::shared_ptr<AnswerEffect>;

}  // namespace lexoria
