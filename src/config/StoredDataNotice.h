#pragma once
// Tells the learner, in one dialog, that stored progress or settings could not be read and what
// was put in their place. Each file is told once per run; files found in one loop step share
// one dialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/ValueFile.h"

namespace lexoria {

class StoredDataNotice {
public:
  // `show` opens the dialog with the message; it runs on the main loop.
  static void install(std::function<void(const std::string& message)> show);
  // The message for what was found unreadable.
  static std::string message(const std::vector<platform::UnreadableValue>& found);
  static void forTest_reset();
};

}  // namespace lexoria
