#pragma once
// The lesson document ("data.json") as typed data: parsed once when a data player is made, then
// read by the player and its scene. The keys every kind shares (metadata, key phrases, parts,
// questions, choices, turns, background changes and their media) are typed fields; each part,
// question, choice, turn and phrase also keeps its own JSON object, because the scenes' displays
// read further keys of the same objects (texts, speech settings) that differ from kind to kind.
//
// The keys a player writes for its scene (a part's number, a question's serial number, the part
// recording carried by the first question, the choices' order) go through the setters below, so
// the typed field and the object a scene receives from json() always agree.
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

// A malformed lesson document: the text names the place ("lessonData.parts[1].questions[0]").
class LessonDocumentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The two media keys of the document's objects; empty when absent.
struct LessonMedia {
  std::string soundFile;
  std::string imageFile;
};

// A time limit the document does not give.
inline constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();

struct LessonMeta {
  std::string lessonId;
  std::string testId;
  std::string lessonDataPlayerClass;
  std::string lessonName;
  std::string subtype;
  std::vector<std::string> requiredResources;
  int questionOrder = 0;               // 2: random order
  double limitTimeQuestion = kNoTime;  // seconds
  std::optional<double> clearCondition;  // percent
  std::optional<double> okCondition;
  std::optional<double> goodCondition;
  std::optional<double> greatCondition;
};

struct PhraseText {
  std::string enText;
  std::string jpText;
};

struct LessonPhrase {
  int phraseNo = 0;
  int pronunciationFlag = 0;
  PhraseText text;
  std::string soundFile;
  platform::Value json;  // the entry as the rehearsal screens read it
};

struct KeyPhrase {
  PhraseText title;
  std::vector<LessonPhrase> phrases;
  // The phrase entries as one array, for the rehearsal screens.
  platform::Value phraseList() const;
};

struct LessonChoice {
  int choiceNo = 0;
  std::string text;
  bool flag = false;       // `bool`: writing, a slot of the sentence or a text to type
  bool hasChoice = false;  // the `choice` object is there
  LessonMedia media;
  platform::Value json;
};

class LessonQuestion {
public:
  int questionNo = 0;
  int choiceOrder = 0;  // 2: shuffled
  LessonMedia question;       // the question's own recording and picture
  LessonMedia hint;           // pattern practice: the hint recording (writing: `hint` is a flag)
  LessonMedia commentary;     // shown from the result board
  // `choicesType`: the kind of question within listening (LR) and writing (WR) lessons.
  int kindLR = 0;
  int kindWR = 0;
  // The answer in the form of its kind: a choice number, a list of them, or texts.
  platform::Value answer;
  // `placeHolder.text`: word sort, the sentence with its blanks; writing, the rows to order.
  platform::Value placeHolderText;
  bool hasChoices() const { return hasChoices_; }
  const std::vector<LessonChoice>& choices() const { return choices_; }
  int serialNo() const { return serialNo_; }

  // Choices in choiceNo order, or permuted by `order` (indexes into the parsed order).
  void orderChoices(const std::vector<std::size_t>* order);
  void setSerialNo(int n);
  void setSpeechForPart(const std::string& soundFile);

  // The question object as scenes read it, with the keys written above.
  const platform::Value& json() const { return json_; }

private:
  friend struct LessonDocumentParser;
  std::vector<LessonChoice> choices_;
  bool hasChoices_ = false;
  int serialNo_ = 0;
  platform::Value json_;
};

struct LessonTurn {
  int turnNo = 0;
  std::optional<int> speakerType;  // 0: the member speaks
  LessonMedia speaker;
  LessonMedia speech;
  LessonMedia commentary;
  platform::Value json;
  bool isMemberTurn() const { return speakerType && *speakerType == 0; }
};

struct BackgroundChange {
  double changeTiming = 0;  // the turn number before which the background changes
  std::string imageFile;
  platform::Value json;
};

class LessonPart {
public:
  std::optional<int> partNo;  // absent in some kinds; the listening players number the parts
  int partType = 0;
  int displayNum = 0;
  int productFlag = 0;  // listening test: 1 practice, 2 actual
  std::optional<std::string> partInitial;  // listening test: the part letter
  int questionOrder = 0;
  double limitTimePart = kNoTime;
  LessonMedia material;  // the part's own recording and picture
  bool hasQuestions() const { return hasQuestions_; }
  bool hasTurns() const { return hasTurns_; }
  std::vector<LessonQuestion>& questions() { return questions_; }
  const std::vector<LessonQuestion>& questions() const { return questions_; }
  const std::vector<LessonTurn>& turns() const { return turns_; }
  const std::vector<BackgroundChange>& scenes() const { return scenes_; }

  void setPartNo(int n);
  void setPartInitial(const std::string& initial);
  // Questions in questionNo order (stable); turns in turnNo order.
  void sortQuestions();
  void sortTurns();

  // The part object as scenes read it: its own keys with its questions, turns and background
  // changes as they stand now.
  platform::Value json() const;

private:
  friend struct LessonDocumentParser;
  std::vector<LessonQuestion> questions_;
  std::vector<LessonTurn> turns_;
  std::vector<BackgroundChange> scenes_;
  bool hasQuestions_ = false;
  bool hasTurns_ = false;
  platform::Value json_;
};

class LessonDocument {
public:
  LessonMeta meta;
  KeyPhrase keyPhrase;
  std::vector<LessonPart> parts;

  LessonDocument() = default;
  // Throws LessonDocumentError for a malformed document; the two errors of the metadata keep the
  // texts the lesson scenes have always shown.
  static LessonDocument parse(platform::Value document);

  // The whole document as it stands (parts, questions and the keys the player wrote).
  platform::Value json() const;
  // Every question's object with its part's `partNo`, parts and questions in document order: what
  // the result board lists when opened from the rehearsal screen.
  platform::Array questionsForReview() const;
  // Texts of the media found at the given key paths ("lessonData.parts.part.soundFile"): array
  // elements keep their array's path; a text counts when it ends in a file extension. In document
  // order, with repeats.
  std::vector<std::string> mediaAt(const std::vector<std::string>& keyPaths) const;

private:
  friend struct LessonDocumentParser;
  platform::Value json_;
};

// The random order of questionOrder and choiceOrder.
inline constexpr int kRandomOrder = 2;

}  // namespace lexoria
