#pragma once
// Brings a lesson's data document ("data.json") into the content cache before its scene is
// entered, and hands out a freshly parsed copy of it on every request, so each data player owns
// the document it changes.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Value.h"

namespace lexoria {

class LessonDataManager {
public:
  using Completion = std::function<void(bool goOn)>;
  // The scene-change error dialog: place of the error, then the member's choice,
  // "SCENECHANGE_RETRY" or "SCENECHANGE_ABORT".
  using ErrorDialog = std::function<void(const std::string& place, std::function<void(const std::string&)> onChoice)>;

  static constexpr const char* SCENECHANGE_RETRY = "SCENECHANGE_RETRY";
  static constexpr const char* SCENECHANGE_ABORT = "SCENECHANGE_ABORT";

  LessonDataManager() = delete;

  // Calls onComplete once, never within the call: true when the document is cached and reads as
  // JSON; a failed download, a missing document or a corrupt one goes through the error dialog,
  // whose retry prepares again and whose abort answers false. Throws LessonID::Error for an id
  // that does not parse and std::runtime_error for an id of no lesson.
  static void prepareLessonData(const std::string& lessonId, Completion onComplete);

  // A new parse of the document on every call. Throws std::runtime_error when there is none or
  // it cannot be read; a corrupt cached copy is then removed so that the next preparation
  // downloads it again.
  static platform::Value getLessonData(const std::string& lessonId);

  // Deletes the lesson's cached folder (a newer version is on the server). Only an id that parses
  // and a folder strictly inside the cache under "contents_XX/" is ever deleted; false otherwise.
  static bool deleteLessonCache(const std::string& lessonId);

  // Installed by the application shell; without one a failure traces and aborts the change.
  static void setSceneChangeErrorDialog(ErrorDialog dialog);
  static bool hasSceneChangeErrorDialog();

  static void forTest_reset();

private:
  static void reportFailure(const std::string& lessonId, const Completion& onComplete);
  // By value: the table entry it may come from is erased on failure.
  static platform::Value parseRemembered(const std::string& lessonId, std::filesystem::path file);
};

}  // namespace lexoria
