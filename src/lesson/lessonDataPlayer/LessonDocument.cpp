/*
 * Reads a lesson's data.json into typed parts, questions, turns and phrases, and writes it back
 * out as JSON. Parsing goes top down, handing each reader the place of its object so that an error
 * can name it. The typed objects keep their source JSON beside the typed fields; setters update
 * both, while a changed order of questions or turns reaches the JSON when json() rebuilds those
 * lists. Review lists and media lookup start from that rebuilt JSON, so they see the changes made
 * after parsing.
 */
#include "lesson/lessonDataPlayer/LessonDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <functional>
#include <regex>
#include <set>
#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

// Reads one object of the document at a time; every error names the object's place.
struct LessonDocumentParser {
  // Being noreturn lets readers such as text() end in a call to it without a return value.
  [[noreturn]] static void fail(const std::string& where, const std::string& what) {
    throw LessonDocumentError(where + " " + what + " in data.json.");
  }

  // An empty place means the top of the document, so the key stands alone without a leading dot.
  // Together with item() this builds places like "lessonData.parts[0].questions[2]".
  static std::string join(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
  static std::string item(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

  // A number, or a text that reads as one (older documents write some numbers as texts).
  static std::optional<double> number(const Value& object, const char* key, const std::string& where) {
    const Value& v = object[key];
    if (v.isNullish()) return std::nullopt;
    // Other kinds, such as a list or a flag, become NaN so that the one finiteness test below
    // refuses them together with unreadable texts and infinities.
    const double n = v.isNumber() || v.isString() ? v.toNumber() : std::nan("");
    if (!std::isfinite(n)) fail(join(where, key), "is not a number");
    return n;
  }
  // A whole number the document's counters can hold; anything past an int is refused, not wrapped.
  static std::optional<int> optionalInteger(const Value& object, const char* key, const std::string& where) {
    const auto n = number(object, key, where);
    if (!n) return std::nullopt;
    // The range is tested on the double, before the cast, because converting a value an int cannot
    // hold is undefined behaviour.
    if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
      fail(join(where, key), "is out of range");
    // The cast drops a fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(*n);
  }
  // The fallback stands in for an absent or null value; a present value that is no number or out
  // of range still throws.
  static int integer(const Value& object, const char* key, const std::string& where, int fallback = 0) {
    return optionalInteger(object, key, where).value_or(fallback);
  }
  // Absent or null gives an empty text. A number is accepted in its text form, so an id may be
  // written without quotes; path() is stricter and refuses one.
  static std::string text(const Value& object, const char* key, const std::string& where) {
    const Value& v = object[key];
    if (v.isNullish()) return {};
    if (v.isString()) return v.asString();
    if (v.isNumber()) return v.toString();
    fail(join(where, key), "is not a text");
  }
  // An optional member object; absent gives an empty one.
  static const Value& object(const Value& parent, const char* key, const std::string& where) {
    const Value& v = parent[key];
    if (!v.isNullish() && !v.isObject()) fail(join(where, key), "is not an object");
    return v;
  }
  // An optional list; false when absent.
  static bool list(const Value& parent, const char* key, const std::string& where) {
    const Value& v = parent[key];
    if (v.isNullish()) return false;
    if (!v.isArray()) fail(join(where, key), "is not a list");
    return true;
  }
  // An optional list read entry by entry into `out`; false when absent.
  template <class T, class Read>
  static bool entries(const Value& parent, const char* key, const std::string& where, std::vector<T>& out, Read read) {
    // Returns true for a present but empty list, which lets callers tell [] from a missing key. An
    // error thrown by `read` leaves the entries before it in `out`.
    if (!list(parent, key, where)) return false;
    const Array& values = parent[key].arr();
    for (std::size_t i = 0; i < values.size(); ++i) out.push_back(read(values[i], item(join(where, key), i)));
    return true;
  }
  static void mustBeObject(const Value& v, const std::string& where) {
    if (!v.isObject()) fail(where, "is not an object");
  }
  // A media path is a text or absent.
  static std::string path(const Value& object, const char* key, const std::string& where) {
    const Value& v = object[key];
    if (v.isNullish()) return {};
    if (!v.isString()) fail(join(where, key), "is not a text");
    return v.asString();
  }
  // When the member is absent both paths come out empty, so callers test the paths rather than the
  // object.
  static LessonMedia media(const Value& parent, const char* key, const std::string& where) {
    const Value& o = object(parent, key, where);
    const std::string at = join(where, key);
    return LessonMedia{path(o, "soundFile", at), path(o, "imageFile", at)};
  }

  // `time` and `tokens` are read leniently: a value that does not read as a time or a word list
  // leaves the lessons' defaults (60 s, the words of the text).
  static SpeechTarget speechTarget(const Value& o, const std::string& where) {
    SpeechTarget out;
    const Value& time = o["time"];
    if (time.isNumber() && std::isfinite(time.toNumber())) {
      out.time = time.toNumber();
    } else if (time.isString() && !time.asString().empty()) {
      // The empty text is kept out above because strtod would stop at its start, which is also its
      // end, and the test below would take it for a valid 0.
      const std::string& t = time.asString();
      char* end = nullptr;
      const double seconds = std::strtod(t.c_str(), &end);
      // The whole text has to be consumed: "45" gives 45, while "45s" stops before the s and
      // leaves the default. Texts such as "inf" are parsed by strtod but fail the finiteness test.
      if (end == t.c_str() + t.size() && std::isfinite(seconds)) out.time = seconds;
    }
    // An empty list is still assigned, so it counts as given and does not bring back the default.
    if (o["tokens"].isArray()) {
      std::vector<std::string> words;
      for (const Value& token : o["tokens"].arr()) words.push_back(token.toString());
      out.tokens = std::move(words);
    }
    // Unlike the two members above, a grammar file that is not a text is an error.
    out.grammarFile = path(o, "grammarFile", where);
    return out;
  }

  // The one required section: a document without lessonMeta, or with neither id key in it, is
  // refused. has() looks for the key, and text() then reads both ids, leaving a missing one empty.
  static LessonMeta meta(const Value& doc) {
    const Value& m = doc["lessonMeta"];
    if (!m.isObject()) throw LessonDocumentError("学習データにメタ情報 (lessonMeta) がありません。");
    if (!m.has("lessonId") && !m.has("testId"))
      throw LessonDocumentError(
          "学習データに レッスンID (lessonMeta.lessonID) または テストID (lessonMeta.testId) がありません。");
    const std::string at = "lessonMeta";
    LessonMeta meta;
    meta.lessonId = text(m, "lessonId", at);
    meta.testId = text(m, "testId", at);
    meta.lessonDataPlayerClass = text(m, "lessonDataPlayerClass", at);
    meta.lessonName = text(m, "lessonName", at);
    meta.subtype = text(m, "subtype", at);
    if (list(m, "requiredResources", at)) {
      const Array& paths = m["requiredResources"].arr();
      for (std::size_t i = 0; i < paths.size(); ++i) {
        // A null entry is refused here too, whereas a null list counts as absent.
        if (!paths[i].isString()) fail(item(join(at, "requiredResources"), i), "is not a text");
        meta.requiredResources.push_back(paths[i].asString());
      }
    }
    meta.questionOrder = integer(m, "questionOrder", at);
    // A missing limit becomes kNoTime, so it is not confused with a limit of 0.
    meta.limitTimeQuestion = number(m, "limitTimeQuestion", at).value_or(kNoTime);
    // The four conditions stay optional, so a threshold the document leaves out differs from one
    // set to 0.
    meta.clearCondition = number(m, "clearCondition", at);
    meta.okCondition = number(m, "okCondition", at);
    meta.goodCondition = number(m, "goodCondition", at);
    meta.greatCondition = number(m, "greatCondition", at);
    return meta;
  }

  static PhraseText phraseText(const Value& o, const std::string& where) {
    return PhraseText{text(o, "enText", where), text(o, "jpText", where)};
  }

  static LessonPhrase phrase(const Value& e, const std::string& where) {
    mustBeObject(e, where);
    LessonPhrase p;
    p.phraseNo = integer(e, "phraseNo", where);
    p.pronunciationFlag = integer(e, "pronunciationFlag", where);
    const Value& body = object(e, "phrase", where);
    p.text = phraseText(body, join(where, "phrase"));
    p.soundFile = path(body, "soundFile", join(where, "phrase"));
    // Keeps the source object whole, so members without a typed field are still there when
    // phraseList() hands the phrases on.
    p.json_ = e;
    return p;
  }

  // A document without keyPhrase is accepted and gives empty titles and no phrases.
  static KeyPhrase keyPhrase(const Value& doc) {
    KeyPhrase kp;
    const std::string at = "keyPhrase";
    const Value& k = object(doc, "keyPhrase", "");
    kp.title = phraseText(object(k, "title", at), join(at, "title"));
    entries(k, "phrases", at, kp.phrases, phrase);
    return kp;
  }

  static LessonChoice choice(const Value& c, const std::string& where) {
    mustBeObject(c, where);
    LessonChoice out;
    out.choiceNo = integer(c, "choiceNo", where);
    const Value& body = object(c, "choice", where);
    const std::string at = join(where, "choice");
    // A choice's text may also be a true/false flag or a number in some kinds; only texts are typed.
    out.text = body["text"].isString() ? body["text"].asString() : std::string();
    // An absent flag reads as false; hasChoice below tells whether the choice had a body at all.
    out.flag = body["bool"].truthy();
    out.hasChoice = body.isObject();
    out.media = LessonMedia{path(body, "soundFile", at), path(body, "imageFile", at)};
    // The picture decides first: a choice with both files is a Picture, one with a sound file
    // alone is a Sound, and one with neither is Text even if its text is empty.
    out.kind = !out.media.imageFile.empty()   ? ChoiceKind::Picture
               : !out.media.soundFile.empty() ? ChoiceKind::Sound
                                              : ChoiceKind::Text;
    out.json_ = c;
    return out;
  }

  // Reads one question with its choices. The members `question`, `commentary`, `choicesType` and
  // `placeHolder` may be missing, but when present they must be objects.
  static LessonQuestion question(const Value& q, const std::string& where) {
    mustBeObject(q, where);
    LessonQuestion out;
    out.questionNo = integer(q, "questionNo", where);
    out.choiceOrder = integer(q, "choiceOrder", where);
    out.question = media(q, "question", where);
    const Value& body = object(q, "question", where);
    out.questionText = phraseText(body, join(where, "question"));
    out.speech = speechTarget(body, join(where, "question"));
    // Writing lessons give `hint` as a flag; only the object form carries a recording.
    if (q["hint"].isObject()) out.hint = media(q, "hint", where);
    out.commentary = media(q, "commentary", where);
    const Value& kind = object(q, "choicesType", where);
    out.kindLR = integer(kind, "LR", join(where, "choicesType"));
    out.kindWR = integer(kind, "WR", join(where, "choicesType"));
    // Kept as raw JSON without a type check, so whoever compares answers has to handle its kind.
    out.answer = q["answer"];
    out.placeHolderText = object(q, "placeHolder", where)["text"];
    // The assignment inside the condition records whether the question has a list. A missing list
    // is fine, while a present one without entries is refused.
    if ((out.hasChoices_ = entries(q, "choices", where, out.choices_, choice)) && out.choices_.empty())
      fail(join(where, "choices"), "is an empty choice list");
    out.json_ = q;
    return out;
  }

  static LessonTurn turn(const Value& t, const std::string& where) {
    mustBeObject(t, where);
    LessonTurn out;
    out.turnNo = integer(t, "turnNo", where);
    // Left unset when absent instead of falling back to 0, so a turn without a speaker type stays
    // distinguishable.
    out.speakerType = optionalInteger(t, "speakerType", where);
    out.speaker = media(t, "speaker", where);
    out.speech = media(t, "speech", where);
    const Value& speech = object(t, "speech", where);
    out.speechText = text(speech, "text", join(where, "speech"));
    // A negative delay is raised to 0, so -0.5 gives 0. A delay that is not a number is passed
    // over without an error and leaves the field's default.
    if (speech["delay"].isNumber()) out.speechDelay = std::max(0.0, speech["delay"].toNumber());
    out.spoken = speechTarget(speech, join(where, "speech"));
    out.commentary = media(t, "commentary", where);
    out.json_ = t;
    return out;
  }

  static BackgroundChange sceneChange(const Value& s, const std::string& where) {
    mustBeObject(s, where);
    BackgroundChange out;
    // Kept as a double, so a fractional timing survives; a missing one counts as 0.
    out.changeTiming = number(s, "changeTiming", where).value_or(0);
    out.imageFile = media(s, "scene", where).imageFile;
    return out;
  }

  static LessonPart part(const Value& p, const std::string& where) {
    mustBeObject(p, where);
    LessonPart out;
    out.partNo = optionalInteger(p, "partNo", where);
    out.partType = integer(p, "partType", where);
    out.displayNum = integer(p, "displayNum", where);
    out.productFlag = integer(p, "productFlag", where);
    // Assigned when the document gives one, even an empty text, so a missing initial leaves the
    // field untouched.
    if (!p["partInitial"].isNullish()) out.partInitial = text(p, "partInitial", where);
    out.questionOrder = integer(p, "questionOrder", where);
    out.limitTimePart = number(p, "limitTimePart", where).value_or(kNoTime);
    out.directiveText = text(p, "directiveText", where);
    out.directiveText2nd = text(p, "directiveText2nd", where);
    out.directiveText3rd = text(p, "directiveText3rd", where);
    out.material = media(p, "part", where);
    out.materialText = text(object(p, "part", where), "text", join(where, "part"));
    // The two flags record that the key was present, even with an empty list; LessonPart::json()
    // uses them to decide which lists to write back.
    out.hasQuestions_ = entries(p, "questions", where, out.questions_, question);
    out.hasTurns_ = entries(p, "turns", where, out.turns_, turn);
    // No flag is kept for the scenes because json() does not rebuild them; they go out as they
    // came in with the source object.
    entries(p, "scenes", where, out.scenes_, sceneChange);
    out.json_ = p;
    return out;
  }

  static LessonDocument document(Value doc) {
    LessonDocument out;
    out.meta = meta(doc);
    out.keyPhrase = keyPhrase(doc);
    const Value& data = object(doc, "lessonData", "");
    entries(data, "parts", "lessonData", out.parts, part);
    // Moved last, since the readers above still work on `doc`.
    out.json_ = std::move(doc);
    return out;
  }
};

Value KeyPhrase::phraseList() const {
  Array list;
  for (const LessonPhrase& p : phrases) list.push_back(p.json_);
  return Value(std::move(list));
}

// A null order sorts by choiceNo, ties keeping their present order. Otherwise the indexes pick
// from the present list: with A, B, C and {2, 0, 7} the result is C, A, since 7 is out of range
// and B is not named. A question without a list is left alone, so its JSON gains no `choices` key.
void LessonQuestion::orderChoices(const std::vector<std::size_t>* order) {
  if (!hasChoices_) return;
  std::vector<LessonChoice> ordered;
  if (order) {
    for (std::size_t i : *order)
      if (i < choices_.size()) ordered.push_back(choices_[i]);
  } else {
    ordered = choices_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const LessonChoice& a, const LessonChoice& b) { return a.choiceNo < b.choiceNo; });
  }
  // The typed list and the JSON list change together; leaving out the second step would make
  // json() show the earlier order.
  choices_ = std::move(ordered);
  Array list;
  for (const LessonChoice& c : choices_) list.push_back(c.json_);
  json_.set("choices", Value(std::move(list)));
}

