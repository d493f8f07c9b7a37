/*
 * Collects reports of unreadable stored files and turns them into one message for a callback. The
 * handler that install() registers drops a file it has already seen, queues the others and posts
 * showWaiting() to the main loop once; that function takes the whole queue and hands on the text
 * built by message(). Queue, callback and flags share one mutex, so each access goes through st()
 * with the lock held.
 */
#include "config/StoredDataNotice.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "config/PreferenceSaved.h"
#include "memberapi/stub/StubMember.h"
#include "platform/core/RunLoop.h"

namespace lexoria {
namespace {

struct State {
  std::mutex m;
  std::function<void(const std::string&)> show;
  std::set<std::string> told;
  std::vector<platform::UnreadableValue> waiting;
  bool posted = false;
};
State& st() {
  static State s;
  return s;
}

std::string labelOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (name == StubMember::STATE_FILE) return "学習の記録";
  if (name == PreferenceSaved::PREFERENCE_SAVE_FILE) return "設定";
  return "学習データ";
}

// The labels of the files of one outcome, each once, joined with "と".
std::string labels(const std::vector<platform::UnreadableValue>& found, bool restored) {
  std::vector<std::string> seen;
  std::string out;
  for (const auto& f : found) {
    if (f.restored != restored) continue;
    const std::string l = labelOf(f.file);
    // Two different files that both map to 学習データ are named once.
    if (std::find(seen.begin(), seen.end(), l) != seen.end()) continue;
    seen.push_back(l);
    out += (out.empty() ? "" : "と") + l;
  }
  return out;
}

void showWaiting() {
  std::vector<platform::UnreadableValue> found;
  std::function<void(const std::string&)> show;
  {
    // The lock ends with this block, before show runs: a report raised while the dialog opens
    // takes the same non-recursive mutex and would otherwise deadlock.
    State& s = st();
    std::lock_guard lock(s.m);
    s.posted = false;
    found = std::exchange(s.waiting, {});
    show = s.show;
  }
  if (show && !found.empty()) show(StoredDataNotice::message(found));
}

}  // namespace

std::string StoredDataNotice::message(const std::vector<platform::UnreadableValue>& found) {
  std::string text;
  if (const std::string r = labels(found, true); !r.empty())
    text += "保存されていた" + r + "を読み込めなかったため、前回保存した内容にもどしました。";
  if (const std::string l = labels(found, false); !l.empty())
    text += std::string(text.empty() ? "" : "\n\n") + "保存されていた" + l +
            "を読み込めませんでした。\n\n読み込めなかったファイルは、別の名前で端末に残してあります。";
  return text;
}

void StoredDataNotice::install(std::function<void(const std::string&)> show) {
  {
    State& s = st();
    std::lock_guard lock(s.m);
    s.show = std::move(show);
  }
  platform::setUnreadableValueNotice([](const platform::UnreadableValue& found) {
    State& s = st();
    std::lock_guard lock(s.m);
    if (!s.told.insert(found.file.string()).second) return;
    s.waiting.push_back(found);
    // exchange returns the old flag: the first report of a batch sees false and posts, a second or
    // third sees true and just waits in the queue.
    if (std::exchange(s.posted, true)) return;
    platform::RunLoop::main().post(0, showWaiting);
  });
}

void StoredDataNotice::forTest_reset() {
  platform::setUnreadableValueNotice({});
  State& s = st();
  std::lock_guard lock(s.m);
  s.show = {};
  s.told.clear();
  s.waiting.clear();
  s.posted = false;
}

}  // namespace lexoria
