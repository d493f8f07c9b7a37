/*
 * Runs a lesson as a queue of steps and keeps the answers given on the way. init fills the queue,
 * start clears old results and runs the first step, and each step's continuation leads to next,
 * until an empty queue leads to finish. The current part and question are shared state that record
 * copies into a result, so they must be set before an answer is added. The stored results are then
 * turned into board rows, a lesson record or a check test record.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include "WyPlatform/Util.h"
#include "lesson/lessonDataPlayer/SpokenAnswerGrading.h"
#include "platform/core/Trace.h"

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {

// Whole seconds for an unsigned record field: NaN and negative times become 0.
std::uint32_t wholeSeconds(double seconds) {
  // The negated test also catches NaN, which fails every comparison; `seconds <= 0` would let it
  // through to the cast.
  if (!(seconds > 0)) return 0;
  // Casting a double beyond the target's range is undefined, so the cap comes first.
  if (seconds >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::floor(seconds));
}

// At least three digits, never cut; a missing or non-numeric value counts as 0.
std::string serialText(const Value& v) {
  const double n = v.toNumber();
  return Util::zeroPadding(std::isfinite(n) ? n : 0, 3);
}

// Without the clamp, -2 would wrap to 4294967294 in an unsigned record field.
std::uint32_t optionValue(int option) { return option < 0 ? 0 : static_cast<std::uint32_t>(option); }

}  // namespace

std::vector<std::size_t> shuffledIndexes(std::size_t n) {
  Array indexes(n);
  for (std::size_t i = 0; i < n; ++i) indexes[i] = Value(static_cast<double>(i));
  const Value shuffled = Util::shuffleArray(Value(std::move(indexes)));
  std::vector<std::size_t> order;
  for (const Value& i : shuffled.arr())
    order.push_back(static_cast<std::size_t>(i.asNumber()));
  return order;
}

std::vector<std::size_t> playOrder(std::size_t n, bool shuffle) {
  if (shuffle) return shuffledIndexes(n);
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i) order.push_back(i);
  return order;
}

std::vector<std::size_t> questionOrder(LessonPart& part, bool shuffle) {
  // This reorders the part itself, so question indexes or references taken before the call may no
  // longer fit.
  if (!shuffle) part.sortQuestions();
  return playOrder(part.questions().size(), shuffle);
}

void sortByNumber(Value& array, const char* key) {
  if (!array.isArray()) return;
  auto& a = array.arr();
  // The stable sort keeps entries with equal numbers in document order; one without a number sorts
  // as 0.
  std::stable_sort(a.begin(), a.end(), [key](const Value& x, const Value& y) {
    return x[key].asNumber(0) < y[key].asNumber(0);
  });
}

std::uint32_t LessonDataPlayer::API_VALUE_FOR_RESULT(QuestionResult result) {
  switch (result) {
    case QuestionResult::Incorrect: return 0;
    case QuestionResult::Correct: return 1;
    case QuestionResult::None: return 9;
  }
  return 9;
}

std::uint32_t LessonDataPlayer::API_VALUE_FOR_TOTALRESULT(TotalResult totalResult) {
  switch (totalResult) {
    case TotalResult::Incorrect: return 0;
    case TotalResult::Cleared: return 1;
    case TotalResult::Perfect: return 2;
    case TotalResult::TryAgain: return 9;
  }
  return 9;
}

LessonDataPlayer::LessonDataPlayer(Value document, const std::string& lessonId)
    : data_(LessonDocument::parse(std::move(document))) {
  const LessonMeta& meta = data_.meta;
  // Either id may match. The check matters because item ids and media paths are later built from
  // lessonId_.
  if (meta.lessonId != lessonId && meta.testId != lessonId)
    throw LessonDocumentError(
        "学習データ内に記載されたレッスンIDとLessonDataPlayer初期化時に指定されたレッスンIDが一致しません。");
  lessonId_ = LessonID(lessonId);
  subType_ = subTypeOf(meta.subtype);
}

// Must run before start, which would otherwise find an empty queue and finish at once.
void LessonDataPlayer::init() { queue_ = queueFromData(data_); }

std::vector<std::string> LessonDataPlayer::getResourcesList() { return {}; }

LessonDataPlayer::Queue LessonDataPlayer::queueFromData(LessonDocument&) { return {}; }

void LessonDataPlayer::dispatchQueue(Step& step) {
  if (step.run) step.run(makeContinuation());
}

void LessonDataPlayer::dispose() {
  // A step still running on a scene that has left must not reach it through finish().
  disposed_ = true;
  // The results stay, but the clear conditions go with the document, so read the totals before
  // disposing.
  data_ = LessonDocument();
  queue_.clear();
  stepArguments_.clear();
  partObjects_.clear();
}

std::vector<std::string> LessonDataPlayer::queuedOperations() const {
  std::vector<std::string> names;
  for (const auto& s : queue_) names.push_back(s.operation);
  return names;
}

Continuation LessonDataPlayer::makeContinuation() {
  // Copies of the continuation share this flag, so a second call through any of them cannot skip a
  // step.
  auto used = std::make_shared<bool>(false);
  return life_.guard(
      [this, used] {
        if (*used) {
          platform::trace("[LessonDataPlayer] a step's continuation was called again; ignored");
          return;
        }
        *used = true;
        // The flag is already set at this point, since next may run the following step before it
        // returns.
        next();
      },
      weak_from_this());
}

// The player owns the value; the reference must not be used after dispose, which clears the list.
Value& LessonDataPlayer::stepArgument(Value object) { return stepArguments_.emplace_back(std::move(object)); }

Value* LessonDataPlayer::partObject(std::size_t index) {
  // Built on the first call, in the order the parts have at that moment.
  if (partObjects_.empty())
    for (const LessonPart& part : data_.parts) partObjects_.push_back(part.json());
  return index < partObjects_.size() ? &partObjects_[index] : nullptr;
}

void LessonDataPlayer::start() {
  stopwatches.start(TOTAL_TIME);
  // Comes before next, which may run the first step at once and so already add an answer.
  resetResults();
  next();
}

void LessonDataPlayer::next() {
  if (disposed_) return;
  if (isPaused_) {
    // Only the wish to advance is kept; the step stays in the queue until resume calls next again.
    isNextBlockedByPause_ = true;
    return;
  }
  if (queue_.empty()) {
    finish();
    return;
  }
  // The step leaves the queue before it runs, because it may call its continuation at once and
  // re-enter next, which must then find the following step.
  Step step = std::move(queue_.front());
  queue_.pop_front();
  dispatchQueue(step);
}

void LessonDataPlayer::pause() {
  // A second pause must not drop a continuation held by the first.
  if (isPaused_) return;
  isPaused_ = true;
  isNextBlockedByPause_ = false;
  stopwatches.pause();
}

void LessonDataPlayer::resume() {
  stopwatches.resume();
  // Must be cleared before next is called, or next would only block again.
  isPaused_ = false;
  if (isNextBlockedByPause_) {
    isNextBlockedByPause_ = false;
    next();
  }
}

void LessonDataPlayer::resetResults() {
  results_.clear();
  currentQuestionIndexes.clear();
  currentQuestionData = Value();
}

void LessonDataPlayer::setIndex(std::size_t position, Value value) {
  // Slot 0 is read as the part and slot 1 holds the question. Setting slot 1 first leaves slot 0
  // undefined, and the result board then omits the part number.
  if (currentQuestionIndexes.size() <= position) currentQuestionIndexes.resize(position + 1);
  currentQuestionIndexes[position] = std::move(value);
}

void LessonDataPlayer::setCurrentQuestion(Value index, const Value* question) {
  setIndex(1, std::move(index));
  currentQuestionData = question ? *question : Value();
  // Response times count from here, so entering the same question again restarts its time.
  stopwatches.start(QUESTION);
}

// pi must be a valid index into the document's parts.
const LessonPart& LessonDataPlayer::enterPart(std::size_t pi) {
  const LessonPart& part = data_.parts[pi];
  setCurrentPart(part.partNo ? Value(*part.partNo) : Value());
  return part;
}

const LessonQuestion& LessonDataPlayer::enterQuestion(std::size_t pi, std::size_t qi) {
  const LessonQuestion& question = data_.parts[pi].questions()[qi];
  setCurrentQuestion(question.questionNo, &jsonOf(question));
  return question;
}

// Stamps the result with the question current at this moment, so an answer has to be added before
// the next question is entered.
void LessonDataPlayer::record(Result r) {
  r.indexes = currentQuestionIndexes;
  r.data = currentQuestionData;
  results_.push_back(std::move(r));
}

void LessonDataPlayer::addResult(QuestionResult result, int selectedOption) {
  Result r;
  r.result = result;
  r.time = stopwatches.getSeconds(QUESTION);
  // -1 means no option was chosen and leaves the field empty, while 0 is kept as a real option.
  if (selectedOption != -1) r.selectedOption = selectedOption;
  record(std::move(r));
}

void LessonDataPlayer::addResultForSpeech(double confidence, int speechNum, int selectedOption) {
  addResultForSpeechWithTime(confidence, speechNum, stopwatches.getSeconds(QUESTION), selectedOption);
}

void LessonDataPlayer::addResultForSpeechWithTime(double confidence, int speechNum, double seconds,
                                                  int selectedOption) {
  Result r;
  // The caller gives no verdict for speech; the confidence alone decides between correct and
  // incorrect.
  r.result = SpokenAnswerGrading::isOK(confidence) ? RESULT_CORRECT : RESULT_INCORRECT;
  r.time = seconds;
  r.confidence = confidence;
  r.speechNum = speechNum;
  if (selectedOption != -1) r.selectedOption = selectedOption;
  record(std::move(r));
}

std::string LessonDataPlayer::resultBoardResultFromResult(const Result& r) const {
  // A spoken answer gets its board mark from its confidence, so the stored result is not consulted
  // for it.
  if (r.confidence) return SpokenAnswerGrading::resultBoardResult(*r.confidence);
  switch (r.result) {
    case QuestionResult::Correct: return "RESULT_OK";
    case QuestionResult::Incorrect: return "RESULT_NG";
    case QuestionResult::None: return "RESULT_NONE";
  }
  return "RESULT_NONE";
}

Array LessonDataPlayer::getResultForResultBoardContent() const {
  Array rows;
  for (const auto& r : results_) {
    Value row = Value::object();
    row.set("result", resultBoardResultFromResult(r));
    if (!r.indexes.empty() && !r.indexes[0].isUndefined()) row.set("partNo", r.indexes[0]);
    row.set("data", r.data);
    rows.push_back(std::move(row));
  }
  return rows;
}

Array LessonDataPlayer::getResultForRehearsalBoardContent(const Array& objects) const {
  Array rows;
  for (const auto& o : objects) {
    Value row = Value::object();
    row.set("result", "RESULT_NONE");
    if (o.has("partNo")) row.set("partNo", o["partNo"]);
    row.set("data", o);
    rows.push_back(std::move(row));
  }
  return rows;
}

double LessonDataPlayer::getTotalClearedRate() const {
  if (results_.empty()) return 0;
  auto correct = std::count_if(results_.begin(), results_.end(), [](const Result& r) { return r.result == RESULT_CORRECT; });
  // Unjudged answers count in the divisor: 3 correct, 1 wrong and 1 None give 0.6.
  return static_cast<double>(correct) / static_cast<double>(results_.size());
}

TotalResult LessonDataPlayer::getTotalResult() const {
  // No answers: the rate is undefined, which counts as cleared (the server refuses such a record).
  if (results_.empty()) return TOTALRESULT_CLEARED;
  const double rate = getTotalClearedRate();
  // Exact comparison works here, since n / n is exactly 1.
  if (rate == 1) return TOTALRESULT_PERFECT;
  const std::optional<double>& condition = data_.meta.clearCondition;
  // The condition is a percentage: at 80, 7 of 10 is Incorrect and 8 of 10 is Cleared. Without
  // one, any rate below 1 counts as Cleared.
  if (condition && rate < *condition / 100.0) return TOTALRESULT_INCORRECT;
  return TOTALRESULT_CLEARED;
}

std::string LessonDataPlayer::itemSerialSource(const Result& r) const {
  // Roleplay answers are numbered by turn, others by serial number; 7 becomes "007", which is
  // appended to the lesson id.
  return serialText(lessonId_.type() == LessonID::TYPE_ROLEPLAY ? r.data["turnNo"] : r.data["__serialNo"]);
}

LessonInfo LessonDataPlayer::getResultAsLessonInfo() const {
  PL_Lesson lesson;
  lesson.id = lessonId_.string();
  std::uint32_t correct = 0, responseSum = 0;
  std::int64_t talk = 0;
  for (const auto& r : results_) {
    PL_Item item;
    item.id = lessonId_.string() + itemSerialSource(r);
    item.cleared = API_VALUE_FOR_RESULT(r.result);
    if (r.selectedOption) item.choiceAnswer = optionValue(*r.selectedOption);
    if (r.confidence) item.confidence = *r.confidence;
    if (r.speechNum) {
      item.speachNum = optionValue(*r.speechNum);
      // Summed in 64 bits so that the total cannot overflow before it is capped for the record's
      // 32-bit field.
      talk += *r.speechNum;
    }
    item.responseTime = wholeSeconds(r.time);
    responseSum += item.responseTime;
    if (r.result == RESULT_CORRECT) ++correct;
    lesson.item.push_back(std::move(item));
  }
  lesson.clearState = API_VALUE_FOR_TOTALRESULT(getTotalResult());
  lesson.answerNum = correct;
  lesson.questionNum = static_cast<std::uint32_t>(results_.size());
  // If the total watch was never started, the response times stand in. Each is cut to whole
  // seconds first, so 2.9 and 3.8 give 5.
  lesson.time = stopwatches.isStarted(TOTAL_TIME) ? wholeSeconds(stopwatches.getSeconds(TOTAL_TIME)) : responseSum;
  if (talk > 0) lesson.talkNum = static_cast<std::int32_t>(std::min<std::int64_t>(talk, std::numeric_limits<std::int32_t>::max()));
  PL_Content content;
  content.lesson.push_back(std::move(lesson));
  LessonInfo info;
  info.content.push_back(std::move(content));
  return info;
}

CheckTest LessonDataPlayer::getResultAsCheckTest() const {
  PC_Content test;
  test.testId = lessonId_.testId();
  std::uint32_t correct = 0;
  for (const auto& r : results_) {
    PC_Item item;
    item.questionId = lessonId_.testId() + serialText(r.data["__serialNo"]);
    const std::string letter = r.indexes.empty() ? std::string() : r.indexes[0].toString();
    // Part letters A to E become 1 to 5, so "C" gives 3; a number, a longer text or no part gives
    // 0.
    item.partId = letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'E' ? static_cast<std::uint32_t>(letter[0] - 'A' + 1) : 0;
    item.cleared = API_VALUE_FOR_RESULT(r.result);
    item.score = item.cleared == 1 ? 1 : 0;
    if (r.selectedOption) item.choiceAnswer = optionValue(*r.selectedOption);
    item.responseTime = wholeSeconds(r.time);
    if (r.result == RESULT_CORRECT) ++correct;
    test.item.push_back(std::move(item));
  }
  test.answerNum = correct;
  test.score = correct;
  test.questionNum = static_cast<std::uint32_t>(results_.size());
  test.itemNum = test.questionNum;
  // With no correct answer clearState is left untouched, even if a condition is 0 percent.
  if (correct > 0) {
    const double percent = getTotalClearedRate() * 100;
    const LessonMeta& meta = data_.meta;
    auto atLeast = [&](const std::optional<double>& condition) { return condition && percent >= *condition; };
    // Tested from the highest grade down, because a high percentage meets the lower conditions
    // too. With 60, 80 and 95 as ok, good and great, 17 of 20 is 85 percent and gives 2. A
    // condition that is not set is passed over.
    test.clearState = atLeast(meta.greatCondition) ? 3 : atLeast(meta.goodCondition) ? 2 : atLeast(meta.okCondition) ? 1 : 0;
  }
  test.time = wholeSeconds(stopwatches.getSeconds(TOTAL_TIME));
  CheckTest record;
  record.content.push_back(std::move(test));
  return record;
}

std::vector<std::string> LessonDataPlayer::extractResourcePathesFrom(const LessonDocument& document,
                                                                    const std::vector<std::string>& keyPaths) const {
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const std::string& text : document.mediaAt(keyPaths)) {
    auto resolved = lessonId_.resolveContentPath(text);
    // A path that does not resolve for this lesson is traced and left out, and the rest of the
    // list still goes through.
    if (!resolved) {
      platform::trace("[LessonDataPlayer] refused media path in " + lessonId_.string() + ": " + text);
      continue;
    }
    // Duplicates are judged by the resolved path, so two spellings of one file give one entry, at
    // the place of the first.
    if (seen.insert(*resolved).second) out.push_back(*resolved);
  }
  return out;
}

}  // namespace lexoria
