/*
 * Reads the study record from the reply's memberInfo element. The totals are stored twice, as
 * single fields and as labelled list rows, and the regular and short-term lesson histories become
 * two lists of differing depth.
 */
#include "memberapi/events/StudyRecordResultEvent.h"

#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void StudyRecordResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  StudyRecord& r = studyRecode;
  pugi::xml_node m = reply::body(doc).child("memberInfo");
  r.nickName = reply::text(m, "nickName");
  r.monthTotalLesson = reply::number(m, "monthTotalLesson");
  r.totalLesson = reply::number(m, "totalLesson");
  // The three labels mean overall total, this school year and last school year. Their rows are
  // numbered 0, 1 and 2, and each row is pushed right after its number is read, as it copies that
  // field.
  r.totalLessonInfoList.push_back({0, std::string("累計"), r.totalLesson});
  r.currentTotalLesson = reply::number(m, "currentTotalLesson");
  r.totalLessonInfoList.push_back({1, std::string("今年度"), r.currentTotalLesson});
  r.prevTotalLesson = reply::number(m, "prevTotalLesson");
  r.totalLessonInfoList.push_back({2, std::string("前年度"), r.prevTotalLesson});

  for (pugi::xml_node list : reply::entries(m, "lessonHistoryList")) {
    // One row per level. A list that holds several levels gives one row for each of them.
    std::vector<pugi::xml_node> infos = reply::all(list, "lessonHistoryInfo");
    // A list entry without info elements still yields one row, read from a null node.
    if (infos.empty()) infos.push_back(pugi::xml_node());
    for (pugi::xml_node info : infos)
      r.lessonHistoryList.push_back(
          {reply::number(info, "lessonLevelName"), reply::number(info, "lessonCnpFlg"), reply::number(info, "displayOrder")});
  }
  // Short-term history has one level more: a level holds its own contentList rows, built
  // completely before the level is moved into the record.
  for (pugi::xml_node level : reply::entries(m.child("shortTermLessonHistoryList"), "shortTermLessonHistoryInfo")) {
    SR_STLessonHistory st;
    st.lessonLevelName = reply::number(level, "lessonLevelName");
    st.displayOrder = reply::number(level, "displayOrder");
    for (pugi::xml_node c : reply::entries(level, "contentList"))
      st.contentList.push_back({reply::number(c, "lessonCnpFlg"), reply::number(c, "displayOrder")});
    r.shortTermLessonHistoryList.push_back(std::move(st));
  }
}

}  // namespace lexoria
