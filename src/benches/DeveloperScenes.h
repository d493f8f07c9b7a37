#pragma once
// Every developer scene of this folder and the canned member-server client, registered at once
// (for programs that start the application themselves: tests and the screens tour). Each
// factory still makes nothing without a debug deployment.
namespace lexoria {

class DeveloperScenes {
public:
  static void registerAll();
};

}  // namespace lexoria