// Writes the number to the JSON as well, so readers of json() find it under "__serialNo". The
// setters below pair field and key in the same way.
void LessonQuestion::setSerialNo(int n) {
  serialNo_ = n;
  json_.set("__serialNo", n);
}

void LessonQuestion::setSpeechForPart(const std::string& soundFile) {
  speechForPart_ = soundFile;
  json_.set("speechForPart", soundFile);
}

void LessonPart::setPartNo(int n) {
  partNo = n;
  json_.set("partNo", n);
}

void LessonPart::setPartInitial(const std::string& initial) {
  partInitial = initial;
  json_.set("partInitial", initial);
}

// Questions with equal numbers keep their document order, and those without a number count as 0
// and so come before 1. Indexes taken before this call may then point to other questions.
void LessonPart::sortQuestions() {
  std::stable_sort(questions_.begin(), questions_.end(),
                   [](const LessonQuestion& a, const LessonQuestion& b) { return a.questionNo < b.questionNo; });
}

// Reorders the typed turns alone; json() picks up the new order.
void LessonPart::sortTurns() {
  std::stable_sort(turns_.begin(), turns_.end(), [](const LessonTurn& a, const LessonTurn& b) { return a.turnNo < b.turnNo; });
}

// Starts from the source object, which carries the untyped members, and replaces the lists that
// were present. Parts without questions or turns therefore do not gain empty lists.
Value LessonPart::json() const {
  Value out = json_;
  if (hasQuestions_) {
    Array list;
    // Taken from the typed questions, so serial numbers and reordered choices are included.
    for (const LessonQuestion& q : questions_) list.push_back(q.json());
    out.set("questions", Value(std::move(list)));
  }
  if (hasTurns_) {
    Array list;
    for (const LessonTurn& t : turns_) list.push_back(t.json_);
    out.set("turns", Value(std::move(list)));
  }
  return out;
}

