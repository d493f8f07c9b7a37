#pragma once
// Part type ids of the timed speaking tasks and their two classifications: whether a part runs
// with an answer time limit, and which vector (chart or list) of a part record holds its results.
#include <string>

namespace lexoria {

class ScenePronounceBPartTypeId {
public:
  static constexpr int PART_TYPE_ID_RESPONSE_INPUT_LIST = 5;
  static constexpr int PART_TYPE_ID_RESPONSE_SPEAK_LIST = 6;
  static constexpr int PART_TYPE_ID_RESPONSE_CHART = 7;
  static constexpr int PART_TYPE_ID_ANNOUNCEMENT_INPUT_LIST = 8;
  static constexpr int PART_TYPE_ID_ANNOUNCEMENT_OPINION_CHART = 9;
  static constexpr int PART_TYPE_ID_DESCRIPTION_IRUST_CHART = 10;
  static constexpr int PART_TYPE_ID_DESCRIPTION_APPROACH_CHART = 11;

  static constexpr const char* RESULT_TYPE_NAME_CHART = "ResultChartType";
  static constexpr const char* RESULT_TYPE_NAME_LIST = "ResultChartList";

  // True for 5 to 9; the description types and any other value run without a limit.
  static bool isTimeLimitType(int partType);
  // "ResultChartList" for 5, 6 and 8, "ResultChartType" for 7, 9, 10 and 11, else empty.
  static std::string getResultType(int partType);
};

}  // namespace lexoria
