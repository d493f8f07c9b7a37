/*
 * Converts between the loose parameter values passed to scenes and the typed DoorEntry and
 * LessonEntry. Reading goes through entryNumber, which turns anything unusable into an unset
 * number, and writing goes through put, which leaves unset numbers out, so an unset field survives
 * the round trip. backToDoor links the two types by deriving the door's entry from the lesson's.
 */
#include "shell/SceneEntries.h"

#include <exception>

namespace lexoria {

using namespace platform;

namespace {

// The parameter keys the scenes have always carried ("lessonFinishd" as it stands).
constexpr const char* LESSON_DATA = "lessonData";
constexpr const char* LESSON_KIND = "lessonKind";
constexpr const char* SELECT_LEVEL = "selectLevel";
constexpr const char* SELECTED_STAGE = "selectedStage";
constexpr const char* COURSE_ID = "courseId";
constexpr const char* YEAR = "year";
constexpr const char* MONTH_ID = "monthId";
constexpr const char* LESSON_CANCELED = "lessonCanceled";
constexpr const char* LESSON_FINISHED = "lessonFinishd";

// Writing 0 for an unset number would read back as a real 0.
void put(Value& v, const char* key, const std::optional<std::uint32_t>& n) {
  if (n) v.set(key, static_cast<double>(*n));
}

}  // namespace

// Accepts numbers and numeric text and cuts off fractions: 3.9 gives 3 and "7" gives 7, while -1,
// an empty string or a boolean gives nothing.
std::optional<std::uint32_t> entryNumber(const Value& v) {
  double d = 0;
  if (v.isNumber()) {
    d = v.asNumber();
  } else if (v.isString() && !v.asString().empty()) {
    try {
      // stod reads the leading number and ignores what follows, so "12abc" gives 12. It throws
      // when there is no number at the start or it is out of range.
      d = std::stod(v.asString());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // Written as a negation so that NaN is rejected too. The range check must come before the cast,
  // which is undefined for values that do not fit.
  if (!(d >= 0) || d > 4294967295.0) return std::nullopt;
  return static_cast<std::uint32_t>(d);
}

DoorEntry DoorEntry::from(const Value& p) {
  DoorEntry e;
  // The kind is not optional here: an unusable value keeps the member's default.
  e.lessonKind = entryNumber(p[LESSON_KIND]).value_or(e.lessonKind);
  e.selectLevel = entryNumber(p[SELECT_LEVEL]);
  e.selectedStage = entryNumber(p[SELECTED_STAGE]);
  e.monthId = entryNumber(p[MONTH_ID]);
  e.lessonCanceled = p[LESSON_CANCELED].truthy();
  e.lessonFinished = p[LESSON_FINISHED].truthy();
  return e;
}

Value DoorEntry::toValue() const {
  Value v = Value::object({{LESSON_KIND, static_cast<double>(lessonKind)}});
  put(v, SELECT_LEVEL, selectLevel);
  put(v, SELECTED_STAGE, selectedStage);
  put(v, MONTH_ID, monthId);
  v.set(LESSON_CANCELED, lessonCanceled);
  v.set(LESSON_FINISHED, lessonFinished);
  return v;
}

void DoorEntry::clearLessonFinished(Value& params) {
  // Changes the flag only where it is present and never adds the key. An entry read from these
  // parameters afterwards no longer reports a finished lesson.
  if (params.isObject() && params.has(LESSON_FINISHED)) params.set(LESSON_FINISHED, false);
}

LessonEntry LessonEntry::from(const Value& p) {
  LessonEntry e;
  // Only a string is taken; anything else leaves lessonData at its default.
  if (p[LESSON_DATA].isString()) e.lessonData = p[LESSON_DATA].asString();
  e.lessonKind = entryNumber(p[LESSON_KIND]);
  e.selectedStage = entryNumber(p[SELECTED_STAGE]);
  e.selectLevel = entryNumber(p[SELECT_LEVEL]);
  e.courseId = entryNumber(p[COURSE_ID]);
  e.year = entryNumber(p[YEAR]);
  e.monthId = entryNumber(p[MONTH_ID]);
  return e;
}

Value LessonEntry::toValue() const {
  Value v = Value::object({{LESSON_DATA, lessonData}});
  put(v, LESSON_KIND, lessonKind);
  put(v, SELECT_LEVEL, selectLevel);
  put(v, SELECTED_STAGE, selectedStage);
  put(v, COURSE_ID, courseId);
  put(v, YEAR, year);
  put(v, MONTH_ID, monthId);
  return v;
}

// The month goes back only for a short-term lesson, and courseId and year are not carried over.
// Without a lessonKind the door keeps its default one.
DoorEntry LessonEntry::backToDoor(bool shortTerm, bool canceled, bool finished) const {
  DoorEntry d;
  if (lessonKind) d.lessonKind = *lessonKind;
  d.selectLevel = selectLevel;
  d.selectedStage = selectedStage;
  if (shortTerm) d.monthId = monthId;
  d.lessonCanceled = canceled;
  d.lessonFinished = finished;
  return d;
}

}  // namespace lexoria
