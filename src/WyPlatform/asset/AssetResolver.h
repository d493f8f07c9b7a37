#pragma once
// How asset groups turn content paths into local files. The content cache supplies the real
// one; without a resolver every path goes to the loader unchanged.
#include <functional>
#include <memory>

#include "platform/core/Value.h"

namespace lexoria {

class AssetResolver {
public:
  virtual ~AssetResolver() = default;
  // Replaces, in place, every text path of the "resources" array of every entry by a reference
  // to its local file (an object whose "nativePath" property is the file's path). Paths that
  // cannot be resolved stay texts; onDone gets an object from each of them to its error text.
  // onDone is called once, after this has returned.
  virtual void resolveAssetsList(const std::shared_ptr<platform::Value>& assetsList,
                                 std::function<void(const platform::Value& errors)> onDone) = 0;
  // The same over one resources array, failures ignored.
  virtual void resolveResources(const std::shared_ptr<platform::Value>& resources, std::function<void()> onDone) = 0;
};

}  // namespace lexoria
