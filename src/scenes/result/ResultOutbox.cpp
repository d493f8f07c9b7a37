/*
 * Keeps lesson results in a value file per member and posts them again one at a time. A successful
 * member request fires the observer set by install, which schedules sendPending on the main run
 * loop. That enters postNext, and the answer to its post either removes the entry and goes on to
 * the next one or ends the chain. The shared State ties the steps together: sending holds back a
 * second post, and a changed generation makes late answers and scheduled steps return without
 * effect. Adding and removing an entry both read the array anew and rewrite it.
 */
#include "scenes/result/ResultOutbox.h"

#include <memory>
#include <utility>

#include "config/LessonResults.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Uuid.h"
#include "platform/storage/Folders.h"
#include "platform/storage/ValueFile.h"

namespace lexoria {

using platform::Value;

namespace {

constexpr const char* TAG = "[ResultOutbox] ";

struct State {
  bool sending = false;
  bool scheduled = false;  // a sendPending is due on the next loop step
  bool installed = false;
  std::uint64_t generation = 1;  // bumped by a reset: answers of an earlier post are dropped
};
State& st() {
  static State s;
  return s;
}

// Reads a count leniently: a missing, non-numeric, negative or too large value gives 0, and a
// fraction is cut off, so 3.7 becomes 3. The range test has to come before the cast, since
// converting an out-of-range double to an integer is undefined; NaN fails the test too.
std::uint32_t whole(const Value& v) {
  double n = v.isNumber() ? v.asNumber() : -1;
  return n >= 0 && n <= 4294967295.0 ? static_cast<std::uint32_t>(n) : 0;
}

// Waits for the lock and hands it to the caller, who keeps it in a local variable across both the
// read and the write. A failure to get it is traced and does not stop the update.
platform::FileLock recordsLock() {
  std::string why;
  platform::FileLock lock = platform::FileLock::acquire(
      platform::applicationStorageDirectory() / platform::kRecordsLockName, platform::FileLock::Wait::Yes, &why);
  if (!lock) platform::trace(std::string(TAG) + "warning: updated without the records lock: " + why);
  return lock;
}

std::filesystem::path outboxPath(const std::string& uniqueId) {
  return LessonResults(ResultOutbox::OUTBOX_FILE, uniqueId).filePath();
}

// A missing file, or one whose content is not an array, reads as an empty outbox, so callers can
// walk arr() without a check of their own.
Value readOutbox(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return Value::array();
  Value v = platform::readValueFile(p, [](const Value& x) { return x.isArray(); });
  return v.isArray() ? v : Value::array();
}

// Removes the entry with that id; the others stay as they are.
void forget(const std::string& uniqueId, const std::string& id) {
  // The file is read again here instead of reusing the list postNext worked from, so entries added
  // by keep while the post was out are not lost.
  auto lock = recordsLock();
  const auto path = outboxPath(uniqueId);
  Value all = readOutbox(path);
  platform::Array left;
  for (const Value& e : all.arr())
    if (e["id"].asString() != id) left.push_back(e);
  // An emptied outbox is deleted rather than written as an empty array; readOutbox treats both the
  // same.
  platform::FileResult r = left.empty() ? platform::deleteValueFile(path) : platform::writeValueFile(path, Value::array(left));
  if (!r) platform::trace(std::string(TAG) + "error: a posted result could not be taken out of the outbox: " + r.error);
}

void postNext(const std::string& uniqueId);

// The answer of one kept result's post.
void answered(const std::string& uniqueId, const ResultOutbox::Entry& e, std::uint64_t generation, bool ok,
              std::uint32_t code) {
  // A reset came after this post went out. Return before touching sending, which may by now stand
  // for a newer post.
  if (generation != st().generation) return;
  // Cleared ahead of the branches, because postNext returns at once while it is set.
  st().sending = false;
  if (ok) {
    platform::trace(std::string(TAG) + "a kept lesson result was posted");
    // The entry has to leave the file before postNext runs, since that reads the file again and
    // takes the front entry.
    forget(uniqueId, e.id);
    return postNext(uniqueId);
  }
  if (!ResultOutbox::worthKeeping(code)) {
    platform::trace(std::string(TAG) + "the server refused a kept lesson result (" + std::to_string(code) +
                    "): it is dropped");
    // A final refusal is removed just like a success; left in front, it would hold back the
    // entries behind it.
    forget(uniqueId, e.id);
    return postNext(uniqueId);
  }
  platform::trace(std::string(TAG) + "a kept lesson result could not be posted (" + std::to_string(code) +
                  "): it stays for later");
}

// Posts the front entry, which is the one kept longest, and returns. The answer goes to answered,
// which calls back here, so the queue shrinks by one entry per answer until it is empty or a post
// fails for now.
void postNext(const std::string& uniqueId) {
  if (st().sending || uniqueId.empty()) return;
  std::vector<ResultOutbox::Entry> entries = ResultOutbox::pending(uniqueId);
  if (entries.empty()) return;
  auto& api = LXQVServerAPIClient::getInstance();
  if (api.unique_id() != uniqueId) return;  // another member meanwhile: theirs wait for them
  // The callbacks capture this copy, since the local list may be gone when the answer arrives.
  const ResultOutbox::Entry e = entries.front();
  // Set before the request is made, so that an answer delivered within the call itself could still
  // clear it.
  st().sending = true;
  const std::uint64_t generation = st().generation;
  if (e.mode == 2) {
    api.postShortTermLessonList(e.course, e.year, e.month, e.kind, e.record,
                                [uniqueId, e, generation](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&,
                                                          const LXQVServerAPIClient::Text&) {
                                  answered(uniqueId, e, generation, ok, code);
                                });
  } else {
    api.postLessionList(e.course, e.year, e.month, e.kind, std::make_shared<const LessonInfo>(e.record),
                        [uniqueId, e, generation](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                          answered(uniqueId, e, generation, ok, code);
                        });
  }
}

Value itemValue(const PL_Item& i) {
  return Value{{"id", i.id},
               {"type", i.type},
               {"cleared", i.cleared},
               {"score", i.score},
               {"choiceAnswer", i.choiceAnswer},
               {"responseTime", i.responseTime},
               {"confidence", i.confidence},
               {"speachNum", i.speachNum},
               {"partType", i.partType}};
}

// Reads back what itemValue wrote. A missing score or confidence becomes -1, which keeps it apart
// from a stored 0; the other numbers fall back to 0 through whole.
PL_Item itemOf(const Value& v) {
  PL_Item i;
  i.id = v["id"].asString();
  i.type = v["type"].asString();
  i.cleared = whole(v["cleared"]);
  i.score = static_cast<std::int32_t>(v["score"].isNumber() ? v["score"].asNumber() : -1);
  i.choiceAnswer = whole(v["choiceAnswer"]);
  i.responseTime = whole(v["responseTime"]);
  i.confidence = v["confidence"].isNumber() ? v["confidence"].asNumber() : -1;
  i.speachNum = whole(v["speachNum"]);
  i.partType = whole(v["partType"]);
  return i;
}

// Writes the content, lesson and item levels as nested arrays. recordOf reads the same keys, so a
// renamed key must change in both, and entries already on disk still carry the old one.
Value recordValue(const LessonInfo& r) {
  platform::Array contents;
  for (const PL_Content& c : r.content) {
    platform::Array lessons;
    for (const PL_Lesson& l : c.lesson) {
      platform::Array items;
      for (const PL_Item& i : l.item) items.push_back(itemValue(i));
      lessons.push_back(Value{{"id", l.id},
                              {"clearState", l.clearState},
                              {"score", l.score},
                              {"time", l.time},
                              {"answerNum", l.answerNum},
                              {"talkNum", l.talkNum},
                              {"questionNum", l.questionNum},
                              {"item", Value::array(std::move(items))}});
    }
    contents.push_back(Value{{"type", c.type}, {"lesson", Value::array(std::move(lessons))}});
  }
  return Value{{"content", Value::array(std::move(contents))}};
}

LessonInfo recordOf(const Value& v) {
  LessonInfo r;
  for (const Value& c : v["content"].arr()) {
    PL_Content content;
    content.type = c["type"].asString();
    for (const Value& l : c["lesson"].arr()) {
      PL_Lesson lesson;
      lesson.id = l["id"].asString();
      lesson.clearState = whole(l["clearState"]);
      lesson.score = whole(l["score"]);
      lesson.time = whole(l["time"]);
      lesson.answerNum = whole(l["answerNum"]);
      // Signed, so it does not go through whole, which would turn a stored -1 into 0.
      lesson.talkNum = static_cast<std::int32_t>(l["talkNum"].isNumber() ? l["talkNum"].asNumber() : -1);
      lesson.questionNum = whole(l["questionNum"]);
      for (const Value& i : l["item"].arr()) lesson.item.push_back(itemOf(i));
      content.lesson.push_back(std::move(lesson));
    }
    r.content.push_back(std::move(content));
  }
  return r;
}

}  // namespace

bool ResultOutbox::worthKeeping(std::uint32_t code) {
  switch (code) {
    case LXQVServerAPIClient::RESULTCODE_SESSIONKEY_EXPIRED:
    case LXQVServerAPIClient::RESULTCODE_SESSIONKEY_NOT_FOUND:
    case LXQVServerAPIClient::RESULTCODE_AUTHENTICATIONKEY_EXPIRED:
    case LXQVServerAPIClient::RESULTCODE_UNDER_MAINTENANCE:
    case LXQVServerAPIClient::RESULTCODE_TIMEOUT_OTHER:
    case LXQVServerAPIClient::RESULTCODE_TIMEOUT_LX:
    case LXQVServerAPIClient::RESULTCODE_NETWORK_ERROR:
    case LXQVServerAPIClient::RESULTCODE_KICKOUT:
    case LXQVServerAPIClient::RESULTCODE_TIMEOUT_AKAMAI:
    case LXQVServerAPIClient::RESULTCODE_TIMEOUT_MIC:
    case LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR:
      return true;
    // A code not listed above counts as a final refusal, and answered then drops the entry.
    default:
      return false;
  }
}

Value ResultOutbox::toValue(const Entry& e) {
  return Value{{"id", e.id},     {"mode", e.mode},   {"course", e.course},           {"year", e.year},
               {"month", e.month}, {"kind", e.kind}, {"record", recordValue(e.record)}};
}

// Refuses an entry without a non-empty string id or without a record object. The id matters
// because forget picks entries by it.
std::optional<ResultOutbox::Entry> ResultOutbox::fromValue(const Value& v) {
  if (!v.isObject() || !v["id"].isString() || v["id"].asString().empty() || !v["record"].isObject())
    return std::nullopt;
  Entry e;
  e.id = v["id"].asString();
  // Anything but 2 reads as the regular post: a missing mode, 0 and 7 all give 1.
  e.mode = whole(v["mode"]) == 2 ? 2 : 1;
  e.course = whole(v["course"]);
  e.year = whole(v["year"]);
  e.month = whole(v["month"]);
  e.kind = whole(v["kind"]);
  e.record = recordOf(v["record"]);
  return e;
}

platform::FileResult ResultOutbox::keep(const std::string& uniqueId, Entry entry) {
  if (uniqueId.empty() || !LessonResults::isValidUniqueId(uniqueId))
    return platform::FileResult::failure("no member to keep the result for");
  // An id the caller set is left as it is. It should be unique in the outbox, because forget
  // removes each entry that carries it.
  if (entry.id.empty()) entry.id = platform::uuidV4();
  auto lock = recordsLock();
  const auto path = outboxPath(uniqueId);
  Value all = readOutbox(path);
  // Added at the end, so results are posted in the order they were kept.
  all.push(toValue(entry));
  platform::FileResult r = platform::writeValueFile(path, all);
  if (!r) platform::trace(std::string(TAG) + "error: a lesson result could not be kept for later: " + r.error);
  return r;
}

// Entries that fromValue refuses are left out of the list but stay in the file, so the list can be
// empty while the file is not.
std::vector<ResultOutbox::Entry> ResultOutbox::pending(const std::string& uniqueId) {
  std::vector<Entry> out;
  if (uniqueId.empty() || !LessonResults::isValidUniqueId(uniqueId)) return out;
  const Value all = readOutbox(outboxPath(uniqueId));
  for (const Value& v : all.arr())
    if (auto e = fromValue(v)) out.push_back(std::move(*e));
  return out;
}

void ResultOutbox::sendPending() {
  try {
    postNext(LXQVServerAPIClient::getInstance().unique_id());
  } catch (const std::exception& e) {
    // If starting the post threw, no answer may come to clear the flag, and each later postNext
    // would return at once.
    st().sending = false;
    platform::trace(std::string(TAG) + e.what());
  }
}

void ResultOutbox::install() {
  if (st().installed) return;
  st().installed = true;
  LXQVServerAPIClient::setSuccessObserver([] {
    // While a post is out, answered already moves on to the next entry; while a step is scheduled,
    // a second one would add nothing. Several successes in a row therefore lead to one
    // sendPending.
    if (st().sending || st().scheduled) return;
    st().scheduled = true;
    const std::uint64_t generation = st().generation;
    platform::RunLoop::main().post(0, [generation] {
      // This step was scheduled before a reset, so the scheduled flag is no longer its own to
      // clear.
      if (generation != st().generation) return;
      st().scheduled = false;
      sendPending();
    });
  });
}

bool ResultOutbox::sending() { return st().sending || st().scheduled; }

// Takes the observer away only if install set it. Raising the generation makes answers and steps
// still on their way return before they touch the cleared flags.
void ResultOutbox::forTest_reset() {
  if (st().installed) LXQVServerAPIClient::setSuccessObserver(nullptr);
  State& s = st();
  s.sending = false;
  s.scheduled = false;
  s.installed = false;
  ++s.generation;
}

}  // namespace lexoria
