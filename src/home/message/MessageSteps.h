#pragma once
// A home message chain's steps: one scene event a step, in ascending display order, dispatched
// with the step's index and id, under a touch mask that keeps the home still until the chain ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/Scene.h"
#include "home/message/CommonAppTop.h"
#include "platform/core/Event.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Quad.h"

namespace lexoria {

class MessageSteps {
public:
  // `prefix` + a step's id names its event; `idKey` names the id in what the event carries.
  MessageSteps(Scene& scene, const char* prefix, const char* idKey)
      : scene_(std::static_pointer_cast<Scene>(scene.shared_from_this())), prefix_(prefix), idKey_(idKey) {}

  // Lays the mask, sorts `items` by display order and registers one event a step, heard by
  // `listen(index)`; `idOf(item)` gives a step's id.
  template <class Items, class IdOf, class Listen>
  void lay(Items& items, IdOf idOf, Listen listen) {
    auto scene = scene_.lock();
    if (!scene) return;
    mask_ = CommonAppTop::addTouchMask(*scene);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.displayOrder < b.displayOrder; });
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::uint32_t id = idOf(items[i]);
      Step step{prefix_ + std::to_string(id), id, nullptr};
      step.listener = scene->addEventListener(step.type, listen(i));
      steps_.push_back(std::move(step));
    }
  }

  void dispatch(std::size_t index) const {
    auto scene = scene_.lock();
    if (!scene || index >= steps_.size()) return;
    scene->dispatchEventWith(steps_[index].type, false,
                             platform::Value::object({{"index", static_cast<double>(index)},
                                                      {idKey_, static_cast<double>(steps_[index].id)}}));
  }

  // Takes the step events and the mask away.
  void remove() {
    if (auto scene = scene_.lock())
      for (const auto& s : steps_) scene->removeEventListener(s.type, s.listener);
    if (mask_) mask_->removeFromParent(true);
    mask_.reset();
  }

  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const auto& s : steps_) out.push_back(s.type);
    return out;
  }
  const std::shared_ptr<platform::Quad>& mask() const { return mask_; }

private:
  struct Step {
    std::string type;
    std::uint32_t id;
    platform::Listener listener;
  };
  std::weak_ptr<Scene> scene_;
  std::string prefix_;
  std::string idKey_;
  std::vector<Step> steps_;
  std::shared_ptr<platform::Quad> mask_;
};

}  // namespace lexoria
