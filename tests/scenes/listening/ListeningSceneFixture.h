#pragma once
// The application started on the headless engine with the sample listening lesson and test, a
// member in the regular course and a facade whose posts are recorded and answered as scripted.
#include "lesson/LessonPostFixture.h"
#include "scenes/listening/SceneListening.h"
#include "shell/SceneNames.h"

namespace listeningtest {

using lessonposttest::kMember;
using lessonposttest::PostingClient;
inline constexpr const char* kLesson = "R201604LRLA03";
inline constexpr const char* kTest = "R201600AC";

class ListeningSceneFixture : public lessonposttest::LessonPostFixture {
protected:
  ListeningSceneFixture()
      : LessonPostFixture({"images/v1", "images/v1.1", "images/v2", "contents_LR", "contents_AC"}, 2,
                          {lexoria::SceneNames::DOOR, lexoria::SceneNames::SHORT_TERM_DOOR, lexoria::SceneNames::APP_TOP}) {}
  void SetUp() override {
    LessonPostFixture::SetUp();
    lexoria::SceneListening::registerClass();
  }
};

}  // namespace listeningtest
