/*
 * Builds a row of letter slots and a row of letter tiles under it, registers both with one
 * drag-and-drop system and judges the word afresh after a completed drop. Slots and tiles carry
 * their letter in textData, and the judgement compares nothing else, so either "o" of "Shoot" fits
 * either "o" slot. Leaving the scene deactivates the system and unhooks the tiles before the base
 * class takes its turn.
 */
#include "benches/SceneTestDragDropClasses.h"

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "config/Preference.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

void styleLetter(TextWithBackgroundTexture& t) {
  t.setFontName(Preference::current().defaultEnglishFont());
  t.setFontBold(true);
  t.setFontColor(0);
  t.setFontSize(85);
}

}  // namespace

void SceneTestDragDropClasses::registerClass() { registerBench<SceneTestDragDropClasses>(NAME); }

Value SceneTestDragDropClasses::requiredAssetsList() const {
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back("images/vocabulary" + std::to_string(i) + ".atf");
    paths.push_back("images/vocabulary" + std::to_string(i) + ".xml");
  }
  return assetList(paths);
}

void SceneTestDragDropClasses::enterScene(Event& e) {
  SceneTest::enterScene(e);
  // The system doubles as the mark that the puzzle is built; a second pass would add another set
  // of slots and tiles.
  if (system_) return;
  system_ = std::make_unique<DragDropSystem>();
  const std::string word = WORD;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::string letter(1, word[i]);
    // Runs from 137 for the first letter to 737 for the fifth; the tiles use the same formula, so
    // each starts straight below its slot.
    const double x = 137 + 150 * static_cast<double>(i);
    auto target = make<DroppableText>(AssetLookup::getTexture("Vc_Ct_くぼみ"));
    target->textData = letter;
    styleLetter(*target);
    target->setPosition(x, 250);
    addChild(target);
    system_->addDroppable(target);
    stageCarpenter->addRemovePool(target);
    targets_.push_back(target);
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::string letter(1, word[i]);
    auto tile = make<DraggableText>(AssetLookup::getTexture("Vc_Ct_Alphabetbox"), letter);
    tile->textData = letter;
    styleLetter(*tile);
    tile->setPosition(137 + 150 * static_cast<double>(i), 550);
    tile->onDropCompleted = whileShown([this](IDroppable*) { dropCompleted(); });
    addChild(tile);
    system_->addDraggable(tile);
    stageCarpenter->addRemovePool(tile);
    tiles_.push_back(tile);
  }
  homeButtonToFront();
  // Both delays count from here, so the system is off for 6 - 3 = 3 seconds.
  callOnGlobalJuggler(DEACTIVATE_AT, whileShown([this] {
    if (!system_) return;
    system_->deactivate();
    trace("DragDropSystem: deactivated");
  }));
  callOnGlobalJuggler(ACTIVATE_AT, whileShown([this] {
    if (!system_) return;
    system_->activate();
    trace("DragDropSystem: activated");
  }));
}

void SceneTestDragDropClasses::exitScene(Event& e) {
  if (system_) system_->deactivate();
  for (auto& tile : tiles_) tile->onDropCompleted = nullptr;
  SceneTest::exitScene(e);
}

void SceneTestDragDropClasses::dropCompleted() {
  bool correct = true, complete = true;
  for (const auto& target : targets_) {
    // An empty slot gives null here, and so would a draggable of another kind; both count as not
    // filled.
    auto* dropped = dynamic_cast<DraggableText*>(target->droppedDraggable());
    if (dropped) {
      trace("ドロップ済: " + target->textData + " <= " + dropped->textData);
      if (dropped->textData != target->textData) correct = false;
    } else {
      trace("未ドロップ: " + target->textData);
      // An empty slot clears both flags, a wrong letter only the first: with "h" and "t" swapped
      // the word is complete but not correct.
      correct = complete = false;
    }
  }
  trace(std::string("正解？: ") + (correct ? "true" : "false") + " 全部埋まってる？:" + (complete ? "true" : "false"));
}

}  // namespace lexoria
