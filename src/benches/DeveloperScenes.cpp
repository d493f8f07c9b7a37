#include "benches/DeveloperScenes.h"

#include "benches/SceneTestContentsFW.h"
#include "benches/SceneTestFirstTimeDownload.h"
#include "benches/SceneTestGlobalErrorHandler.h"
#include "benches/SceneTestHome.h"
#include "benches/SceneTestLXServerAPIClient.h"
#include "benches/SceneTestPreferenceSaved.h"
#include "benches/SceneTestResourceDownloader.h"
#include "benches/TestDummyLXQVServerAPIClient.h"

namespace lexoria {

void DeveloperScenes::registerAll() {
  SceneTestHome::registerClass();
  SceneTestLXServerAPIClient::registerClass();
  SceneTestResourceDownloader::registerClass();
  SceneTestFirstTimeDownload::registerClass();
  SceneTestPreferenceSaved::registerClass();
  SceneTestContentsFW::registerClass();
  SceneTestGlobalErrorHandler::registerClass();
  TestDummyLXQVServerAPIClient::registerFactory();
}

}  // namespace lexoria
