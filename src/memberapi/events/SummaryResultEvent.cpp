/*
 * Reads the regular summary reply and supplies the small element readers that the short-term
 * summary also calls. Parse runs the base's Parse and the error code first, then reads the
 * contract element: single values, the nested course, year and month lists, confidence bands, and
 * finally praise messages and notices. Parsed values are split between the Summary and the
 * Contract inside it.
 */
#include "memberapi/events/SummaryResultEvent.h"

#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

namespace summaryreader {

// Builds one Confidence per course element, in reply order; a course without range elements is
// kept with an empty band list.
std::vector<Confidence> confidence(const pugi::xml_node& contract) {
  std::vector<Confidence> out;
  for (pugi::xml_node c : reply::all(contract.child("confidence"), "course")) {
    Confidence conf;
    conf.courseId = reply::number(c, "courseId");
    for (pugi::xml_node r : reply::all(c, "range")) {
      SM_Range band;
      // The element is named class in the reply, a reserved word in C++, so the field is called
      // grade.
      band.grade = reply::number(r, "class");
      // The bounds are read as real numbers, so a fractional limit keeps its fraction.
      band.lower = reply::real(r, "lower");
      band.upper = reply::real(r, "upper");
      conf.rangeList.push_back(band);
    }
    out.push_back(std::move(conf));
  }
  return out;
}

Homehage homehage(const pugi::xml_node& e) {
  Homehage h;
  h.homehageId = reply::number(e, "homehageId");
  h.imageId = reply::text(e, "imageId");
  h.displayOrder = reply::number(e, "displayOrder");
  return h;
}

Notice notice(const pugi::xml_node& e) {
  Notice n;
  n.noticeId = reply::number(e, "noticeId");
  n.noticeMessage = reply::text(e, "noticeMessage");
  n.linkText = reply::text(e, "linkText");
  n.noticeUrl = reply::text(e, "noticeUrl");
  n.displayOrder = reply::number(e, "displayOrder");
  // This element name starts with a capital letter, unlike its siblings; XML names are
  // case-sensitive, so the spelling matters.
  n.imgUrl = reply::text(e, "ImgUrl");
  return n;
}

}  // namespace summaryreader

void SummaryResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  pugi::xml_node c = reply::body(doc).child("contract");
  Contract& k = summary.contract;
  k.currentCourseId = reply::number(c, "currentCourseId");
  k.latestYear = reply::number(c, "latestYear");
  k.latestMonthId = reply::number(c, "latestMonthId");
  // The nickname sits inside the contract element but is stored on the summary, as are the
  // confidence bands and selected levels below.
  summary.nickName = reply::text(c, "nickName");
  k.paidContractInfo = reply::number(c, "paidContractInfo");
  k.usageLimitFlg = reply::number(c, "usageLimitFlg");
  k.targetLevel = reply::number(c, "targetLevel");
  k.latestTitle = reply::text(c, "latestTitle");
  k.latestBroadCastStartTime = reply::text(c, "latestBroadCastStartTime");
  // Builds the tree from the inside out: months are moved into their year and years into their
  // course once complete, so the long texts are not copied at each level.
  for (pugi::xml_node ce : reply::all(c, "course")) {
    Course course;
    course.courseId = reply::number(ce, "courseId");
    for (pugi::xml_node ye : reply::all(ce, "year")) {
      Year year;
      year.year = reply::number(ye, "yearId");
      for (pugi::xml_node me : reply::all(ye, "month")) {
        Month m;
        m.monthId = reply::number(me, "monthId");
        m.theme = reply::text(me, "theme");
        m.themeDetail = reply::text(me, "themeDetail");
        year.month.push_back(std::move(m));
      }
      course.year.push_back(std::move(year));
    }
    k.course.push_back(std::move(course));
  }
  summary.confidence = summaryreader::confidence(c);
  pugi::xml_node vg = c.child("vocabularyGrammarInfo");
  summary.selectVocabularyLevel = reply::number(vg, "selectVocabularyLevel");
  summary.selectGrammarLevel = reply::number(vg, "selectGrammarLevel");
  for (pugi::xml_node e : reply::entries(c, "homehageList")) k.homehageList.push_back(summaryreader::homehage(e));
  for (pugi::xml_node e : reply::entries(c, "noticeList")) k.noticeList.push_back(summaryreader::notice(e));
}

}  // namespace lexoria
