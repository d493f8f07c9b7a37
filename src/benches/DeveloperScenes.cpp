/*
 * Runs the registration of each bench class in turn, then that of the canned client's factory.
 * Every class is named outright, so the linker keeps its object file even when the benches come
 * from a static library.
 */
#include "benches/DeveloperScenes.h"

#include "benches/SceneTestContentsFW.h"
#include "benches/SceneTestFirstTimeDownload.h"
#include "benches/SceneTestGlobalErrorHandler.h"
#include "benches/SceneTestHome.h"
#include "benches/SceneTestLXServerAPIClient.h"
#include "benches/SceneTestPreferenceSaved.h"
#include "benches/SceneTestResourceDownloader.h"
#include "benches/TestDummyLXQVServerAPIClient.h"
#include "benches/SceneTestBGM.h"
#include "benches/SceneTestSpeakingJudgeAgent.h"
#include "benches/SceneTestResultBoard.h"
#include "benches/SceneTestNativeAnimationPlayer.h"
#include "benches/SceneTestNativeMoviePlayer.h"
#include "benches/SceneTestScrollField.h"
#include "benches/SceneTestTextField.h"
#include "benches/SceneTestLoadingIndicator.h"
#include "benches/SceneTestFontsAndTypeWriter.h"
#include "benches/SceneTestHeaderBar.h"
#include "benches/SceneTestModalDialogs.h"
#include "benches/SceneTestMailbox.h"
#include "benches/SceneTestBackgroundImage.h"
#include "benches/SceneTestDragDropClasses.h"

namespace lexoria {

// Call this before a developer scene is asked for by name. A new bench needs both its include
// above and a line here to be registered this way. No debug check is made at this point:
// registering goes ahead in any deployment, and the refusal comes when a factory is asked to make
// something.
void DeveloperScenes::registerAll() {
  SceneTestHome::registerClass();
  SceneTestLXServerAPIClient::registerClass();
  SceneTestResourceDownloader::registerClass();
  SceneTestFirstTimeDownload::registerClass();
  SceneTestPreferenceSaved::registerClass();
  SceneTestContentsFW::registerClass();
  SceneTestGlobalErrorHandler::registerClass();
  SceneTestScrollField::registerClass();
  SceneTestTextField::registerClass();
  SceneTestLoadingIndicator::registerClass();
  SceneTestFontsAndTypeWriter::registerClass();
  SceneTestHeaderBar::registerClass();
  SceneTestModalDialogs::registerClass();
  SceneTestMailbox::registerClass();
  SceneTestBackgroundImage::registerClass();
  SceneTestDragDropClasses::registerClass();
  SceneTestNativeAnimationPlayer::registerClass();
  SceneTestNativeMoviePlayer::registerClass();
  SceneTestBGM::registerClass();
  SceneTestSpeakingJudgeAgent::registerClass();
  SceneTestResultBoard::registerClass();
  // This one is not a scene, hence registerFactory instead of registerClass.
  TestDummyLXQVServerAPIClient::registerFactory();
}

}  // namespace lexoria
