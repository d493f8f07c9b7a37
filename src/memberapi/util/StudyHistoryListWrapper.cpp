/*
 * Filters the lesson rows of a history by kind and returns them sorted. Each wrapper holds the
 * record and its own vector of shared row pointers; a query collects matches into a new vector and
 * sorts that, so rows_ keeps the record's order and queries don't affect each other. Most kinds
 * are turned into a kind name and matched by that text, while the short-term kinds 12 to 15 are
 * matched by number.
 */
#include "memberapi/util/StudyHistoryListWrapper.h"

#include <algorithm>

namespace lexoria {

namespace {

// These texts are compared with the kindName of the rows, so they must equal the record's spelling
// exactly; altering one empties the lists of that kind. Numbers without a case, such as 2, give
// none.
std::optional<std::string> kindName(std::uint32_t kind) {
  switch (kind) {
    case 1: return "モデトレ";
    case 6: return "リストレ";
    case 8: return "リーディング";
    case 9: return "ライティング";
    case 10: return "語彙";
    case 11: return "文法";
    case 12: return "音読パート";
    case 13: return "応答パート";
    case 14: return "発表パート";
    case 15: return "説明パート";
    default: return std::nullopt;
  }
}

// A template because the two row types are handled alike through their kindName and monthId.
// Without a stage, rows of every month pass. The result points to the same row objects, in record
// order.
template <class Row>
std::vector<std::shared_ptr<Row>> byName(const std::vector<std::shared_ptr<Row>>& rows, const std::string& name,
                                         std::optional<std::uint32_t> stage) {
  std::vector<std::shared_ptr<Row>> out;
  for (const auto& r : rows)
    if (r->kindName == name && (!stage || r->monthId == *stage)) out.push_back(r);
  return out;
}

template <class Row>
void byLessonOrder(std::vector<std::shared_ptr<Row>>& rows) {
  // The sort is stable, so rows with equal lessonOrder keep their record order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->lessonOrder < b->lessonOrder; });
}

}  // namespace

// A null history is replaced by an empty record, which lets the accessors dereference history_
// unchecked. rows_ reads from history_, so history_ must stay declared before it in the class.
StudyHistoryListWrapper::StudyHistoryListWrapper(std::shared_ptr<const StudyHistory> history)
    : history_(history ? std::move(history) : std::make_shared<StudyHistory>()), rows_(history_->lessonHistoryList) {}

std::optional<std::string> StudyHistoryListWrapper::getLessonKindName(std::uint32_t kind) {
  // The shared table also names kinds 12 to 15; the cap keeps them out here, so 12 gives none.
  return kind <= 11 ? kindName(kind) : std::nullopt;
}

std::vector<std::shared_ptr<SH_LessonHistory>> StudyHistoryListWrapper::getLessonHistory(std::uint32_t kind,
                                                                                         std::uint32_t stage) const {
  std::vector<std::shared_ptr<SH_LessonHistory>> out;
  switch (kind) {
    // Dereferencing the name relies on every kind listed in these cases having an entry in the
    // table; a kind added here needs one too.
    case 1: case 6: case 8: case 9: out = byName(rows_, *getLessonKindName(kind), std::nullopt); break;
    case 10: case 11: out = byName(rows_, *getLessonKindName(kind), stage); break;
    default: return out;
  }
  byLessonOrder(out);
  return out;
}

ShortTermStudyHistoryListWrapper::ShortTermStudyHistoryListWrapper(std::shared_ptr<const ShortTermStudyHistory> history)
    : history_(history ? std::move(history) : std::make_shared<ShortTermStudyHistory>()),
      rows_(history_->lessonHistoryList) {}

std::optional<std::string> ShortTermStudyHistoryListWrapper::getLessonKindName(std::uint32_t kind) {
  return kindName(kind);
}

std::vector<std::shared_ptr<ST_LessonHistory>> ShortTermStudyHistoryListWrapper::getLessonHistory(
    std::uint32_t kind, std::uint32_t stage) const {
  std::vector<std::shared_ptr<ST_LessonHistory>> out;
  switch (kind) {
    case 6: case 8:
      out = byName(rows_, *getLessonKindName(kind), std::nullopt);
      // Rows of one training must be adjacent: the door starts a new line where the id changes.
      std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Ids compare as text, so "10" comes before "2"; lessonOrder decides only between rows of
        // one id.
        if (a->trainingId != b->trainingId) return a->trainingId < b->trainingId;
        return a->lessonOrder < b->lessonOrder;
      });
      // Returns at once, since the common sort by lessonOrder below would break up the groups just
      // made.
      return out;
    case 9: out = byName(rows_, *getLessonKindName(kind), std::nullopt); break;
    case 10: case 11: out = byName(rows_, *getLessonKindName(kind), stage); break;
    // These kinds ignore both the row's kindName and the stage argument.
    case 12: case 13: case 14: case 15:
      for (const auto& r : rows_)
        if (r->lessonKind == kind) out.push_back(r);
      break;
    default: return out;
  }
  byLessonOrder(out);
  return out;
}

}  // namespace lexoria
