#pragma once
// The bulk-download bench: empties the content cache and downloads, behind the download-progress
// dialog, every file that the scenes of the developer shortcut list require. Leaving the scene
// closes the dialog and drops the rest of the wait.
#include <memory>
#include <string>

#include "benches/SceneTest.h"
#include "dialog/DownloadProgressModalDialog.h"

namespace lexoria {

class SceneTestFirstTimeDownload : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestFirstTimeDownload";

  static std::shared_ptr<SceneTestFirstTimeDownload> create() { return makeBench<SceneTestFirstTimeDownload>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  // Null once the download has ended.
  const std::shared_ptr<DownloadProgressModalDialog>& dialog() const { return dialog_; }
  bool finished() const { return finished_; }

private:
  void closeDialog();

  std::shared_ptr<DownloadProgressModalDialog> dialog_;
  bool finished_ = false;
};

}  // namespace lexoria
