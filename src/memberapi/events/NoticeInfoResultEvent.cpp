/*
 * Reads the notice list and the bare message reply; both take the result code first and the
 * optional error code next.
 */
#include "memberapi/events/NoticeInfoResultEvent.h"

#include "memberapi/events/SummaryResultEvent.h"
#include "memberapi/util/Logger.h"
#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void NoticeInfoResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  for (pugi::xml_node e : reply::entries(reply::body(doc), "allNoticeList")) {
    Notice n = summaryreader::notice(e);
    // The shared reader supplies the rest; these three fields belong to the notice list alone, so
    // they are added here.
    n.title = reply::text(e, "title");
    n.broadCastStartTime = reply::text(e, "broadcastStartTime");
    n.readFlg = reply::number(e, "readFlg");
    noticeList.push_back(std::move(n));
  }
}

void MessageResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  Logger log("LexoriaQvLoader");
  log.debug("resultCode=" + std::to_string(resultCode));
  // Dereferenced only when present, so a reply without an error code logs one line.
  if (errorCode) log.debug("errorCode=" + *errorCode);
}

}  // namespace lexoria
