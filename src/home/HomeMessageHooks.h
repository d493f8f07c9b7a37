#pragma once
// What the homes ask of the home message screens (notice list, notice and praise chains,
// learning record, push setting), which live above the homes and install themselves here. A hook
// that is not installed leaves its screen out: a chain then ends at once.
#include <functional>
#include <string>
#include <vector>

#include "memberapi/definitions/Summary.h"

namespace lexoria {

class Scene;

struct HomeMessageHooks {
  // The notice button: the list or the single notice, with the scene to enter again afterwards.
  std::function<void(Scene& home, const std::string& backScene)> openNoticeList;
  // The notice chain; `onEnd` only when it has run through.
  std::function<void(Scene& home, const std::vector<Notice>& notices, std::function<void()> onEnd)> startNoticeChain;
  std::function<void(Scene& home, const std::string& levelName, const std::vector<Homehage>& messages)>
      startPraiseChain;
  // The learning record; `onClose` when it closes or its fetch has failed.
  std::function<void(Scene& home, std::function<void()> onClose)> openLearningRecord;
  // The push setting of the member, with the close handling both homes share (the stored setting
  // posted when a token is stored, then the dialog closed). `onClose`, when given, runs after that
  // with the function that closes the dialog (closing twice is harmless).
  using CloseHandler = std::function<void(std::function<void()> closeDialog)>;
  std::function<void(Scene& home, const std::string& uniqueId, CloseHandler onClose)> openPushSetting;

  static HomeMessageHooks& installed() {
    static HomeMessageHooks hooks;
    return hooks;
  }
};

}  // namespace lexoria
