#pragma once
// Error codes of the speaking tasks, shown with the common error dialog.
#include <string>

namespace lexoria {

class ReadAloudErrorCode {
public:
  static constexpr const char* SCENE_PRONOUNCE_READ_ALOUND_DATA_NULL = "0004-0001";
  static constexpr const char* SCENE_CONSTRUCTION_DISPLAY_DATA_NULL = "0005-0001";
  static constexpr const char* SCENE_CONSTRUCTION_DISPLAY_UI_NULL = "0005-0002";
  static constexpr const char* READ_ALOUD_RESULT_DISPLAY_DATA_NULL = "0006-0001";
  static constexpr const char* LESSON_DATA_PLAYER_READ_ALOUND_OUTLIER_QUESTIONS = "0007-0001";
  static constexpr const char* QUESTION_NUMBER_OUTLIER_NUM = "0008-0001";
  static constexpr const char* PRONOUNCE_JUDGEAGENT_GETMIC_FAIL = "0018-0001";
  static constexpr const char* RECORDED_VOICE_NOT_EXIST = "0018-0002";
  static constexpr const char* DIALOG_PIC_NOT_EXIST = "0020-0001";

  // "QV01E-" followed by the group and number as given.
  static std::string getErroeCode(const std::string& error) { return std::string(SCENE_PRONOUNCE_READ_ID) + "-" + error; }

private:
  static constexpr const char* SCENE_PRONOUNCE_READ_ID = "QV01E";
};

}  // namespace lexoria