// Throws LessonDocumentError when a reader refuses a value, so a caller gets a whole document or
// none.
LessonDocument LessonDocument::parse(Value document) { return LessonDocumentParser::document(std::move(document)); }

Value LessonDocument::json() const {
  Value out = json_;
  // The test goes through the const operator[], and the writable access below is made once the
  // list is known to exist. A document without parts comes back as it was read.
  if (std::as_const(out)["lessonData"]["parts"].isArray()) {
    Array list;
    for (const LessonPart& p : parts) list.push_back(p.json());
    out["lessonData"].set("parts", Value(std::move(list)));
  }
  return out;
}

Array LessonDocument::questionsForReview() const {
  Array out;
  for (const LessonPart& part : parts)
    for (const LessonQuestion& q : part.questions()) {
      Value item = q.json();
      // The question's own object is lifted out of its part here, so the part number is added to
      // it; null marks a part without one.
      item.set("partNo", part.partNo ? Value(*part.partNo) : Value());
      out.push_back(std::move(item));
    }
  return out;
}

// Collects texts whose key path is wanted and which end in a dot and word characters: "a/b.mp3"
// passes, "a/b" does not. The result follows the order of the walk, not of `keyPaths`, and a file
// used twice is listed twice.
std::vector<std::string> LessonDocument::mediaAt(const std::vector<std::string>& keyPaths) const {
  static const std::regex extension(R"(\.\w+$)");
  const std::set<std::string> wanted(keyPaths.begin(), keyPaths.end());
  std::vector<std::string> out;
  // A std::function, because the lambda calls itself by name through the captured reference.
  std::function<void(const Value&, const std::string&)> walk = [&](const Value& v, const std::string& keyPath) {
    if (v.isObject()) {
      for (const auto& [k, child] : v.obj()) walk(child, keyPath.empty() ? k : keyPath + "." + k);
    } else if (v.isArray()) {
      // List entries keep the path of their list, without an index, so one key path such as
      // "lessonData.parts.questions.question.imageFile" covers the questions of every part.
      for (const auto& child : v.arr()) walk(child, keyPath);
    } else if (v.isString() && wanted.count(keyPath) && std::regex_search(v.asString(), extension)) {
      out.push_back(v.asString());
    }
  };
  // Walks the rebuilt JSON, so parts, questions and choices are visited in their present order.
  walk(json(), "");
  return out;
}

}  // namespace lexoria
