#pragma once
// Players by the `lessonDataPlayerClass` of a lesson document, for makers that have no scene (the
// content downloader asks a player for the lesson's media list). A document may name the class
// with its package ("pkg.lesson.lessonDataPlayer::LessonDataPlayerListening" or
// "pkg.lesson.lessonDataPlayer.LessonDataPlayerListening") or alone; the class name decides.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

class LessonDataPlayerRegistry {
public:
  using Factory = std::function<std::shared_ptr<LessonDataPlayer>(platform::Value document, const std::string& lessonId)>;

  static void add(const std::string& className, Factory factory);
  static bool has(const std::string& className);
  // A player without a scene; null for a class not registered. Construction errors pass through.
  static std::shared_ptr<LessonDataPlayer> create(const std::string& className, platform::Value document,
                                                  const std::string& lessonId);
  // The media list of such a player; throws std::runtime_error for a class not registered.
  static std::vector<std::string> resourcesFor(const std::string& className, platform::Value document,
                                               const std::string& lessonId);
  static std::string classNameOf(const std::string& qualifiedName);
};

// Registers the listening, listening-test, reading, role-play, pattern-practice and speaking-task players.
void registerLessonDataPlayers();

}  // namespace lexoria
