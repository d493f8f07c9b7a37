/*
 * Turns the five name,value lines of an error section into a list of scored errors. evaluate
 * splits the values into parallel lists, looks up each type in a table shared by the whole
 * process, and has evaluation place the score within that type's range. The table is filled from
 * the built-in list on first use, and the errorTypes setter merges further definitions into it,
 * which affects later evaluations.
 */
#include "speech/sonarik/errortracer/ErrorTracer.h"

#include <cmath>
#include <string>

#include "speech/sonarik/util/NumberText.h"

namespace lexoria::sonarik {

namespace {

struct BuiltIn {
  const char* id;
  double from;
  double to;
  const char* explanation;
};

// The ids become the table's keys and are compared exactly with the type names in a section.
const BuiltIn kBuiltIn[] = {
    {"ae-Subst-ah", 0.25, 1, "「A」の発音が、日本語の「あ」の発音になっています。"},
    {"aw-Subst-ow", 0.1, 1, "「au」の発音が、「お」の発音になっています。"},
    {"ch:wf-Insert-ch-Ja_i", 0.25, 1, "語尾の「tS」の後に、日本語の母音の「い」の音が入っています"},
    {"d:wf-Insert-d-Ja_o", 0.6, 1, "語尾の「d」の後に、日本語の母音の「お」の音が入っています。"},
    {"dh-Subst-z", 0.6, 1, "「D」の発音が、日本語の「ザ行」の発音になっています。"},
    {"er-Subst-aa", 0.2, 1, "「E:r」の発音が、日本語の「あ～」の発音になっています。"},
    {"ey-Subst-ay", 0.1, 1, "「ei」の発音が、「ai」の発音になっています。"},
    {"f-cons-Insert-f-Ja_u-cons", 0.6, 1, "語中の「f」の後に、日本語の母音の「う」の音が入っています。"},
    {"f-Subst-hh", 0.1, 1, "「f」の発音が、「h」の発音になっています。"},
    {"g-cons-Insert-g-Ja_u-cons", 0.6, 0.9, "語中の「g」の後に、日本語の母音の「う」の音が入っています。"},
    {"hh-Subst-f", 0.1, 1, "「h」の発音が、「f」の発音になっています。"},
    {"jh:wf-Insert-jh-Ja_i", 0.5, 1, "語尾の「dJ」の後に、日本語の母音の「い」の音が入っています。"},
    {"p:wf-Insert-p-Ja_u", 0.6, 1, "語尾の「p」の後に、日本語の母音の「う」の音が入っています。"},
    {"r-Subst-l", 0.3, 0.8, "「r」の発音が、日本語の「ラ行」の発音になっています。"},
    {"sh:wf-Insert-sh-Ja_u", 0.6, 1, "語尾の「S」の後に、日本語の母音の「う」の音が入っています。"},
    {"s-Subst-sh", 0.1, 1, "「s」の発音が、日本語の「し」の発音になっています。"},
    {"t:wf-Insert-t_Ja_o", 0.6, 1, "語尾の「t」の後に、日本語の母音の「お」の音が入っています。"},
    {"th-Subst-dh", 0.1, 1, "「T」の発音が、「D」の発音になっています。"},
    {"th-Subst-s", 0.5, 1, "「T」の発音が、日本語の「サ行」の発音になっています。"},
    {"v:wf-Insert-v-Ja_u", 0.6, 1, "語尾の「v」の後に、日本語の母音の「う」の音が入っています。"},
};

// Built on the first call and then kept for the life of the process. The reference is mutable so
// that the errorTypes setter can merge into it.
ErrorTypeMap& table() {
  static ErrorTypeMap t = [] {
    ErrorTypeMap m;
    for (const auto& b : kBuiltIn) {
      auto type = std::make_shared<ErrorTracer_ErrorType>();
      type->errorId(b.id);
      type->from(b.from);
      type->to(b.to);
      type->explanation(b.explanation);
      m[b.id] = std::move(type);
    }
    return m;
  }();
  return t;
}

}  // namespace

// With the range 0.3 to 0.8, a score of 0.55 gives 0.25 / 0.5 = 0.5. The division is reached with
// ordinary limits only when f < s < t, so equal limits never divide by zero. A NaN score is
// returned as it is.
double ErrorTracer::evaluation(double s, double f, double t) {
  if (std::isnan(s)) return s;
  if (s >= t) return 1;
  if (s <= f) return 0;
  double v = std::floor((s - f) / (t - f) * 1e9 + 0.5) / 1e9;
  // Also turns a NaN result, which a NaN limit can cause, into 0.
  return v > 0 ? v : 0;
}

std::optional<std::vector<ErrorTracer_Error>> ErrorTracer::evaluate(std::string_view section) {
  static const char* kNames[] = {"ErrorTracer.Errors.Type", "ErrorTracer.Errors.TimeTag",
                                 "ErrorTracer.Errors.WordIndex", "ErrorTracer.Errors.PhonemeIndex",
                                 "ErrorTracer.Errors.Score"};
  // These views point into section, so nothing is copied until an error is built.
  std::string_view values[5];
  for (std::string_view line : splitAt(section, '\n')) {
    std::size_t comma = line.find(',');
    std::string_view value = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    for (int i = 0; i < 5; ++i)
      if (line.starts_with(kNames[i])) values[i] = value;  // the last such line counts
  }
  auto types = splitAt(values[0], '|');
  auto timeTags = splitAt(values[1], '|');
  auto words = splitAt(values[2], '|');
  auto phonemes = splitAt(values[3], '|');
  auto scores = splitAt(values[4], '|');

  std::vector<std::int32_t> starts, ends;
  // A tag such as 120-340 gives start 120 and end 340. One malformed tag rejects the whole
  // section, even if its error type is unknown.
  for (std::string_view tag : timeTags) {
    auto pieces = splitAt(tag, '-');
    if (pieces.size() != 2) return std::nullopt;
    double a = readWholeNumber(pieces[0]);
    double b = readWholeNumber(pieces[1]);
    if (std::isnan(a) || std::isnan(b)) return std::nullopt;
    starts.push_back(toInt32(a));
    ends.push_back(toInt32(b));
  }
  std::size_t n = types.size();
  // Position i in all five lists describes the same error, so lists of different lengths cannot be
  // matched up.
  if (starts.size() != n || words.size() != n || phonemes.size() != n || scores.size() != n)
    return std::nullopt;

  const ErrorTypeMap& known = table();
  std::vector<ErrorTracer_Error> out;
  for (std::size_t i = 0; i < n; ++i) {
    auto it = known.find(std::string(types[i]));
    // Unknown types are skipped rather than treated as failures, so a readable section may give an
    // empty list, which is distinct from none.
    if (it == known.end()) continue;
    const ErrorTracer_ErrorType& type = *it->second;
    ErrorTracer_Error e;
    e.errorId(std::string(types[i]));
    e.startTime(starts[i]);
    e.endTime(ends[i]);
    e.wordIndex(toInt32(readWholeNumber(words[i])));
    e.phonemeIndex(toInt32(readWholeNumber(phonemes[i])));
    e.score(readWholeNumber(scores[i]));
    // The text is copied, so later changes to the table leave errors already returned as they
    // were.
    e.explanation(type.explanation());
    e.evaluation(evaluation(e.score(), type.from(), type.to()));
    out.push_back(std::move(e));
  }
  return out;
}

const ErrorTypeMap& ErrorTracer::errorTypes() { return table(); }

// Entries are matched by the type's own errorId; the key in the given map is ignored. Null entries
// and empty ids are skipped.
void ErrorTracer::errorTypes(const ErrorTypeMap& types) {
  ErrorTypeMap& t = table();
  for (const auto& [key, type] : types) {
    if (!type || type->errorId().empty()) continue;
    auto it = t.find(type->errorId());
    if (it == t.end()) {
      // For a new type, an upper limit of 0 becomes 100. The object is changed in place and then
      // stored, so the caller's map and the table share it.
      if (type->to() == 0) type->to(100);
      t[type->errorId()] = type;
      continue;
    }
    ErrorTracer_ErrorType& entry = *it->second;
    // For a known type, -1 or an empty explanation means keep the present value. NaN, the default
    // limit, does not count as -1 and is copied.
    if (type->from() != -1) entry.from(type->from());
    if (type->to() != -1) entry.to(type->to());
    if (!type->explanation().empty()) entry.explanation(type->explanation());
  }
}

}  // namespace lexoria::sonarik
