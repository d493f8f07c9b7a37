/*
 * Clears the login from view and offers three debug buttons that delete downloaded content, delete
 * local records or quit. Both deletions show the loading indicator, do their work, replace the
 * single result line and end in finishDeletion, which enables the quit button. A content folder
 * goes to the recursive delete only after a path check has accepted it. build has to run first,
 * since it fills the button list in the order that finishDeletion relies on.
 */
#include "home/login/DataResetScreen.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "content/ResourceDownloader.h"
#include "home/login/LoginPlacements.h"
#include "platform/core/Trace.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {

using namespace platform;
namespace fs = std::filesystem;

void DataResetScreen::build() {
  LoadingIndicator::hide();
  ctx_.scene.deactivateButtons();
  for (const char* id : {"accountLogin", "logout", "btnBack", "btnClose", "loginForm"}) ctx_.setVisible(id, false);
  auto exitButton = UIFactory::newDebugButton(&ctx_.scene, "終了", [] { Runtime::instance().exit(); });
  centreAt(*exitButton, kLoginAt.resetExit);
  Value style = StandardButton::STYLE_DEBUG;
  // The nested label style is put back after its size is set, so the style handed to both deletion
  // buttons carries it.
  Value labelStyle = style["label_style"];
  labelStyle.set("size", kLoginAt.resetLabelSize);
  style.set("label_style", labelStyle);
  auto labelled = [&](const std::string& label, std::function<void()> f, const Placement& at) {
    auto b = make<StandardButton>(label, std::move(f), false, style);
    b->setAvoidFilter(true);
    centreAt(*b, at);
    ctx_.scene.addChild(b);
    // These buttons are activated one by one, because build switched the scene's buttons off and
    // does not switch them on again.
    b->activate();
    return b;
  };
  auto contents = labelled("学習データを削除", ctx_.guard([this] { deleteContents(); }), kLoginAt.resetContents);
  auto user = labelled("ユーザーデータを削除", ctx_.guard([this] { deleteUserData(); }), kLoginAt.resetUser);
  // The quit button must stay first: finishDeletion activates index 0.
  buttons_ = {exitButton, contents, user};
}

void DataResetScreen::setResultLine(const std::string& text) {
  // The old line goes before a new one is made, so at most one is on the scene; an empty text just
  // clears it.
  if (resultLine_) {
    resultLine_->removeFromParent();
    resultLine_.reset();
  }
  if (text.empty()) return;
  const std::string font = LoginContext::fontName();
  resultLine_ = UIFactory::label(
      text, {.size = kLoginAt.resultLineSize, .color = 0x000000, .hAlign = "center", .font = font.c_str()},
      *kLoginAt.resultLine.box, Fit::Shrink);
  place(*resultLine_, kLoginAt.resultLine);
  ctx_.scene.addChild(resultLine_);
}

bool DataResetScreen::isDeletableAppFolder(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !folder.is_absolute()) return false;
  // Normalising first exposes paths that climb: "/data/.." becomes "/" and is refused as the root.
  fs::path f = folder.lexically_normal();
  if (f == f.root_path()) return false;
  if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).lexically_normal() == f) return false;
  if (fs::is_symlink(folder, ec)) return false;
  // Compares whole path components with links resolved, so "/app/cache2" is not inside
  // "/app/cache" although the text begins the same. An empty root or a path that cannot be
  // resolved counts as outside.
  auto inside = [&](const fs::path& root) {
    if (root.empty()) return false;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(f, ec);
    if (ec) return false;
    auto [ri, ci] = std::mismatch(r.begin(), r.end(), c.begin(), c.end());
    return ri == r.end();
  };
  const auto& cache = platform::cacheDirectory();
  return (cache && inside(*cache)) || inside(platform::applicationStorageDirectory());
}

void DataResetScreen::deleteContents() {
  LoadingIndicator::show(true);
  std::string appid;
  try {
    // A configuration that throws leaves the id empty, and the deletion goes on with that.
    appid = Preference::current().applicationId();
  } catch (const std::exception&) {
  }
  std::error_code ec;
  fs::path folder;
  const auto& cache = platform::cacheDirectory();
  const auto& storage = platform::applicationStorageDirectory();
  // The storage folder is a fallback, used when there is no cache directory to look in.
  if (cache && fs::is_directory(*cache, ec)) folder = ResourceDownloader::cacheFolderFor(appid);
  else if (!storage.empty() && fs::is_directory(storage, ec)) folder = storage / "Caches";
  if (folder.empty()) {
    setResultLine(NO_FOLDERS);
  } else {
    // symlink_status looks at the link and not its target, so even a dangling link counts as
    // existing; the folder check then refuses it and the trace is written.
    if (fs::exists(fs::symlink_status(folder, ec)) && isDeletableAppFolder(folder)) platform::deleteRecursively(folder);
    else if (fs::exists(fs::symlink_status(folder, ec)))
      platform::trace("[SceneLogin] the content cache folder lies outside the application's folders: not deleted");
    setResultLine(CONTENT_DELETED);
  }
  finishDeletion();
}

void DataResetScreen::deleteUserData() {
  LoadingIndicator::show(true);
  // Takes down an earlier result before the records are removed.
  setResultLine("");
  LessonResults::removeAllData();
  setResultLine(USER_DATA_DELETED);
  finishDeletion();
}

// Once something is deleted the member is told to quit, and may.
void DataResetScreen::finishDeletion() {
  if (!buttons_.empty()) buttons_[0]->activate();
  LoadingIndicator::hide();
}

}  // namespace lexoria
