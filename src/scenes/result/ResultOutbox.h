#pragma once
// Lesson results whose post did not reach the member server. Each is kept in the member's folder
// of the data folder (one record, written atomically under the records lock) until a later post
// of it succeeds: on the next successful member request, in this run or a later one. One post at
// a time goes out, and an entry leaves the record only once the server has taken it, so a kept
// result is posted again exactly once per try.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/definitions/LessonInfo.h"
#include "platform/core/Value.h"
#include "platform/storage/Files.h"

namespace lexoria {

class ResultOutbox {
public:
  static constexpr const char* OUTBOX_FILE = "qvapp_result_outbox";

  struct Entry {
    std::string id;  // made when kept
    std::uint32_t mode = 1;  // 1: the regular lesson post, 2: the short-term one
    std::uint32_t course = 0, year = 0, month = 0, kind = 0;
    LessonInfo record;
  };

  // Whether a post that failed with this result code may succeed later: no reply, a cut or
  // unreadable one, a time-out, maintenance or a session to renew. The server's refusal of the
  // record itself (a bad parameter, an ended contract) is final.
  static bool worthKeeping(std::uint32_t code);

  // Adds the entry to the member's outbox; the failure when it could not be stored.
  static platform::FileResult keep(const std::string& uniqueId, Entry entry);
  static std::vector<Entry> pending(const std::string& uniqueId);

  // Posts the current member's kept results one after the other, unless a post of them is
  // already out; stops at the first that fails again.
  static void sendPending();
  // Makes every successful member request start sendPending a moment later.
  static void install();
  // A post of a kept result is out, or about to go.
  static bool sending();
  static void forTest_reset();

  static platform::Value toValue(const Entry& e);
  static std::optional<Entry> fromValue(const platform::Value& v);
};

}  // namespace lexoria
