/*
 * Reads two study-pace replies into plain records. Both Parse methods call the base first, then
 * walk repeated elements of the body and append one record per element, so the reply's order is
 * kept.
 */
#include "memberapi/events/StepClearPaceResultEvent.h"

#include "memberapi/util/Logger.h"
#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void StepClearPaceResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  stepClearPace.memberPaceId = reply::number(body.child("memberInfo"), "paceId");
  // Flattens two levels: the paceInfo elements of the paceList elements end up in a single list,
  // in document order.
  for (pugi::xml_node list : reply::all(body, "paceList"))
    for (pugi::xml_node p : reply::all(list, "paceInfo"))
      stepClearPace.paceList.push_back({reply::number(p, "paceId"), reply::text(p, "paceName")});
}

void MasteryTraningResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  Logger("LexoriaQvLoader").debug("resultCode=" + std::to_string(resultCode));
  pugi::xml_node body = reply::body(doc);
  for (pugi::xml_node e : reply::all(body, "paceAdviceInfo"))
    advice.paceAdviceList.push_back({reply::number(e, "paceAdviceId"), reply::number(e, "paceId"),
                                     reply::signedNumber(e, "gap"), reply::text(e, "skillsAdviceText"),
                                     reply::text(e, "wordsAdviceText")});
  // gap is read with signedNumber here and in the pace advice above, unlike the ids, because it
  // can fall below zero.
  for (pugi::xml_node e : reply::all(body, "gapAdviceInfo"))
    advice.gapAdviceList.push_back(
        {reply::number(e, "gapAdviceId"), reply::signedNumber(e, "gap"), reply::text(e, "gapAdviceText")});
}

}  // namespace lexoria
