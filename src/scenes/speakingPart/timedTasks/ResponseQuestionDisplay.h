#pragma once
// The judged question display of the response task: the announcement's judged display as it is.
#include <memory>
#include <utility>

#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"

namespace lexoria {

class ResponseQuestionDisplay : public AnnouncementChartDisplay {
public:
  ResponseQuestionDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                          std::shared_ptr<LessonDataPlayerTimedSpeaking> player)
      : AnnouncementChartDisplay(std::move(scheduler), std::move(callback), std::move(player)) {}
};

}  // namespace lexoria
