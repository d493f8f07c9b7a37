/*
 * Forwards both kinds of request to ResourceDownloader and adapts its separate error and
 * completion callbacks to a single completion call.
 */
#include "content/resolver/ContentCacheResolver.h"

#include "content/ResourceDownloader.h"

namespace lexoria {

using platform::Value;

void ContentCacheResolver::resolveAssetsList(const std::shared_ptr<Value>& assetsList,
                                             std::function<void(const Value& errors)> onDone) {
  // Shared by both callbacks, so it lives until they are gone. If no error is reported, onDone
  // gets an empty object.
  auto errors = std::make_shared<Value>(Value::object());
  ResourceDownloader::resolveAssetsList(
      assetsList, [errors, onDone] { onDone(*errors); }, {}, false,
      [errors](const Value& e) {
        *errors = e;
        return true;  // the caller decides whether to go on
      });
}

void ContentCacheResolver::resolveResources(const std::shared_ptr<Value>& resources, std::function<void()> onDone) {
  ResourceDownloader::resolveResources(resources, std::move(onDone));
}

}  // namespace lexoria
