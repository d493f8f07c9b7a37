/*
 * Gets lesson documents into the cache, proves that they parse, and remembers under each lesson id
 * where the cached copy lies. Preparation resolves the path, parses the file as a test and only
 * then records it; reading goes by that record, or asks the cache when there is none, and parses
 * again. On both routes a copy that does not parse loses its record and its file. Failed
 * preparations go to the installed dialog, whose retry starts the preparation over.
 */
#include "lesson/LessonDataManager.h"

#include <map>
#include <stdexcept>
#include <system_error>

#include "content/JSONFile.h"
#include "content/ResourceDownloader.h"
#include "lesson/LessonID.h"
#include "platform/core/Trace.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

namespace fs = std::filesystem;

namespace {
struct State {
  std::map<std::string, fs::path> files;  // lesson id -> cached document
  LessonDataManager::ErrorDialog dialog;
};
State& st() {
  static State s;
  return s;
}

// A malformed id of 13 or 9 characters already throws LessonID::Error in the constructor. Any
// other length gives an empty identifier whose path is "", and that becomes an exception here.
std::string pathOf(const std::string& lessonId) {
  LessonID id(lessonId);
  std::string path = id.pathToJSON();
  if (path.empty()) throw std::runtime_error("[LessonDataManager] cannot parse the lessonId to path:" + lessonId);
  return path;
}

// The error_code overload is needed because callers are inside catch blocks: a failed removal must
// not throw there and hide the parse error being handled.
void removeCorrupt(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}
}  // namespace

void LessonDataManager::setSceneChangeErrorDialog(ErrorDialog dialog) { st().dialog = std::move(dialog); }
bool LessonDataManager::hasSceneChangeErrorDialog() { return static_cast<bool>(st().dialog); }

// Drops the dialog along with the table; cached files stay on disk.
void LessonDataManager::forTest_reset() { st() = State{}; }

void LessonDataManager::reportFailure(const std::string& lessonId, const Completion& onComplete) {
  // Captures copies, since the dialog may answer long after this call has returned. A choice other
  // than the two constants does nothing.
  auto onChoice = [lessonId, onComplete](const std::string& choice) {
    if (choice == SCENECHANGE_RETRY) {
      prepareLessonData(lessonId, onComplete);
    } else if (choice == SCENECHANGE_ABORT) {
      if (onComplete) onComplete(false);
    }
  };
  if (st().dialog) {
    st().dialog(lessonId, onChoice);
  } else {
    platform::trace("[LessonDataManager] no error dialog; abandoning the scene change for " + lessonId);
    onChoice(SCENECHANGE_ABORT);
  }
}

void LessonDataManager::prepareLessonData(const std::string& lessonId, Completion onComplete) {
  // Worked out before the download starts, so a bad id throws straight to the caller and not
  // inside a callback.
  const std::string path = pathOf(lessonId);
  // A failure answer (false) means the cache calls nothing more for this resolution.
  auto failed = std::make_shared<bool>(false);
  ResourceDownloader::resolvePath(
      path,
      [lessonId, onComplete, failed](const std::shared_ptr<LocalFile>& file) {
        // Once the failure callback has opened the dialog, a late file answer must not report or
        // complete the same attempt a second time.
        if (*failed) return;
        if (!file || !file->valid() || !file->exists()) {
          st().files.erase(lessonId);
          platform::trace("[LessonDataManager] no lesson data for " + lessonId);
          reportFailure(lessonId, onComplete);
          return;
        }
        // The parsed value is thrown away; the parse only establishes that a later getLessonData
        // can read the file.
        try {
          JSONFile::loadJSON(file->path());
        } catch (const std::exception& e) {
          // Record and file go before the dialog opens, because its retry may run
          // prepareLessonData at once and must not meet the broken copy.
          st().files.erase(lessonId);
          removeCorrupt(file->path());
          platform::trace("[LessonDataManager] unreadable lesson data for " + lessonId + ": " + e.what());
          reportFailure(lessonId, onComplete);
          return;
        }
        st().files[lessonId] = file->path();
        if (onComplete) onComplete(true);
      },
      false,
      [lessonId, onComplete, failed](const std::string& reason) {
        *failed = true;
        platform::trace("[LessonDataManager] download of the lesson data failed for " + lessonId + ": " + reason);
        reportFailure(lessonId, onComplete);
        return false;
      });
}

platform::Value LessonDataManager::parseRemembered(const std::string& lessonId, fs::path file) {
  try {
    return JSONFile::loadJSON(file);
  } catch (const std::exception& e) {
    // Keeping the entry would make every later call fail on the same copy.
    st().files.erase(lessonId);
    removeCorrupt(file);
    throw std::runtime_error(lessonId + " の学習データJSONファイル読み込み時のエラーです(" + e.what() + ")");
  }
}

platform::Value LessonDataManager::getLessonData(const std::string& lessonId) {
  // A prepared lesson is served from the table without a cache lookup. The code below covers
  // documents that are cached but not yet recorded, and records them for the next call.
  if (auto it = st().files.find(lessonId); it != st().files.end()) return parseRemembered(lessonId, it->second);
  const std::string path = LessonID(lessonId).pathToJSON();
  if (!path.empty()) {
    auto file = ResourceDownloader::getCacheFile(path);
    if (file && file->valid() && file->exists()) {
      st().files[lessonId] = file->path();
      return parseRemembered(lessonId, file->path());
    }
  }
  throw std::runtime_error(lessonId + "に該当するレッスンデータはありません");
}

bool LessonDataManager::deleteLessonCache(const std::string& lessonId) {
  auto id = LessonID::tryParse(lessonId);
  if (!id) return false;
  const std::string folder = id->path();
  const fs::path& root = ResourceDownloader::cacheFolder();
  if (root.empty()) return false;
  // contents_XX/<yyyymm>/<course>/lesson_NN: never the type folder or anything above it.
  if (folder.size() < 13 || folder.compare(0, 9, "contents_") != 0 || folder[11] != '/') return false;
  // For "contents_LR/201604/rookie/lesson_03" the first 11 characters are "contents_LR". The
  // resolved folder has to lie inside that type folder, and the equality test rules out the type
  // folder itself.
  auto safe = platform::resolveInside(root, folder, platform::PathKind::Folder);
  if (!safe || !platform::isInside(root / folder.substr(0, 11), safe.path) ||
      safe.path.lexically_normal() == (root / folder.substr(0, 11)).lexically_normal())
    return false;
  // Forgotten before the deletion, so getLessonData is not led to a removed file even if the
  // deletion stops halfway. A folder that is not there counts as deleted.
  st().files.erase(lessonId);
  std::error_code ec;
  if (!fs::exists(safe.path, ec)) return true;
  fs::remove_all(safe.path, ec);
  return !ec;
}

}  // namespace lexoria
