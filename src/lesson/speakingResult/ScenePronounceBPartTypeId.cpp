/*
 * Classifies part type ids with a range test for the time limit and a switch for the result kind.
 */
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"

namespace lexoria {

bool ScenePronounceBPartTypeId::isTimeLimitType(int partType) {
  // Relies on the timed ids being contiguous: 9 passes and 10 does not. A timed type numbered
  // outside 5 to 9 needs this test changed.
  return partType >= PART_TYPE_ID_RESPONSE_INPUT_LIST && partType <= PART_TYPE_ID_ANNOUNCEMENT_OPINION_CHART;
}

std::string ScenePronounceBPartTypeId::getResultType(int partType) {
  switch (partType) {
    case PART_TYPE_ID_RESPONSE_INPUT_LIST:
    case PART_TYPE_ID_RESPONSE_SPEAK_LIST:
    case PART_TYPE_ID_ANNOUNCEMENT_INPUT_LIST:
      return RESULT_TYPE_NAME_LIST;
    case PART_TYPE_ID_RESPONSE_CHART:
    case PART_TYPE_ID_ANNOUNCEMENT_OPINION_CHART:
    case PART_TYPE_ID_DESCRIPTION_IRUST_CHART:
    case PART_TYPE_ID_DESCRIPTION_APPROACH_CHART:
      return RESULT_TYPE_NAME_CHART;
    default:
      return {};
  }
}

}  // namespace lexoria
