#pragma once
// The lesson document ("data.json") as typed data: parsed once when a data player is made, then
// read by the player and its scene. The keys the scenes read (metadata, key phrases, parts,
// questions, choices, turns, background changes, their media and texts) are typed fields, each
// checked once here.
//
// Each part, question, choice, turn and phrase also keeps its own JSON object, which only the
// players reach (LessonDataPlayer::jsonOf): it is what a result carries to the result board and
// what the writing scenes still read. The keys a player writes (a part's number, a question's
// serial number, the part recording carried by the first question, the choices' order) go
// through the setters below, so the typed field and that object always agree.
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

class LessonDataPlayer;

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

private:
  friend struct LessonDocumentParser;
  friend struct KeyPhrase;
  platform::Value json_;  // the entry as the rehearsal screens read it
};

struct KeyPhrase {
  PhraseText title;
  std::vector<LessonPhrase> phrases;
  // The phrase entries as one array, for the rehearsal screens.
  platform::Value phraseList() const;
};

// What a choice shows: a picture when it has one, else a recording when it has one, else its text.
enum class ChoiceKind { Text, Picture, Sound };

// What the learner is to say and how it is judged: a pattern-practice question's `question` or a
// role-play turn's `speech`.
struct SpeechTarget {
  std::optional<double> time;  // `time` in seconds (a number, or a text that reads as one)
  std::optional<std::vector<std::string>> tokens;  // the expected words, when listed
  std::string grammarFile;
};

struct LessonChoice {
  int choiceNo = 0;
  ChoiceKind kind = ChoiceKind::Text;
  std::string text;
  bool flag = false;       // `bool`: writing, a slot of the sentence or a text to type
  bool hasChoice = false;  // the `choice` object is there
  LessonMedia media;

private:
  friend struct LessonDocumentParser;
  friend class LessonQuestion;
  platform::Value json_;
};

// A question's choices in display order.
using LessonChoices = std::vector<LessonChoice>;

class LessonQuestion {
public:
  int questionNo = 0;
  int choiceOrder = 0;  // 2: shuffled
  LessonMedia question;       // the question's own recording and picture
  PhraseText questionText;    // `question.enText`, `question.jpText`
  SpeechTarget speech;        // pattern practice: what `question` asks to be said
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
  const LessonChoices& choices() const { return choices_; }
  int serialNo() const { return serialNo_; }
  // The part's recording, carried by the part's first question (empty on the others).
  const std::string& speechForPart() const { return speechForPart_; }

  // Choices in choiceNo order, or permuted by `order` (indexes into the parsed order).
  void orderChoices(const std::vector<std::size_t>* order);
  void setSerialNo(int n);
  void setSpeechForPart(const std::string& soundFile);

private:
  friend struct LessonDocumentParser;
  friend class LessonPart;
  friend class LessonDocument;
  friend class LessonDataPlayer;
  // The question's object with the keys written above.
  const platform::Value& json() const { return json_; }
  LessonChoices choices_;
  bool hasChoices_ = false;
  int serialNo_ = 0;
  std::string speechForPart_;
  platform::Value json_;
};

struct LessonTurn {
  int turnNo = 0;
  std::optional<int> speakerType;  // 0: the member speaks
  LessonMedia speaker;
  LessonMedia speech;
  std::string speechText;  // `speech.text`
  double speechDelay = 0;  // `speech.delay` in seconds, never negative
  SpeechTarget spoken;     // the member's turn: what is to be said
  LessonMedia commentary;
  bool isMemberTurn() const { return speakerType && *speakerType == 0; }

private:
  friend struct LessonDocumentParser;
  friend class LessonPart;
  friend class LessonDataPlayer;
  platform::Value json_;
};

struct BackgroundChange {
  double changeTiming = 0;  // the turn number before which the background changes
  std::string imageFile;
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
  std::string directiveText;
  std::string directiveText2nd;  // role play: the directives of the second and third passes
  std::string directiveText3rd;
  LessonMedia material;      // the part's own recording and picture
  std::string materialText;  // `part.text`: the part's passage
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

private:
  friend struct LessonDocumentParser;
  friend class LessonDocument;
  friend class LessonDataPlayer;
  // The part's object: its own keys with its questions, turns and background changes as they
  // stand now.
  platform::Value json() const;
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

  // Every question's object with its part's `partNo`, parts and questions in document order: what
  // the result board lists when opened from the rehearsal screen.
  platform::Array questionsForReview() const;
  // Texts of the media found at the given key paths ("lessonData.parts.part.soundFile"): array
  // elements keep their array's path; a text counts when it ends in a file extension. In document
  // order, with repeats.
  std::vector<std::string> mediaAt(const std::vector<std::string>& keyPaths) const;

private:
  friend struct LessonDocumentParser;
  friend class LessonDataPlayer;
  // The whole document as it stands (parts, questions and the keys the player wrote).
  platform::Value json() const;
  platform::Value json_;
};

// A text of the document, or none when it is empty (the document left it out).
inline std::optional<std::string> givenText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The random order of questionOrder and choiceOrder.
inline constexpr int kRandomOrder = 2;

}  // namespace lexoria
