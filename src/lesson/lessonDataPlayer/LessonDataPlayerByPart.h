#pragma once
// Base of the players that hand their scene one part per next() through a step callback (the
// speaking tasks): queues the lesson's parts from a first number on, knows which part runs and
// calls back "finish" when none is left. The subclasses say how a part is numbered and which
// parts are queued.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

// What a step hands the scene: a part begins, or no part is left.
enum class PartStep { Next, Finish };
// "next", "finish".
std::string_view nameOf(PartStep step);

class LessonDataPlayerByPart : public LessonDataPlayer {
public:
  static constexpr PartStep SCENE_TYPE_NEXT = PartStep::Next;
  static constexpr PartStep SCENE_TYPE_FINISH = PartStep::Finish;
  // (part or null, step kind)
  using StepCallback = std::function<void(platform::Value* part, PartStep kind)>;

  int nowPartType() const { return nowPartType_; }
  int nowPartNo() const { return nowPartNo_; }
  bool isLast() const { return nowPartNo_ == lastPartNo_; }
  const std::string& lessonName() const { return lessonName_; }
  const std::vector<platform::Value*>& stockLessonQueueData() const { return stock_; }

protected:
  LessonDataPlayerByPart(platform::Value document, const std::string& lessonId, StepCallback onStep);
  // The queue is built by queueParts, not at construction.
  Queue queueFromData(LessonDocument&) override { return {}; }
  void finish() override;

  // The number a part is queued and counted by.
  virtual int partNumber(const LessonPart& part) const = 0;
  // Queues one step per part, in document order, of the parts numbered `first` or more that
  // `take` (given the part's index) keeps; false when no part is queued.
  bool queueParts(int first, const std::function<bool(std::size_t pi)>& take);
  // Runs as a part's step begins, when nowPartType and nowPartNo are already the part's.
  virtual void partBegins() {}
  // The queued parts, in the order of stockLessonQueueData.
  const std::vector<const LessonPart*>& stockParts() const { return stockParts_; }

private:
  StepCallback onStep_;
  int nowPartType_ = -1;
  int nowPartNo_ = -1;
  int lastPartNo_ = -1;
  std::string lessonName_;
  std::vector<platform::Value*> stock_;  // the objects of stockParts_, for the scene
  std::vector<const LessonPart*> stockParts_;
};

}  // namespace lexoria
