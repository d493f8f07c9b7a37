#pragma once
// The drag-and-drop bench: a five-letter word puzzle on the drag-and-drop kit that traces after
// every drop whether the word is complete and correct; the kit is switched off after 3 s and on
// again after 6 s.
#include <memory>
#include <string>
#include <vector>

#include "benches/SceneTest.h"
#include "control/dragdrop/DragDropSystem.h"
#include "control/dragdrop/DraggableText.h"
#include "control/dragdrop/DroppableText.h"

namespace lexoria {

class SceneTestDragDropClasses : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestDragDropClasses";
  static constexpr const char* WORD = "Shoot";
  static constexpr double DEACTIVATE_AT = 3;
  static constexpr double ACTIVATE_AT = 6;

  static std::shared_ptr<SceneTestDragDropClasses> create() { return makeBench<SceneTestDragDropClasses>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  DragDropSystem* system() const { return system_.get(); }
  const std::vector<std::shared_ptr<DroppableText>>& targets() const { return targets_; }
  const std::vector<std::shared_ptr<DraggableText>>& tiles() const { return tiles_; }

private:
  void dropCompleted();

  std::unique_ptr<DragDropSystem> system_;
  std::vector<std::shared_ptr<DroppableText>> targets_;
  std::vector<std::shared_ptr<DraggableText>> tiles_;
};

}  // namespace lexoria
