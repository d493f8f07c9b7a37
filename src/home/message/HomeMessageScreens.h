#pragma once
// Installs the home message screens into both homes: the notice button, the notice and praise
// chains, the learning record and the push setting; and connects the push-notification service
// to the login scene's token hook.
namespace lexoria {

class HomeMessageScreens {
public:
  static void install();
};

}  // namespace lexoria
