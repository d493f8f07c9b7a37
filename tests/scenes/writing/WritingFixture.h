#pragma once
// The running application with the writing atlas and sounds, a member whose course mode is set,
// and a member-server facade that records the lesson posts and answers as scripted.
#include "lesson/LessonPostFixture.h"
#include "shell/SceneNames.h"

namespace writingtest {

using lessonposttest::kMember;
using PostClient = lessonposttest::PostingClient;

class WritingFixture : public lessonposttest::LessonPostFixture {
protected:
  // The writing atlas and sounds, and the sample content folders a test plays.
  explicit WritingFixture(std::vector<std::string> folders = {"images"})
      : LessonPostFixture(std::move(folders), 3, {lexoria::SceneNames::DOOR, lexoria::SceneNames::SHORT_TERM_DOOR}) {}
};

}  // namespace writingtest
