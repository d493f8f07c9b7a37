#include "home/FirstVisitHelp.h"

#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"

namespace lexoria {

void offerHelp(SceneContents& scene, const std::optional<std::string>& uniqueId, const std::string& type) {
  if (type.empty()) return;
  if (auto* bar = dynamic_cast<CommonHeaderBar*>(scene.headerBar().get()))
    bar->setCustomHelpButtonHandler([type] { return HelpDialog::create<HelpDialog>(type); });
  if (LessonResults::isHelpDialogShowed(uniqueId, type)) return;
  LessonResults::saveHelpDialogShowed(uniqueId, type);
  // Leaving the screen (an error dialog's OK, say) drops the wait with it.
  scene.whenModalLayerDismissed([&scene] {
    if (auto* b = dynamic_cast<CommonHeaderBar*>(scene.headerBar().get())) b->helpButtonPushed();
  });
}

}  // namespace lexoria
