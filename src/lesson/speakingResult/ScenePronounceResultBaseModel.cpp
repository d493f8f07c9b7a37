/*
 * Stores the facts of one answered question exactly as passed in, without checking or converting
 * them. The chart and list record types inherit this constructor, so a change to its parameters
 * changes how both of them are built.
 */
#include "lesson/speakingResult/ScenePronounceResultBaseModel.h"

#include <utility>

namespace lexoria {

ScenePronounceResultBaseModel::ScenePronounceResultBaseModel(int partNum, int questionNum,
                                                             std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                                                             int scorePoint, int addScorePoint, int responseTime,
                                                             int speechNum, double confidense)
    : partNum_(partNum),
      questionNum_(questionNum),
      recVoice_(std::move(recVoice)),
      retryFlg_(retryFlg),
      scorePoint_(scorePoint),
      addScorePoint_(addScorePoint),
      responseTime_(responseTime),
      speechNum_(speechNum),
      confidense_(confidense) {}

}  // namespace lexoria
