/*
 * Reads three replies into their events: each Parse has the base take the result code first and
 * then reads its own fields whatever that code is.
 */
#include "memberapi/events/HomeVersionResultEvent.h"

#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void HomeVersionResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  // Without a home element this is a null pugixml node, and the reads below run on it without a
  // check.
  pugi::xml_node h = reply::body(doc).child("home");
  home.version = reply::text(h, "version");
  home.url = reply::text(h, "url");
  home.requiredUpdate = reply::number(h, "requiredUpdate");
}

void UpdateCheckResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  flag = reply::number(reply::body(doc), "updateFlg");
}

void ContentInfoListResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  // Rows are appended in the order reply::all gives them; a second Parse on the same event would
  // add to the first one's list.
  for (pugi::xml_node c : reply::all(reply::body(doc), "contents")) {
    ContentInfo info;
    info.id = reply::text(c, "contentsId");
    info.type = reply::text(c, "initial");
    info.kind = reply::number(c, "dlContentsKind");
    info.name = reply::text(c, "dlContentsName");
    info.url = reply::text(c, "url");
    info.date = reply::date(c, "date");
    info.cookie = reply::text(c, "cookie");
    info.achievementLevel = reply::number(c, "achievementLevel");
    info.lessonKind = reply::number(c, "lessonKind");
    info.lessonOrder = reply::number(c, "lessonOrder");
    contentInfo.push_back(std::move(info));
  }
}

}  // namespace lexoria
