#pragma once
// A headless engine with plain-colour button and dialog pictures, and the open-dialog count
// reset around each test.
#include <gtest/gtest.h>

#include <memory>

#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "platform/display/objects/DisplayObject.h"
#include "support/engine/HeadlessEngine.h"

class DialogFixture : public ::testing::Test {
protected:
  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>();
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
  }
  void TearDown() override {
    lexoria::ModalDialog::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    headless.reset();
  }
  // Past the opening or closing fade (0.25 s).
  void settle() { headless->stepFrames(30); }
  // Taps the centre of an object on the stage.
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }

  std::unique_ptr<testsupport::HeadlessEngine> headless;
  testsupport::ScopedFakeAssets assets;
};
