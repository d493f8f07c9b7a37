#pragma once
// The application that the executable starts: the start-up of LXMain with the ".atf" download
// rewrite added first once the scene stack and the content cache are ready.
#include "shell/LXMain.h"

namespace lexoria {

class LexoriaQV : public LXMain {
public:
  explicit LexoriaQV(LXMainOptions options = {}) : LXMain(std::move(options)) {}
  void srotyBoardInitialized() override;
};

}  // namespace lexoria
