/*
 * Ties the content downloader to the lesson model with three callbacks, and registers the data
 * players first because the media callback looks its player class up in their registry.
 */
#include "lesson/LessonContentHooks.h"

#include "lesson/LessonDataManager.h"
#include "lesson/LessonID.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "platform/core/Trace.h"

namespace lexoria {

void fillLessonHooks(ResourceDownloader::LessonHooks& hooks) {
  registerLessonDataPlayers();
  hooks.documentPath = [](const std::string& lessonId) { return LessonID(lessonId).pathToJSON(); };
  hooks.readLessonData = [](const std::string& lessonId) { return LessonDataManager::getLessonData(lessonId); };
  hooks.playerResources = [](const std::string& playerClass, const platform::Value& document,
                             const std::string& lessonId) {
    platform::Array list;
    // An unregistered player class is traced and answered with an empty list, so the document
    // simply contributes no media instead of raising an exception here.
    if (!LessonDataPlayerRegistry::has(playerClass)) {
      platform::trace("[LessonDataPlayerRegistry] no data player " + playerClass + " for " + lessonId);
      return list;
    }
    for (auto& path : LessonDataPlayerRegistry::resourcesFor(playerClass, document, lessonId))
      list.push_back(std::move(path));
    return list;
  };
}

}  // namespace lexoria
