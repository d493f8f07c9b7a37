#pragma once
// The stage builder of the split-resource screens: textures come from the split groups (with
// the ordinary groups behind them), and every object built, at every depth, goes into the
// remove pool, so removeRemovePool takes down the whole built tree.
#include <functional>
#include <string>
#include <unordered_set>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/stage/StageCarpenter.h"

namespace lexoria {

class ResourcesSplitStageCarpenter : public StageCarpenter {
public:
  explicit ResourcesSplitStageCarpenter(platform::Value plans) : StageCarpenter(std::move(plans)) {}

  static ActivatableButtonPtr newButton(platform::DisplayObjectContainer* parent, const std::string& atlasName,
                                        const std::string& spriteNameMain, const std::string& spriteNameDown,
                                        std::function<void()> onPush, const platform::Value& overTexture = {},
                                        bool avoidFilter = false);

  // Runs `build` with the split groups as the picture lookups of whatever it makes.
  static void withSplitLookups(const std::function<void()>& build);

protected:
  void create_rec(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const platform::Value& plans,
                  Scene* scene) override;

private:
  std::unordered_set<const platform::DisplayObject*> pooled_;
};

}  // namespace lexoria
