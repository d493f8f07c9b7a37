/*
 * Turns a short-term summary reply into one ShortTermSummary record. Parse runs the base's Parse,
 * reads the error code, then takes the remaining values from the contract element. Confidence
 * bands, praise messages and notices go through the summaryreader functions, so both summaries
 * read those elements the same way.
 */
#include "memberapi/events/ShortTermSummaryResultEvent.h"

#include "memberapi/events/SummaryResultEvent.h"
#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void ShortTermSummaryResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  // Without a contract element this is a null node; pugixml allows child to be called on one, so
  // the vocabularyGrammarInfo lookup below needs no check.
  pugi::xml_node c = reply::body(doc).child("contract");
  ShortTermSummary& s = shortTermSummary;
  s.contract.latestYear = reply::number(c, "latestYear");
  s.contract.latestMonthId = reply::number(c, "latestMonthId");
  s.contract.paidContractInfo = reply::number(c, "paidContractInfo");
  s.contract.usageLimitFlg = reply::number(c, "usageLimitFlg");
  s.contract.latestTitle = reply::text(c, "latestTitle");
  s.contract.latestBroadCastStartTime = reply::text(c, "latestBroadCastStartTime");
  s.lessonPaceMsg = reply::text(c, "lessonPaceMsg");
  s.confidence = summaryreader::confidence(c);
  pugi::xml_node vg = c.child("vocabularyGrammarInfo");
  s.selectVocabularyLevel = reply::number(vg, "selectVocabularyLevel");
  s.selectGrammarLevel = reply::number(vg, "selectGrammarLevel");
  s.targetLevel = reply::number(c, "targetLevel");
  s.learningModeId = reply::number(c, "learningModeId");
  s.daysLeftDate = reply::number(c, "daysLeftDate");
  s.totalStamp = reply::number(c, "totalStamp");
  s.totalLevel = reply::number(c, "totalLevel");
  // Every row counts, an empty one too.
  for (pugi::xml_node e : reply::all(c, "contentType"))
    s.contentType.push_back({reply::number(e, "lessonKindId"), reply::number(e, "contentProgressLesson")});
  // The lists are appended to, not replaced, so an event object should parse one reply; a second
  // Parse would add its rows to the first's.
  for (pugi::xml_node e : reply::entries(c, "homehageList")) s.homehageList.push_back(summaryreader::homehage(e));
  for (pugi::xml_node e : reply::entries(c, "noticeList")) s.noticeList.push_back(summaryreader::notice(e));
}

}  // namespace lexoria
