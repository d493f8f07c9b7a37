#pragma once
// The local record store: one stored value per file, device-wide in the storage folder or in
// the sub-folder named by a member's unique id. Writes are atomic; a file that cannot be read
// back is moved aside by the storage layer and reads as absent.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "memberapi/MemberApiSettings.h"
#include "platform/core/Value.h"
#include "platform/storage/Files.h"

namespace lexoria {

class LessonResults {
public:
  static constexpr const char* ACCOUNTS = "qvapp_accounts";
  static constexpr const char* API_DEVICE_ID = "qvapp_apidevice";
  static constexpr const char* TUTORIAL_PLAYED = "qvapp_tutorial_played";
  static constexpr const char* CURRENT_COURSE_INFO = "qvapp_current_course_info";
  static constexpr const char* HELP_DIALOG_SHOWED = "help_dialog_showed";
  static constexpr const char* FCM_PUSH_NOTIFICATION = "qvapp_fcm_push_notification";
  static constexpr const char* USER_SELECT_INFO = "user_select_info";
  static constexpr const char* USER_SELECT_CONTENTS_INFO = "user_select_contents_info";
  static constexpr int MODE_ID_NORMAL = 1;
  static constexpr int MODE_ID_CAPTURE = 2;

  // A member's unique id names a folder: only letters, digits, "_" and "-" are accepted;
  // anything else throws std::invalid_argument. Empty or none: the storage folder itself.
  explicit LessonResults(std::string fileName, std::optional<std::string> uniqueId = std::nullopt);

  bool existsData() const;
  // Replaces the record; false (and a warning) when it could not be written.
  bool save(const platform::Value& value) const;
  // The same with the reason of a failure.
  platform::FileResult write(const platform::Value& value) const;
  // The stored value; undefined when the record is absent or unreadable.
  platform::Value load() const;
  void remove() const;

  const std::filesystem::path& filePath() const { return path_; }
  static bool isValidUniqueId(std::string_view id);

  static void removeAllData();
  static void saveTutorial(const std::optional<std::string>& uniqueId, const std::string& movieName);
  static bool isPlayedTutorial(const std::optional<std::string>& uniqueId, const std::string& movieName);
  static std::string getApiDeviceId();
  static void updateCurrentCourseInfo(const std::optional<std::string>& uniqueId, unsigned courseId, unsigned year,
                                      unsigned month);
  // The stored object, or the flag false.
  static platform::Value getCurrentCourseInfo(const std::optional<std::string>& uniqueId);
  static void removeCurrentCourseInfo(const std::optional<std::string>& uniqueId);
  static void saveHelpDialogShowed(const std::optional<std::string>& uniqueId, const std::string& name);
  static bool isHelpDialogShowed(const std::optional<std::string>& uniqueId, const std::string& name);
  static void savePushNotificationInfo(const std::optional<std::string>& uniqueId,
                                       const std::optional<std::string>& token, unsigned sendFlg);
  // The stored object, or one with `token` absent and `sendFlg` 1.
  static platform::Value getPushNotificationInfo(const std::optional<std::string>& uniqueId);
  static void saveUserSelectInfo(const std::optional<std::string>& uniqueId, const platform::Value& info);
  // The stored object, or none (null).
  static platform::Value getUserSelectInfo(const std::optional<std::string>& uniqueId);
  static void removeUserSelectInfo(const std::optional<std::string>& uniqueId);
  static void saveUserSelectContentsInfo(const std::optional<std::string>& uniqueId, const platform::Value& info);
  static platform::Value getUserSelectContentsInfo(const std::optional<std::string>& uniqueId);
  static void removeUserSelectContentsInfo(const std::optional<std::string>& uniqueId);

private:
  // Loads the stored object (or starts an empty one), sets the keys and saves it back.
  static void setKeys(const std::optional<std::string>& uniqueId, const char* file,
                      std::initializer_list<std::pair<std::string, platform::Value>> keys);
  static bool storedFlag(const std::optional<std::string>& uniqueId, const char* file, const std::string& key);
  static platform::Value storedObjectOr(const std::optional<std::string>& uniqueId, const char* file,
                                        platform::Value fallback);

  std::string fileName_;
  std::filesystem::path path_;
};

// The device id record as the member-server client reads it.
class LessonResultsApiDeviceId : public ApiDeviceIdRecord {
public:
  std::string getApiDeviceId() override { return LessonResults::getApiDeviceId(); }
};

}  // namespace lexoria
