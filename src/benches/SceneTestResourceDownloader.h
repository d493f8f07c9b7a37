#pragma once
// The content-cache bench: on entry a fixed chain of check groups over the content cache
// (initialisation, path resolution, bulk resolution, the freshness test, the ignore pattern,
// forced and lesson downloads, the file-list refetch and address requests), all recorded in the
// diagnostic log. It empties the cache first. Leaving the scene ends the chain where it waits.
#include <functional>
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class Test;

class SceneTestResourceDownloader : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestResourceDownloader";
  static constexpr const char* RECORDER_NAME = "ResourceDownloader";
  static constexpr const char* FILE1 = "test_resources/sounds/Alphabet/A-1-A.mp3";
  static constexpr const char* FILE2 = "images/common0.atf";
  static constexpr const char* FILE3 = "the_file_is_not_exists.atf";
  static constexpr const char* FILE4 = "test_resources/contents_xx/common/images/InteractionSpeaking.atf";
  static constexpr const char* MISSING_LESSON = "NotExistsLessonId";
  // A role-play lesson of the sample content, a picture that the role-play scene requires and a
  // sound that the lesson's document lists.
  static constexpr const char* TEST_LESSON = "P201612RPZA01";
  static constexpr const char* SCENE_FILE = "images/v1/v1_roleplay_0.atf";
  static constexpr const char* LESSON_FILE = "contents_RP/201612/primary/lesson_01/sounds/v01.mp3";

  static std::shared_ptr<SceneTestResourceDownloader> create() { return makeBench<SceneTestResourceDownloader>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  void enterScene(platform::Event& e) override;

  // The chain; `onEnd` (tests) hears the recorder after the summary.
  void run(std::function<void(const Test&)> onEnd = {});
};

}  // namespace lexoria
