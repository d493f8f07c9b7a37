// The typed lesson document: every sample lesson of every kind parses and gives back exactly the
// document it was made from; a malformed document is refused with the place of its fault; the
// keys a player writes reach the objects its scene reads; the rank and its text convert both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "lesson/PlayerTestSupport.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using lexoria::LessonDocument;
using lexoria::LessonDocumentError;
using lessontest::PlayerJson;
using platform::Value;

// A parse error is reported without ending the test, and whatever value the parser left is still
// returned.
Value json(const std::string& text) {
  auto r = platform::parseJson(text);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

// Collects the data.json files below the sample root. Directory iteration has no fixed order, so
// the list is sorted to keep runs and their failure messages comparable. A missing root throws
// from the iterator.
std::vector<fs::path> sampleDocuments() {
  std::vector<fs::path> out;
  const fs::path root = fs::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == "data.json") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps the bytes as they are, with no line-end conversion. A file that cannot be
// opened yields empty text, which then shows up as a parse failure in json().
Value readJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return json(text.str());
}

TEST(LessonDocument, EverySampleLessonParsesAndGivesBackItsDocument) {
  std::set<std::string> kinds;
  for (const fs::path& file : sampleDocuments()) {
    SCOPED_TRACE(file.string());
    const Value original = readJson(file);
    LessonDocument doc;
    ASSERT_NO_THROW(doc = LessonDocument::parse(original));
    // A document carries a lesson id or a test id; the lesson id is taken first, and one of the
    // two must be filled.
    const std::string id = doc.meta.lessonId.empty() ? doc.meta.testId : doc.meta.lessonId;
    EXPECT_FALSE(id.empty());
    // Climbs from lesson_03/data.json past the lesson, level and month folders, so
    // contents_LR/201604/rookie/lesson_03/data.json gives contents_LR.
    kinds.insert(file.parent_path().parent_path().parent_path().parent_path().filename().string());
    EXPECT_EQ(doc.parts.size(), original["lessonData"]["parts"].size());
    for (std::size_t p = 0; p < doc.parts.size(); ++p) {
      // Compares the counts list by list before the whole document, so that a lost entry is
      // reported with its list and not just as two unequal documents.
      const Value& part = original["lessonData"]["parts"][p];
      EXPECT_EQ(doc.parts[p].questions().size(), part["questions"].size());
      EXPECT_EQ(doc.parts[p].turns().size(), part["turns"].size());
      EXPECT_EQ(doc.parts[p].scenes().size(), part["scenes"].size());
    }
    EXPECT_EQ(doc.keyPhrase.phrases.size(), original["keyPhrase"]["phrases"].size());
    // Nothing of the document is lost on the way through the model.
    EXPECT_EQ(PlayerJson::jsonOf(doc), original);
  }
  // Every lesson kind has a sample: the eleven type codes.
  EXPECT_EQ(kinds, (std::set<std::string>{"contents_AC", "contents_FI", "contents_LR", "contents_PP", "contents_RE",
                                          "contents_RP", "contents_SA", "contents_SB", "contents_SC", "contents_SD",
                                          "contents_WR"}));
}

