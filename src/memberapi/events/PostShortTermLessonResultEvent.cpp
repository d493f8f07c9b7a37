/*
 * Reads the reply to a lesson post: the base's part first, then the optional error code.
 */
#include "memberapi/events/PostShortTermLessonResultEvent.h"

#include "memberapi/util/RecordReader.h"

namespace lexoria {

void PostShortTermLessonResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
}

}  // namespace lexoria
