#pragma once
// The help of a door or top: the header bar's help button opens the help of `type`, and on the
// member's first visit the help opens by itself once the dialogs on show have closed (a wait that
// dies with the screen's visit).
#include <optional>
#include <string>

#include "shell/SceneContents.h"

namespace lexoria {

void offerHelp(SceneContents& scene, const std::optional<std::string>& uniqueId, const std::string& type);

}  // namespace lexoria