TEST(LessonDocument, TypesTheSharedKeysOfAListeningLesson) {
  // Reads one of the shipped samples, so the expected values below must change together with that
  // file.
  const LessonDocument doc = LessonDocument::parse(readJson(fs::path(LEXORIA_SOURCE_DIR) /
                                                            "resources/Lexoria-QV-resources/contents_root/contents_LR/"
                                                            "201604/rookie/lesson_03/data.json"));
  EXPECT_EQ(doc.meta.lessonId, "R201604LRLA03");
  // Plain numbers in the metadata; the conditions are optional, and comparing an optional with a
  // number also fails when it is empty.
  EXPECT_EQ(doc.meta.limitTimeQuestion, 20);
  EXPECT_EQ(doc.meta.clearCondition, 60);
  EXPECT_EQ(doc.meta.greatCondition, 100);
  EXPECT_EQ(doc.keyPhrase.title.jpText, "自己紹介を聞き取ろう");
  ASSERT_EQ(doc.keyPhrase.phrases.size(), 3u);
  EXPECT_EQ(doc.keyPhrase.phrases[0].text.enText, "Nice to meet you.");
  EXPECT_EQ(doc.keyPhrase.phrases[0].soundFile, "%/sounds/v01.mp3");
  EXPECT_EQ(doc.keyPhrase.phrases[0].pronunciationFlag, 1);
  const lexoria::LessonPart& part = doc.parts.at(0);
  EXPECT_EQ(part.partNo, 1);
  EXPECT_EQ(part.partType, 4);
  EXPECT_EQ(part.material.soundFile, "%/sounds/part1.mp3");
  EXPECT_EQ(part.material.imageFile, "%/images/part1.png");
  const lexoria::LessonQuestion& q = part.questions().at(0);
  EXPECT_EQ(q.questionNo, 1);
  EXPECT_EQ(q.question.soundFile, "%/sounds/v05.mp3");
  EXPECT_EQ(q.commentary.soundFile, "%/sounds/v06.mp3");
  // The answer stays an untyped value, so it is compared as one.
  EXPECT_EQ(q.answer, Value(1));
  ASSERT_EQ(q.choices().size(), 5u);
  EXPECT_EQ(q.choices()[0].media.imageFile, "%/images/soccer.png");
  // The second question's choices carry text where the first one's carry pictures; both arrive in
  // the same choice type.
  EXPECT_EQ(part.questions().at(1).choices()[0].text, "Every Sunday.");
}

TEST(LessonDocument, TypesTheTurnsAndBackgroundsOfARolePlay) {
  // The turns stand in the document as 2, then 1. Parsing keeps that order, so turns()[0] is the
  // one with turnNo 2. A speakerType of 0 marks the member's own turn.
  const LessonDocument doc = LessonDocument::parse(json(R"({"lessonMeta": {"lessonId": "R201612RPZA01"},
      "lessonData": {"parts": [{"turns": [{"turnNo": 2, "speakerType": 0, "speech": {"soundFile": "%/b.mp3"}},
                                          {"turnNo": 1, "speakerType": "1", "speaker": {"imageFile": "%/s.png"}}],
                                "scenes": [{"changeTiming": 1, "scene": {"imageFile": "%/bg.png"}}]}]}})"));
  const lexoria::LessonPart& part = doc.parts.at(0);
  ASSERT_EQ(part.turns().size(), 2u);
  EXPECT_TRUE(part.turns()[0].isMemberTurn());
  EXPECT_EQ(part.turns()[0].speech.soundFile, "%/b.mp3");
  EXPECT_FALSE(part.turns()[1].isMemberTurn());  // a number written as text still counts
  EXPECT_EQ(part.turns()[1].speaker.imageFile, "%/s.png");
  EXPECT_EQ(part.scenes().at(0).imageFile, "%/bg.png");
  // An absent part number stays empty and does not turn into 0, so a reader can tell it from a
  // number that was written.
  EXPECT_FALSE(part.partNo.has_value());
}

