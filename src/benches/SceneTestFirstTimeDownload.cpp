/*
 * Forces a fresh download on entering: the caches are emptied, the progress dialog is opened, and
 * only then is the downloader started. Completion and leaving the scene both end in closeDialog,
 * which does nothing the second time.
 */
#include "benches/SceneTestFirstTimeDownload.h"

#include "content/ResourceDownloader.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

void SceneTestFirstTimeDownload::registerClass() { registerBench<SceneTestFirstTimeDownload>(NAME); }

void SceneTestFirstTimeDownload::enterScene(Event& e) {
  SceneTest::enterScene(e);
  showTestLog();
  log("一括ダウンロード: 最初のダウンロードに要るレッスンと素材をすべて取り直します");
  finished_ = false;
  ResourceDownloader::clearCaches();
  dialog_ = DownloadProgressModalDialog::create();
  dialog_->start();
  Array classes;
  for (const std::string& name : ScenesPreference::classesForFirstDownload()) classes.push_back(Value::classRef(name));
  // Held weakly, so the progress callback does not keep a closed dialog alive.
  std::weak_ptr<DownloadProgressModalDialog> weak = dialog_;
  ResourceDownloader::downloadLessonDataAndAssets(
      Value::array(std::move(classes)), whileShown([this] {
        finished_ = true;
        log("一括ダウンロード: 完了");
        closeDialog();
      }),
      whileShown([weak](double fraction) {
        if (auto d = weak.lock()) d->setProgress(fraction);
      }));
}

void SceneTestFirstTimeDownload::exitScene(Event& e) {
  closeDialog();
  SceneTest::exitScene(e);
}

void SceneTestFirstTimeDownload::closeDialog() {
  if (!dialog_) return;
  // A dialog already on its way out is not dismissed again, but the pointer is dropped either way.
  if (!dialog_->isDismissing() && !dialog_->isDismissed()) dialog_->dismiss();
  dialog_.reset();
}

}  // namespace lexoria
