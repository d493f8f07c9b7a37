#pragma once
// The typed parameters of the scene changes into a door and into a lesson. Scenes fill and read
// these; the key names of the parameter objects the scene stack carries live only in
// SceneEntries.cpp.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace lexoria {

// What a home, a finished lesson or a retry hands to a door.
struct DoorEntry {
  std::uint32_t lessonKind = 6;
  std::optional<std::uint32_t> selectLevel;
  std::optional<std::uint32_t> selectedStage;
  std::optional<std::uint32_t> monthId;
  bool lessonCanceled = false;
  bool lessonFinished = false;

  // An unreadable or missing number is left out; a missing kind is listening's.
  static DoorEntry from(const platform::Value& params);
  platform::Value toValue() const;
  // Spends the finished lesson's done effect on the parameter object itself, so that a later
  // entry with the same parameters (a retry, a re-entry) does not play it again.
  static void clearLessonFinished(platform::Value& params);
};

// What a door hands to the lesson scene of a row; a finished lesson hands parts of it back.
struct LessonEntry {
  std::string lessonData;
  std::optional<std::uint32_t> lessonKind;
  std::optional<std::uint32_t> selectedStage;
  std::optional<std::uint32_t> selectLevel;
  std::optional<std::uint32_t> courseId;
  std::optional<std::uint32_t> year;
  std::optional<std::uint32_t> monthId;

  static LessonEntry from(const platform::Value& params);
  platform::Value toValue() const;
  // The door a lesson goes back to after it ends: its kind, level and stage, and for the
  // short-term course its month.
  DoorEntry backToDoor(bool shortTerm, bool canceled, bool finished) const;
};

// A non-negative whole number of a parameter, also written as text; nullopt otherwise.
std::optional<std::uint32_t> entryNumber(const platform::Value& v);

}  // namespace lexoria
