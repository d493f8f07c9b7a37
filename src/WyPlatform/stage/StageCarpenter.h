#pragma once
// Builds the display subtree of a stage plan (an array of plain entries, one per object) into a
// parent, registers the buttons it makes, and moves the objects between their start, transition
// and dismiss states, all together or one by one by id. Its tweens run on the engine's global
// juggler, so pausing a scene does not stop them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/scene/Scene.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

class StageCarpenter {
public:
  using Completion = std::function<void()>;

  explicit StageCarpenter(platform::Value stagePlans);
  virtual ~StageCarpenter();
  StageCarpenter(const StageCarpenter&) = delete;
  StageCarpenter& operator=(const StageCarpenter&) = delete;

  // Buttons are made inactive; the scene activates them. Raises the asset groups' error for a
  // texture that is not loaded and platform::Error for an entry that names nothing to make.
  void create(const std::shared_ptr<platform::DisplayObjectContainer>& parent, Scene* scene = nullptr);
  void start();
  void dismiss(bool emptyRemovePool = false);

  platform::DisplayObjectPtr getById(const std::string& id) const;
  // Time: the one given, else the entry's `time` (start, unstart) or `dismissTime` (dismiss,
  // undismiss). An unknown id is ignored.
  void startById(const std::string& id, std::optional<double> time = std::nullopt, const std::string& easing = {},
                 Completion onComplete = {});
  void dismissById(const std::string& id, std::optional<double> time = std::nullopt, const std::string& easing = {},
                   Completion onComplete = {});
  void unstartById(const std::string& id, std::optional<double> time = std::nullopt, const std::string& easing = {},
                   Completion onComplete = {});
  void undismissById(const std::string& id, std::optional<double> time = std::nullopt,
                     const std::string& easing = {}, Completion onComplete = {});

  // Sets every object that has an id as the target's property of that name.
  void setPropertiesByIds(platform::Object& target);
  // Calls each entry's `enterFrame` function with the object followed by `args`.
  void enterFrame(const std::vector<platform::Value>& args = {});

  void addRemovePool(const platform::DisplayObjectPtr& object);
  void removeRemovePool();

  struct Record {
    platform::DisplayObjectPtr object;
    platform::Value entry;
  };
  const std::vector<std::shared_ptr<Record>>& records() const { return stageObjects; }
  std::size_t removePoolSize() const { return removePool.size(); }

protected:
  virtual void create_rec(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                          const platform::Value& plans, Scene* scene);
  // The object an entry describes (null when the entry is skipped); buttons are registered.
  platform::DisplayObjectPtr makeObject(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                                        const platform::Value& entry, Scene* scene);
  // Pivot, touchability, record, parent and id of a made object.
  void placeObject(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                   const platform::DisplayObjectPtr& object, const platform::Value& entry);

  static void applyState(platform::DisplayObject& object, const platform::Value& state);
  void move(const std::shared_ptr<Record>& record, const platform::Value& state, double time,
            const std::string& easing, Completion onComplete);

  platform::Value stagePlans;
  std::vector<std::shared_ptr<Record>> stageObjects;
  std::map<std::string, std::shared_ptr<Record>, std::less<>> accessers;
  std::vector<platform::DisplayObjectPtr> removePool;

private:
  enum class Target { Start, Transition, Dismiss, Undismiss };
  void moveById(const std::string& id, Target target, std::optional<double> time, const std::string& easing,
                Completion onComplete);
};

}  // namespace lexoria