TEST(LessonDocument, TypesTheKindSpecificKeysTheScenesRead) {
  // One part with a good and a poor case of each key: times given as text, as a word, as a number
  // and not at all; choices with fewer and fewer media; and turns with a negative and a positive
  // delay.
  const LessonDocument doc = LessonDocument::parse(json(R"({"lessonMeta": {"lessonId": "R201612RPZA01"},
      "lessonData": {"parts": [{"directiveText": "Listen.", "directiveText2nd": "Speak.", "directiveText3rd": "Hear.",
        "part": {"text": "A passage."},
        "questions": [{"question": {"enText": "I run.", "jpText": "走る", "time": "12.5", "tokens": ["I", 2],
                                    "grammarFile": "%/g.jsgf"},
                       "choices": [{"choiceNo": 1, "choice": {"text": "a", "imageFile": "%/a.png", "soundFile": "%/a.mp3"}},
                                   {"choiceNo": 2, "choice": {"text": "b", "soundFile": "%/b.mp3"}},
                                   {"choiceNo": 3, "choice": {"text": "c"}}, {"choiceNo": 4}]},
                      {"question": {"time": "soon"}}, {"question": {"time": 30}}, {}],
        "turns": [{"speech": {"text": "Hello there.", "delay": -2, "time": 8}}, {"speech": {"delay": 1.5}}]}]}})"));
  const lexoria::LessonPart& part = doc.parts.at(0);
  EXPECT_EQ(part.directiveText, "Listen.");
  EXPECT_EQ(part.directiveText2nd, "Speak.");
  EXPECT_EQ(part.directiveText3rd, "Hear.");
  EXPECT_EQ(part.materialText, "A passage.");
  const lexoria::LessonQuestion& q = part.questions().at(0);
  EXPECT_EQ(q.questionText.enText, "I run.");
  EXPECT_EQ(q.questionText.jpText, "走る");
  // A time written as text is read as a number, so "12.5" gives 12.5.
  EXPECT_EQ(q.speech.time, 12.5);
  // Tokens are kept as text, so the number 2 in the list becomes "2".
  EXPECT_EQ(q.speech.tokens, (std::vector<std::string>{"I", "2"}));
  EXPECT_EQ(q.speech.grammarFile, "%/g.jsgf");
  // A time that does not read as seconds, or none, leaves the lessons' default.
  EXPECT_FALSE(part.questions().at(1).speech.time.has_value());
  EXPECT_EQ(part.questions().at(2).speech.time, 30);
  EXPECT_FALSE(part.questions().at(3).speech.time.has_value());
  // Absent tokens give an empty optional, which a scene can tell from a list that has no entries.
  EXPECT_FALSE(part.questions().at(3).speech.tokens.has_value());
  EXPECT_TRUE(part.questions().at(3).speech.grammarFile.empty());
  // A picture wins over a recording, a recording over a text.
  using lexoria::ChoiceKind;
  std::vector<ChoiceKind> kinds;
  for (const lexoria::LessonChoice& c : q.choices()) kinds.push_back(c.kind);
  // The first choice has all three media and counts as a picture, the second has sound and text
  // and counts as a sound, and the third has text alone. The fourth has no body at all and falls
  // back to text.
  EXPECT_EQ(kinds,
            (std::vector<ChoiceKind>{ChoiceKind::Picture, ChoiceKind::Sound, ChoiceKind::Text, ChoiceKind::Text}));
  const lexoria::LessonTurn& turn = part.turns().at(0);
  EXPECT_EQ(turn.speechText, "Hello there.");
  // The document says -2, and the parser raises it to 0; the 1.5 of the next turn passes
  // unchanged.
  EXPECT_EQ(turn.speechDelay, 0);  // never negative
  EXPECT_EQ(turn.spoken.time, 8);
  EXPECT_EQ(part.turns().at(1).speechDelay, 1.5);
  EXPECT_TRUE(part.turns().at(1).speechText.empty());
}

