/*
 * Stores small records as value files in the application's storage folder, or in a subfolder named
 * after the member when an id is given. An object is just a checked path: the constructor resolves
 * it, and the static methods build one for a single call. Flag-like records are merged key by key
 * through setKeys(), while the others are replaced whole by save(). A refused id or record name
 * throws, but a failed save or removal only leaves a warning in the trace.
 */
#include "config/LessonResults.h"

#include <stdexcept>
#include <utility>

#include "platform/core/Trace.h"
#include "platform/data/Uuid.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/SafePath.h"
#include "platform/storage/ValueFile.h"

namespace lexoria {
namespace {

constexpr const char* TAG = "[LessonResults] ";

// An absent id and an empty one mean the same: the record lies directly in the storage folder.
bool hasId(const std::optional<std::string>& id) { return id && !id->empty(); }

}  // namespace

// Letters and digits are compared as plain ASCII ranges, so the locale has no say. With no dot or
// separator allowed, an id can be neither ".." nor a path of several parts: "user_01" passes,
// "a.b" and "a/b" do not.
bool LessonResults::isValidUniqueId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

LessonResults::LessonResults(std::string fileName, std::optional<std::string> uniqueId) : fileName_(std::move(fileName)) {
  std::filesystem::path folder = platform::applicationStorageDirectory();
  if (hasId(uniqueId)) {
    // The id is outside text that becomes a folder name; the text itself is not echoed.
    if (!isValidUniqueId(*uniqueId))
      throw std::invalid_argument(std::string(TAG) +
                                  "a member unique id may hold only letters, digits, '_' and '-'");
    // The id has passed the character test, yet the joined path is checked too; the record name is
    // then resolved against the member's folder, not the storage root.
    platform::SafePath sub = platform::resolveInside(folder, *uniqueId, platform::PathKind::Folder);
    if (!sub) throw std::invalid_argument(std::string(TAG) + "member unique id refused: " + platform::pathErrorText(sub.error));
    folder = sub.path;
  }
  platform::SafePath file = platform::resolveInside(folder, fileName_);
  if (!file) throw std::invalid_argument(std::string(TAG) + "record name refused: " + platform::pathErrorText(file.error));
  path_ = file.path;
}

bool LessonResults::existsData() const {
  std::error_code ec;
  // The error_code form keeps a file system error from throwing; it reads as "no data", and so
  // does a folder of that name.
  return std::filesystem::is_regular_file(path_, ec);
}

platform::FileResult LessonResults::write(const platform::Value& value) const {
  return platform::writeValueFile(path_, value);
}

// Traces a failure and reduces it to a bool; a caller that needs the reason uses write().
bool LessonResults::save(const platform::Value& value) const {
  platform::FileResult r = write(value);
  if (!r) platform::trace(std::string(TAG) + "warning: could not save " + fileName_ + ": " + r.error);
  return r.ok();
}

platform::Value LessonResults::load() const { return platform::readValueFile(path_); }

void LessonResults::remove() const {
  platform::FileResult r = platform::deleteValueFile(path_);
  if (!r) platform::trace(std::string(TAG) + "warning: could not remove " + fileName_ + ": " + r.error);
}

// Works on the whole storage folder, so the records of all members go, not those of one.
void LessonResults::removeAllData() {
  // The lock files stay: a new file would be one that no running instance holds.
  platform::FileResult r =
      platform::deleteContents(platform::applicationStorageDirectory(), platform::isDataFolderLockName);
  if (!r) platform::trace(std::string(TAG) + "warning: could not delete the stored data: " + r.error);
}

void LessonResults::setKeys(const std::optional<std::string>& uniqueId, const char* file,
                            std::initializer_list<std::pair<std::string, platform::Value>> keys) {
  // Built before the lock is taken, so a refused id throws without having touched the lock.
  LessonResults rec(file, uniqueId);
  // Another process on the same folder may be updating the same record: read and write it under
  // the folder's records lock, or one of the two updates is lost.
  std::string why;
  // The lock file lies in the storage root, so updates for different members wait for each other
  // too. The lock object must live until after the save; it is released when the function returns.
  platform::FileLock lock = platform::FileLock::acquire(
      platform::applicationStorageDirectory() / platform::kRecordsLockName, platform::FileLock::Wait::Yes, &why);
  if (!lock) platform::trace(std::string(TAG) + "warning: " + file + " is updated without the records lock: " + why);
  platform::Value v = rec.existsData() ? rec.load() : platform::Value();
  // A missing record, or one that is not an object, starts again as an empty object. Otherwise the
  // old keys stay: saving b into a record that holds a leaves both.
  if (!v.isObject()) v = platform::Value::object();
  for (const auto& [k, val] : keys) {
    // Undefined is the signal to delete a key.
    if (val.isUndefined()) v.obj().erase(k);
    else v.set(k, val);
  }
  rec.save(v);
}

bool LessonResults::storedFlag(const std::optional<std::string>& uniqueId, const char* file, const std::string& key) {
  LessonResults rec(file, uniqueId);
  if (!rec.existsData()) return false;
  return rec.load()[key].asBool(false);
}

// The fallback also replaces a stored value that is not an object, so a caller gets either an
// object or exactly what it passed in.
platform::Value LessonResults::storedObjectOr(const std::optional<std::string>& uniqueId, const char* file,
                                              platform::Value fallback) {
  LessonResults rec(file, uniqueId);
  if (!rec.existsData()) return fallback;
  platform::Value v = rec.load();
  return v.isObject() ? v : fallback;
}

void LessonResults::saveTutorial(const std::optional<std::string>& uniqueId, const std::string& movieName) {
  // The key is the prefix plus the name, "intro" giving "pro_tutorial_intro". isPlayedTutorial()
  // builds the same key, so the two must change together.
  setKeys(uniqueId, TUTORIAL_PLAYED, {{"pro_tutorial_" + movieName, true}});
}

bool LessonResults::isPlayedTutorial(const std::optional<std::string>& uniqueId, const std::string& movieName) {
  return storedFlag(uniqueId, TUTORIAL_PLAYED, "pro_tutorial_" + movieName);
}

// A valid id on disk wins, then the one remembered in this process, and only when both are missing
// is a new one made.
std::string LessonResults::getApiDeviceId() {
  LessonResults rec(API_DEVICE_ID);
  // An id that could not be stored is still the one of this process: made once, it is the id
  // the requests carry and the one the scrubber masks.
  static std::string unsaved;
  // Holds the record's full path at the time the save failed. If the storage folder changes
  // afterwards, the remembered id belongs to another place and is dropped.
  static std::string unsavedFolder;
  if (!unsaved.empty() && unsavedFolder != rec.path_.string()) unsaved.clear();
  if (rec.existsData()) {
    // Only a non-empty text is accepted as an id. After any other outcome the code goes on as if
    // nothing were stored.
    platform::Value v = platform::readValueFile(rec.path_, [](const platform::Value& x) {
      return x.isString() && !x.asString().empty();
    });
    if (v.isString()) return v.asString();
  }
  if (!unsaved.empty()) {
    // Stored now if the folder has become writable.
    if (rec.save(unsaved)) return std::exchange(unsaved, std::string());
    return unsaved;
  }
  std::string id = platform::uuidV4();
  // Without this memory every call on an unwritable folder would produce a different id.
  if (!rec.save(id)) {
    unsaved = id;
    unsavedFolder = rec.path_.string();
  }
  return id;
}

// Replaces the record whole, so unlike setKeys() it has no earlier content to read first.
void LessonResults::updateCurrentCourseInfo(const std::optional<std::string>& uniqueId, unsigned courseId, unsigned year,
                                            unsigned month) {
  platform::Value v = platform::Value::object();
  v.set("courseId", courseId);
  v.set("year", year);
  v.set("month", month);
  LessonResults(CURRENT_COURSE_INFO, uniqueId).save(v);
}

platform::Value LessonResults::getCurrentCourseInfo(const std::optional<std::string>& uniqueId) {
  // The answer without a record is false, whereas the user selection getters give null; test for
  // an object to cover both.
  return storedObjectOr(uniqueId, CURRENT_COURSE_INFO, false);
}

void LessonResults::removeCurrentCourseInfo(const std::optional<std::string>& uniqueId) {
  LessonResults(CURRENT_COURSE_INFO, uniqueId).remove();
}

void LessonResults::saveHelpDialogShowed(const std::optional<std::string>& uniqueId, const std::string& name) {
  setKeys(uniqueId, HELP_DIALOG_SHOWED, {{name, true}});
}

bool LessonResults::isHelpDialogShowed(const std::optional<std::string>& uniqueId, const std::string& name) {
  return storedFlag(uniqueId, HELP_DIALOG_SHOWED, name);
}

void LessonResults::savePushNotificationInfo(const std::optional<std::string>& uniqueId,
                                             const std::optional<std::string>& token, unsigned sendFlg) {
  setKeys(uniqueId, FCM_PUSH_NOTIFICATION,
          {{"token", token ? platform::Value(*token) : platform::Value()}, {"sendFlg", sendFlg}});
}

// Until something has been saved, the answer is an object with sendFlg 1 and no token.
platform::Value LessonResults::getPushNotificationInfo(const std::optional<std::string>& uniqueId) {
  platform::Value fallback = platform::Value::object();
  fallback.set("sendFlg", 1);
  return storedObjectOr(uniqueId, FCM_PUSH_NOTIFICATION, fallback);
}

// Any value can be saved, but only an object is given back: getUserSelectInfo() turns everything
// else into null.
void LessonResults::saveUserSelectInfo(const std::optional<std::string>& uniqueId, const platform::Value& info) {
  LessonResults(USER_SELECT_INFO, uniqueId).save(info);
}

platform::Value LessonResults::getUserSelectInfo(const std::optional<std::string>& uniqueId) {
  return storedObjectOr(uniqueId, USER_SELECT_INFO, platform::Value::null());
}

void LessonResults::removeUserSelectInfo(const std::optional<std::string>& uniqueId) {
  LessonResults(USER_SELECT_INFO, uniqueId).remove();
}

void LessonResults::saveUserSelectContentsInfo(const std::optional<std::string>& uniqueId, const platform::Value& info) {
  LessonResults(USER_SELECT_CONTENTS_INFO, uniqueId).save(info);
}

platform::Value LessonResults::getUserSelectContentsInfo(const std::optional<std::string>& uniqueId) {
  return storedObjectOr(uniqueId, USER_SELECT_CONTENTS_INFO, platform::Value::null());
}

// This record and USER_SELECT_INFO are removed by separate calls, so a full clearing of the
// selection needs both.
void LessonResults::removeUserSelectContentsInfo(const std::optional<std::string>& uniqueId) {
  LessonResults(USER_SELECT_CONTENTS_INFO, uniqueId).remove();
}

}  // namespace lexoria
