// The sample lessons: every document under the content root loads, names its own lesson, and
// lists through its data player (or, for kinds whose player is built elsewhere, through the media
// keys of its kind) only media that exist in the sample content.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "SampleContentPaths.h"
#include "lesson/LessonID.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using lexoria::LessonDataPlayer;
using platform::Value;

// A player that lists media by given key paths: the media keys of the kinds without a player here.
class KeyListPlayer : public LessonDataPlayer {
public:
  // Takes the document by value and moves it into the base, so the caller's copy stays untouched;
  // `data_` used below is that base member.
  KeyListPlayer(Value document, const std::string& id, std::vector<std::string> keys)
      : LessonDataPlayer(std::move(document), id), keys_(std::move(keys)) {}
  // Hands the held document and its dotted key paths to the same extraction helper for every kind,
  // so the kinds differ only in their key lists.
  std::vector<std::string> getResourcesList() override { return extractResourcePathesFrom(data_, keys_); }

private:
  std::vector<std::string> keys_;
};

// Keyed by the two letters that stand at index 7 of a lesson id. The map is built on the first
// call and returned by reference, so the iterators taken in `mediaOf` stay valid. "SC" has no
// entry because `mediaOf` turns it into "SB" before the lookup.
const std::map<std::string, std::vector<std::string>>& mediaKeysByType() {
  static const std::map<std::string, std::vector<std::string>> keys = {
      {"RE",
       {"lessonData.parts.questions.commentary.soundFile", "lessonData.parts.questions.commentary.imageFile",
        "lessonData.parts.questions.choices.choice.imageFile", "lessonData.parts.questions.choices.choice.soundFile",
        "lessonData.parts.questions.question.soundFile", "lessonData.parts.questions.question.imageFile",
        "lessonData.parts.part.imageFile", "lessonData.parts.part.soundFile", "keyPhrase.phrases.phrase.soundFile"}},
      {"WR",
       {"lessonMeta.requiredResources", "lessonData.parts.part.imageFile", "lessonData.parts.scenes.scene.imageFile",
        "lessonData.parts.questions.commentary.imageFile", "lessonData.parts.questions.choices.choice.imageFile"}},
      {"FI",
       {"lessonMeta.requiredResources", "keyPhrase.phrases.phrase.soundFile", "lessonData.parts.part.soundFile",
        "lessonData.parts.questions.commentary.imageFile", "lessonData.parts.questions.commentary.soundFile",
        "lessonData.parts.questions.placeHolder.soundFile", "lessonData.parts.questions.question.soundFile",
        "lessonData.parts.questions.choices.choice.soundFile"}},
      {"SB",
       {"lessonData.parts.questions.qPart.soundFile", "lessonData.parts.questions.qPart.imageFile",
        "lessonData.parts.questions.commentary.soundFile", "lessonData.parts.questions.commentary.imageFile",
        "lessonData.parts.questions.question.soundFile"}},
      {"SD",
       {"lessonData.parts.questions.soundFile", "lessonData.parts.questions.qPart.soundFile",
        "lessonData.parts.questions.qPart.imageFile", "lessonData.parts.questions.commentary.soundFile",
        "lessonData.parts.questions.commentary.imageFile"}},
      {"SA",
       {"lessonData.parts.part.imageFile", "lessonData.parts.stepExplanationImageFile",
        "lessonData.parts.part.scopeImageFile", "lessonData.parts.part.soundFile",
        "lessonData.parts.questions.question.soundFile", "lessonData.parts.questions.question.phrases.imageFile",
        "lessonData.parts.questions.question.phrases.soundFile"}},
  };
  return keys;
}

// A registered player class wins; the key table is consulted only when the registry does not know
// the class. A type found in neither gives an empty list, which the test reports as a failure, so
// a new kind cannot slip through unchecked.
std::vector<std::string> mediaOf(const Value& doc, const std::string& id) {
  const std::string cls = lexoria::LessonDataPlayerRegistry::classNameOf(doc["lessonMeta"]["lessonDataPlayerClass"].toString());
  if (lexoria::LessonDataPlayerRegistry::has(cls)) return lexoria::LessonDataPlayerRegistry::resourcesFor(cls, doc, id);
  // For "R201604RERB02" the two characters from index 7 are "RE".
  std::string type = lexoria::LessonID(id).string().substr(7, 2);
  if (type == "SC") type = "SB";  // the announcement and response tasks share one player
  auto keys = mediaKeysByType().find(type);
  if (keys == mediaKeysByType().end()) return {};
  KeyListPlayer player(doc, id, keys->second);
  return player.getResourcesList();
}

TEST(SampleLessons, EveryDocumentLoadsAndItsMediaExist) {
  // Registration comes before the walk, since `mediaOf` asks the registry for each document's
  // class.
  lexoria::registerLessonDataPlayers();
  const fs::path root = samplecontent::contentRoot();
  std::set<std::string> types;
  int documents = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Media files lie under the same root and are skipped here, so they do not enter the document
    // count.
    if (entry.path().filename() != "data.json") continue;
    ++documents;
    SCOPED_TRACE(entry.path().string());
    auto parsed = platform::parseJson(samplecontent::readFile(entry.path()));
    // Stops the whole test at the first document that does not parse, while the EXPECT checks
    // below let the walk go on to the next one.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Value& doc = parsed.value;
    const Value& meta = doc["lessonMeta"];
    // Documents without a `lessonId` are known by their `testId` instead.
    const std::string id = meta.has("lessonId") ? meta["lessonId"].toString() : meta["testId"].toString();
    lexoria::LessonID lessonId(id);
    // The document lies where the lesson id puts it.
    EXPECT_EQ(fs::path(lessonId.pathToJSON()), fs::relative(entry.path(), root));
    // Ids of nine characters have no four-letter type and are filed under "AC"; in the longer
    // "R201604RERB02" the four characters from index 7 are "RERB".
    types.insert(id.size() == 9 ? "AC" : id.substr(7, 4));
    std::vector<std::string> media;
    ASSERT_NO_THROW(media = mediaOf(doc, id));
    // Without this an empty list would pass, because the loop below would have nothing to check.
    EXPECT_FALSE(media.empty());
    for (const std::string& m : media) EXPECT_TRUE(fs::is_regular_file(root / m)) << m;
  }
  // The exact number of `data.json` files: adding or removing a sample lesson means changing it
  // here.
  EXPECT_EQ(documents, 41);
  // The count alone would not notice one kind replaced by another, so each kind must turn up at
  // least once.
  for (const char* t : {"LRLA", "AC", "RERA", "RERB", "RERC", "RPZA", "PPZA", "FIZA", "FIZB", "WRWA", "WRWB", "WRWC",
                        "WRWD", "WRWE", "WRWF", "SASA", "SBSB", "SCSC", "SDSD"})
    EXPECT_TRUE(types.count(t)) << t;
}

}  // namespace