TEST(LessonDocument, RefusesAMalformedDocumentNamingThePlace) {
  // The metadata is valid, so a document built on it can fail for no reason but the fragment a
  // case puts in.
  const std::string meta = R"("lessonMeta": {"lessonId": "R201604LRLA03"})";
  auto withParts = [&](const std::string& parts) { return "{" + meta + R"(, "lessonData": {"parts": )" + parts + "}}"; };
  // Wraps a fragment as the single question of the single part, which is why the places in these
  // messages start with lessonData.parts[0].questions[0].
  auto withQuestion = [&](const std::string& q) { return withParts(R"([{"questions": [)" + q + "]}]"); };
  // Each row holds a name for the trace, a document with one fault and the full message expected.
  // Places count from zero, so the null in [{}, null] is parts[1]. The part number 2444444444 is a
  // well-formed number but exceeds 2147483647, the largest signed 32-bit value, so it is reported
  // as out of range and not as a wrong type.
  const struct {
    const char* name;
    std::string document;
    std::string message;
  } cases[] = {
      {"not an object", "[]", "学習データにメタ情報 (lessonMeta) がありません。"},
      {"no metadata", R"({"lessonData": {"parts": []}})", "学習データにメタ情報 (lessonMeta) がありません。"},
      {"metadata not an object", R"({"lessonMeta": "R201604LRLA03"})", "学習データにメタ情報 (lessonMeta) がありません。"},
      {"no lesson id", R"({"lessonMeta": {"subtype": "RA"}})",
       "学習データに レッスンID (lessonMeta.lessonID) または テストID (lessonMeta.testId) がありません。"},
      {"lesson data not an object", "{" + meta + R"(, "lessonData": []})", "lessonData is not an object in data.json."},
      {"parts not a list", withParts("{}"), "lessonData.parts is not a list in data.json."},
      {"a missing part", withParts("[{}, null]"), "lessonData.parts[1] is not an object in data.json."},
      {"a part number of the wrong type", withParts(R"([{"partNo": {"n": 1}}])"),
       "lessonData.parts[0].partNo is not a number in data.json."},
      {"a part number that is no number", withParts(R"([{"partNo": "one"}])"),
       "lessonData.parts[0].partNo is not a number in data.json."},
      {"a part number past the counters' range", withParts(R"([{"partNo": 2444444444}])"),
       "lessonData.parts[0].partNo is out of range in data.json."},
      {"questions not a list", withParts(R"([{"questions": 3}])"),
       "lessonData.parts[0].questions is not a list in data.json."},
      {"a question not an object", withQuestion(R"("q")"), "lessonData.parts[0].questions[0] is not an object in data.json."},
      {"an empty choice list", withQuestion(R"({"questionNo": 1, "choices": []})"),
       "lessonData.parts[0].questions[0].choices is an empty choice list in data.json."},
      {"choices not a list", withQuestion(R"({"choices": {"choiceNo": 1}})"),
       "lessonData.parts[0].questions[0].choices is not a list in data.json."},
      {"a choice not an object", withQuestion(R"({"choices": [{"choiceNo": 1}, 2]})"),
       "lessonData.parts[0].questions[0].choices[1] is not an object in data.json."},
      {"a sound that is no text", withQuestion(R"({"question": {"soundFile": 7}})"),
       "lessonData.parts[0].questions[0].question.soundFile is not a text in data.json."},
      {"a question body not an object", withQuestion(R"({"question": "hello"})"),
       "lessonData.parts[0].questions[0].question is not an object in data.json."},
      {"a picture that is no text", withParts(R"([{"part": {"imageFile": ["a.png"]}}])"),
       "lessonData.parts[0].part.imageFile is not a text in data.json."},
      {"a directive that is no text", withParts(R"([{"directiveText": {"en": "Listen."}}])"),
       "lessonData.parts[0].directiveText is not a text in data.json."},
      {"a passage that is no text", withParts(R"([{"part": {"text": ["A", "passage"]}}])"),
       "lessonData.parts[0].part.text is not a text in data.json."},
      {"a question text that is no text", withQuestion(R"({"question": {"jpText": {}}})"),
       "lessonData.parts[0].questions[0].question.jpText is not a text in data.json."},
      {"a grammar that is no text", withQuestion(R"({"question": {"grammarFile": 3}})"),
       "lessonData.parts[0].questions[0].question.grammarFile is not a text in data.json."},
      {"a turn's line that is no text", withParts(R"([{"turns": [{"speech": {"text": true}}]}])"),
       "lessonData.parts[0].turns[0].speech.text is not a text in data.json."},
      {"turns not a list", withParts(R"([{"turns": {}}])"), "lessonData.parts[0].turns is not a list in data.json."},
      {"a speaker type that is no number", withParts(R"([{"turns": [{"speakerType": "me"}]}])"),
       "lessonData.parts[0].turns[0].speakerType is not a number in data.json."},
      {"a background change not an object", withParts(R"([{"scenes": [1]}])"),
       "lessonData.parts[0].scenes[0] is not an object in data.json."},
      {"key phrases not a list", "{" + meta + R"(, "keyPhrase": {"phrases": "hello"}})",
       "keyPhrase.phrases is not a list in data.json."},
      {"a phrase recording that is no text", "{" + meta + R"(, "keyPhrase": {"phrases": [{"phrase": {"soundFile": 1}}]}})",
       "keyPhrase.phrases[0].phrase.soundFile is not a text in data.json."},
      {"a clear condition that is no number",
       R"({"lessonMeta": {"lessonId": "R201604LRLA03", "clearCondition": true}})",
       "lessonMeta.clearCondition is not a number in data.json."},
      {"a required resource that is no text", R"({"lessonMeta": {"lessonId": "R201604LRLA03", "requiredResources": [1]}})",
       "lessonMeta.requiredResources[0] is not a text in data.json."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LessonDocument::parse(json(c.document));
      ADD_FAILURE() << "accepted";
    } catch (const LessonDocumentError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(LessonDocument, EveryPlayerRefusesAMalformedDocumentWhenItIsMade) {
  // The registry has to be filled before has() and create() can find the players by name.
  lexoria::registerLessonDataPlayers();
  // Carries the id that create() is given below, so the id comparison passes and the empty choice
  // list is the one fault.
  const Value broken = json(R"({"lessonMeta": {"lessonId": "R201604LRLA03"},
      "lessonData": {"parts": [{"questions": [{"questionNo": 1, "choices": []}]}]}})");
  // Sound in itself, because absent parts are allowed; it can be refused only for naming lesson 04
  // where 03 is asked for.
  const Value otherLesson = json(R"({"lessonMeta": {"lessonId": "R201604LRLA04"}})");
  for (const char* kind : {"LessonDataPlayerListening", "LessonDataPlayerListeningTest", "LessonDataPlayerReading",
                           "LessonDataPlayerRoleplay", "LessonDataPlayerPatternPractice", "LessonDataPlayerInfo",
                           "LessonDataPlayerDescription", "LessonDataPlayerReadAloud"}) {
    SCOPED_TRACE(kind);
    // Stops at a name that is not registered, so that the failure is not mistaken for a refused
    // document.
    ASSERT_TRUE(lexoria::LessonDataPlayerRegistry::has(kind));
    try {
      lexoria::LessonDataPlayerRegistry::create(kind, broken, "R201604LRLA03");
      ADD_FAILURE() << "accepted";
    } catch (const LessonDocumentError& e) {
      EXPECT_EQ(std::string(e.what()), "lessonData.parts[0].questions[0].choices is an empty choice list in data.json.");
    }
    try {
      lexoria::LessonDataPlayerRegistry::create(kind, otherLesson, "R201604LRLA03");
      ADD_FAILURE() << "accepted";
    } catch (const LessonDocumentError& e) {
      EXPECT_EQ(std::string(e.what()),
                "学習データ内に記載されたレッスンIDとLessonDataPlayer初期化時に指定されたレッスンIDが一致しません。");
    }
  }
}

TEST(LessonDocument, AbsentListsAndMembersAreEmpty) {
  // The smallest useful document: a test id in place of a lesson id, no conditions, no key
  // phrases, and a question with nothing but its number.
  const LessonDocument doc = LessonDocument::parse(json(R"({"lessonMeta": {"testId": "R201600AC"},
      "lessonData": {"parts": [{"partNo": 1, "questions": [{"questionNo": 1}]}]}})"));
  EXPECT_EQ(doc.meta.testId, "R201600AC");
  EXPECT_FALSE(doc.meta.clearCondition.has_value());
  // Unlike the conditions, the time limit is a plain number and is NaN when absent. NaN is unequal
  // to itself, so a comparison with == could not detect it.
  EXPECT_TRUE(std::isnan(doc.meta.limitTimeQuestion));
  EXPECT_TRUE(doc.keyPhrase.phrases.empty());
  // A caller that walks the list gets an empty array, not an undefined value.
  EXPECT_EQ(doc.keyPhrase.phraseList(), Value::array());
  const lexoria::LessonQuestion& q = doc.parts.at(0).questions().at(0);
  // A question without a choice list is accepted, while one with an empty list is refused as
  // malformed.
  EXPECT_FALSE(q.hasChoices());
  EXPECT_TRUE(q.question.soundFile.empty());
  EXPECT_TRUE(q.answer.isUndefined());
  // With no lesson data at all the parts are just empty. The id "x" passes too, so parsing asks
  // for an id but not for its format.
  EXPECT_TRUE(LessonDocument::parse(json(R"({"lessonMeta": {"lessonId": "x"}})")).parts.empty());
}

TEST(LessonDocument, KeysThePlayerWritesReachTheObjectsTheSceneReads) {
  // Both the questions and the first question's choices are written in descending order, so that
  // each sort has something to move.
  LessonDocument doc = LessonDocument::parse(json(R"({"lessonMeta": {"lessonId": "R201604LRLA03"},
      "lessonData": {"parts": [{"name": "first", "questions": [
        {"questionNo": 2, "choices": [{"choiceNo": 2, "choice": {"text": "b"}}, {"choiceNo": 1, "choice": {"text": "a"}}]},
        {"questionNo": 1}]}]}})"));
  lexoria::LessonPart& part = doc.parts.at(0);
  part.setPartNo(4);
  // Must come before the reference below is taken: after the sort, index 1 holds questionNo 2, the
  // question that has choices.
  part.sortQuestions();
  lexoria::LessonQuestion& second = part.questions().at(1);
  second.setSerialNo(7);
  second.setSpeechForPart("%/part.mp3");
  // Without an index list the choices are put in the order of their numbers, so choice 1 with the
  // text "a" moves to the front.
  second.orderChoices(nullptr);
  EXPECT_EQ(second.choices()[0].text, "a");
  EXPECT_EQ(second.serialNo(), 7);
  EXPECT_EQ(second.speechForPart(), "%/part.mp3");
  // The recording was set on one question and must not leak into its neighbour.
  EXPECT_TRUE(part.questions().at(0).speechForPart().empty());

  // Converts the part back after the changes. The name, which no setter touched, must survive, and
  // the new numbers, order and recording must show under the keys checked here.
  const Value p = PlayerJson::jsonOf(part);
  EXPECT_EQ(p["name"].asString(), "first");
  EXPECT_EQ(p["partNo"].asNumber(), 4);
  EXPECT_EQ(p["questions"][0]["questionNo"].asNumber(), 1);
  EXPECT_EQ(p["questions"][1]["__serialNo"].asNumber(), 7);
  EXPECT_EQ(p["questions"][1]["speechForPart"].asString(), "%/part.mp3");
  EXPECT_EQ(p["questions"][1]["choices"][0]["choice"]["text"].asString(), "a");
  // The part written alone must equal the same part inside the whole document; otherwise a change
  // would be visible through one of them and not the other.
  EXPECT_EQ(PlayerJson::jsonOf(doc)["lessonData"]["parts"][0], p);

  // The choices now stand as 1, 2, so the index list {1, 0} puts choice 2 in front again.
  const std::vector<std::size_t> reversed{1, 0};
  second.orderChoices(&reversed);
  EXPECT_EQ(PlayerJson::jsonOf(second)["choices"][0]["choiceNo"].asNumber(), 2);
}

TEST(LessonDocument, MediaAtKeyPathsInDocumentOrder) {
  // "noext" has no file extension and is left out of the media. The same recording appears in both
  // parts to show whether repeats are merged.
  const LessonDocument doc = LessonDocument::parse(json(R"({"lessonMeta": {"lessonId": "x", "requiredResources": ["%/a.png", "noext"]},
      "lessonData": {"parts": [{"part": {"soundFile": "%/p.mp3"}}, {"part": {"soundFile": "%/p.mp3"}}]}})"));
  // A key path names no list index: on reaching a list the search goes through its entries, so
  // parts.part.soundFile yields one result per part. Repeats are kept, so a caller that wants each
  // file once has to filter them.
  EXPECT_EQ(doc.mediaAt({"lessonMeta.requiredResources", "lessonData.parts.part.soundFile"}),
            (std::vector<std::string>{"%/a.png", "%/p.mp3", "%/p.mp3"}));
  // A path that matches nothing gives an empty list and does not throw.
  EXPECT_TRUE(doc.mediaAt({"lessonData.parts.part.imageFile"}).empty());
}

}  // namespace
