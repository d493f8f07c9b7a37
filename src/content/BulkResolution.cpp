/*
 * Replaces the text entries of a shared list by file references as their resolutions are answered.
 * The two factories queue one item per text entry, `run` fixes the total and the limit, and
 * `refill` starts items; each answer calls `refill` again, which keeps the work going and notices
 * the end. Callbacks and the force flag must be set before `run`, since answers and completion use
 * what is stored by then.
 */
#include "content/BulkResolution.h"

#include <algorithm>
#include <utility>

#include "content/ResourceDownloader.h"

using platform::Value;

namespace lexoria {

std::shared_ptr<BulkResolution> BulkResolution::overResources(const std::shared_ptr<Value>& resources) {
  auto b = std::make_shared<BulkResolution>();
  if (!resources || !resources->isArray()) return b;
  const platform::Array& a = resources->arr();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i].isString()) continue;
    b->add(
        resources, [i](Value& v) -> Value* { return v.isArray() && i < v.arr().size() ? &v.arr()[i] : nullptr; },
        a[i].asString());
  }
  return b;
}

std::shared_ptr<BulkResolution> BulkResolution::overAssetsList(const std::shared_ptr<Value>& assetsList) {
  auto b = std::make_shared<BulkResolution>();
  if (!assetsList || !assetsList->isArray()) return b;
  const platform::Array& entries = assetsList->arr();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const platform::Array& res = entries[e]["resources"].arr();
    for (std::size_t i = 0; i < res.size(); ++i) {
      if (!res[i].isString()) continue;
      b->add(
          assetsList,
          [e, i](Value& v) -> Value* {
            // Looked up read-only: the caller may have changed the list meanwhile, and a lookup
            // by key must not add what it no longer has.
            if (!v.isArray() || e >= v.arr().size()) return nullptr;
            Value& entry = v.arr()[e];
            if (!std::as_const(entry)["resources"].isArray()) return nullptr;
            platform::Array& r = entry["resources"].arr();
            return i < r.size() ? &r[i] : nullptr;
          },
          res[i].asString());
    }
  }
  return b;
}

// The slot is looked up again when the file arrives, since a pointer taken now would dangle once
// the array reallocates. The captured `holder` keeps the list alive until then, and a null file
// leaves the text in place.
void BulkResolution::add(const std::shared_ptr<Value>& holder, Locate locate, const std::string& path) {
  queue_.push_back({path, [holder, locate = std::move(locate), path](const std::shared_ptr<LocalFile>& file) {
                      if (!file) return;
                      Value* slot = locate(*holder);
                      if (slot && slot->isString() && slot->asString() == path) *slot = Value::reference(file);
                    }});
}

void BulkResolution::run(int limit) {
  if (queue_.empty()) {
    if (onComplete_) onComplete_();
    return;
  }
  // Divisor of the progress fraction; the early return above keeps it from being zero.
  total_ = queue_.size();
  limit_ = std::max(1, limit);
  refill();
}

void BulkResolution::refill() {
  // The callbacks hold this pointer, so the object survives until its last answer even when the
  // caller drops it.
  auto self = shared_from_this();
  // Locally answered items do not raise `downloads_`: with a limit of 2, five cached entries all
  // start in this one pass.
  while (downloads_ < limit_ && !queue_.empty()) {
    Item item = std::move(queue_.front());
    queue_.pop_front();
    ++inFlight_;
    std::string path = item.path;
    // Every answer comes after the call has returned, so the flag is set before it is read.
    auto downloading = std::make_shared<bool>(false);
    *downloading = startResolution(
        path,
        [self, downloading, onLoad = std::move(item.onLoad)](const std::shared_ptr<LocalFile>& file) {
          // The entry is replaced before the counters drop, so the completion sees a finished
          // list.
          if (onLoad) onLoad(file);
          --self->inFlight_;
          if (*downloading) --self->downloads_;
          self->refill();
        },
        force_,
        [self, path](const std::string& reason) {
          // Keyed by path, so a path listed twice is reported once.
          self->errors_.set(path, reason);
          return true;
        });
    if (*downloading) ++downloads_;
  }
  // With 10 entries, 4 in flight and 3 queued, this reports 1 - 7/10 = 0.3.
  if (onProgress_)
    onProgress_(1.0 - static_cast<double>(static_cast<std::size_t>(inFlight_) + queue_.size()) /
                          static_cast<double>(total_));
  if (inFlight_ == 0 && queue_.empty() && !completed_) {
    completed_ = true;
    // An errors callback that answers false ends the request without the completion.
    if (errors_.size() > 0 && onErrors_ && !onErrors_(errors_)) return;
    if (onComplete_) onComplete_();
  }
}

}  // namespace lexoria
