/*
 * Reads the regular and the short-term study history. Both Parse methods take the head fields
 * through readHead, collect the row elements through rows and fill the common row fields through
 * readRow; the short-term one then adds its extra fields. The results go into the record that the
 * event shares with its holders.
 */
#include "memberapi/events/StudyHistoryResultEvent.h"

#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

namespace {

// Takes the base row type by reference, so the short-term reader can pass its ST_LessonHistory and
// fill the remaining fields itself.
void readRow(const pugi::xml_node& e, SH_LessonHistory& row) {
  row.id = reply::text(e, "lessonId");
  row.kindName = reply::text(e, "kindName");
  row.lessonName = reply::text(e, "lessonName");
  row.lessonOrder = reply::number(e, "lessonOrder");
  row.playFlag = reply::number(e, "playFlag");
  row.courseId = reply::number(e, "courseId");
  row.monthId = reply::number(e, "monthId");
  row.mondified = reply::date(e, "modified");
  row.answer = reply::number(e, "answer");
  row.effectFlag = reply::number(e, "effectFlag");
}

// A template, because the two history records are separate types that have these five fields under
// the same names.
template <class H>
void readHead(const pugi::xml_node& body, H& h) {
  h.stage = reply::number(body, "stage");
  h.effectStage = reply::number(body, "effectStage");
  h.initStageFlag = reply::number(body, "initStageFlag");
  h.cookie = reply::text(body, "cookie");
  h.url = reply::text(body, "url");
}

// Returns handles into the reply document, not copies, so the document must stay alive while the
// rows are read.
std::vector<pugi::xml_node> rows(const pugi::xml_node& body) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node list : reply::all(body, "lessonHistoryList"))
    for (pugi::xml_node e : reply::all(list, "lessonHistoryInfo")) out.push_back(e);
  return out;
}

}  // namespace

void StudyHistoryResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  readHead(body, *history_);
  // A stage of 0 becomes 1 for the regular history, so its readers see a first stage; the
  // short-term Parse keeps the number as read.
  if (history_->stage == 0) history_->stage = 1;
  for (pugi::xml_node e : rows(body)) {
    auto row = std::make_shared<SH_LessonHistory>();
    readRow(e, *row);
    history_->lessonHistoryList.push_back(std::move(row));
  }
}

void ShortTermStudyHistoryResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  pugi::xml_node body = reply::body(doc);
  readHead(body, *history_);
  for (pugi::xml_node e : rows(body)) {
    auto row = std::make_shared<ST_LessonHistory>();
    readRow(e, *row);
    row->shortTermContentTypeName = reply::text(e, "shortTermContentTypeName");
    row->appThemeTitle = reply::text(e, "appThemeTitle");
    row->allClearedFlg = reply::number(e, "allClearedFlg");
    row->confidenceFlg = reply::number(e, "confidenceFlg");
    row->trainingId = reply::text(e, "trainingId");
    row->partAnswer = reply::number(e, "partAnswer");
    row->lessonKind = reply::number(e, "lessonKind");
    history_->lessonHistoryList.push_back(std::move(row));
  }
}

}  // namespace lexoria
