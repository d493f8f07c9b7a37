#pragma once
// Numbering shared with the member server, the process-wide mock-exam user flag and the lookup
// of a target level's course.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

class LXQVApiUtils {
public:
  static constexpr int API_VERSION = 3;

  static constexpr std::uint32_t COURSEID_ROOKIE = 1;
  static constexpr std::uint32_t COURSEID_PRIMARY = 2;
  static constexpr std::uint32_t COURSEID_INTERMEDIATE_1 = 3;
  static constexpr std::uint32_t COURSEID_ADVANCED1 = 4;
  static constexpr std::uint32_t COURSEID_INTERMEDIATE_2 = 5;
  static constexpr std::uint32_t COURSEID_ADVANCED2 = 6;

  static constexpr const char* LESSON_PATTERN_PRACTICE = "PP";
  static constexpr const char* LESSON_ROLEPLAY = "RP";
  static constexpr const char* LESSON_SORT_AND_FILL_IN_THE_BLANKS = "FI";
  static constexpr const char* LESSON_READING = "LR";

  static constexpr std::uint32_t LESSON_TYPE_SPEAKING = 1;
  static constexpr std::uint32_t LESSON_TYPE_LISTENING = 6;
  static constexpr std::uint32_t LESSON_TYPE_READING = 8;
  static constexpr std::uint32_t LESSON_TYPE_WRITING = 9;
  static constexpr std::uint32_t LESSON_TYPE_VOCABULARY = 10;
  static constexpr std::uint32_t LESSON_TYPE_GRAMMAR = 11;
  static constexpr std::uint32_t LESSON_TYPE_PRONOUNCE_READ_ALOUD_PART = 12;
  static constexpr std::uint32_t LESSON_TYPE_RESPONSE_PART = 13;
  static constexpr std::uint32_t LESSON_TYPE_ANNOUNCEMENT_PART = 14;
  static constexpr std::uint32_t LESSON_TYPE_EXPLANATION_PART = 15;

  static constexpr std::uint32_t MESSAGE_TYPE_HOMEHAGE = 1;
  static constexpr std::uint32_t MESSAGE_TYPE_NOTICE = 2;

  // Indexed by course id; the ids 5 and 6 have no entry.
  static const std::vector<std::string> COURSE_NAMES;

  // True when the configuration makes every member a mock-exam user, else the stored flag.
  static bool isKembri();
  static void setKembri(bool flag);

  // The `courseId` of the first entry of the level list (objects with `id` and `courseId`)
  // whose `id` is `levelId`; 0 when the list is missing or holds no such entry.
  static std::uint32_t getCourseFromLevel(const platform::Value& levels, std::uint32_t levelId = 0);

  // Shows a failed member-server call to the user by its result code (maintenance scene, login
  // scene, kick-out dialog or the code's message). The screens live above this library: the
  // application installs the routing at start-up; until then the call is traced.
  using ErrorRouting = std::function<void(std::uint32_t resultCode, const std::optional<std::string>& message,
                                          const std::optional<std::string>& returnScene)>;
  static void showErrorModalDialog(std::uint32_t resultCode, const std::optional<std::string>& message = std::nullopt,
                                   const std::optional<std::string>& returnScene = std::nullopt);
  static void setErrorRouting(ErrorRouting routing);
  static bool hasErrorRouting();

private:
  static bool _IS_KEMBRI;
};

}  // namespace lexoria
