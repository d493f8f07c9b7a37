/*
 * Reads the result code and routes the text form through the virtual document form, so a
 * subclass's Parse runs for both.
 */
#include "memberapi/events/LexoriaResultEvent.h"

#include "memberapi/util/ReplyReader.h"
#include "platform/data/Xml.h"

namespace lexoria {

void LexoriaResultEvent::Parse(const pugi::xml_document& reply) { resultCode = reply::resultCode(reply); }

void LexoriaResultEvent::Parse(std::string_view replyText) {
  platform::XmlDocument doc = platform::parseXml(replyText);
  pugi::xml_document empty;
  // Both branches are lvalues, so the document is bound, not copied; failed text goes in as an
  // empty document.
  Parse(doc.ok() ? *doc.doc : empty);
}

std::string LexoriaResultEvent::printed(const char* className) const {
  return std::string("[") + className + " type=\"" + type() + "\" bubbles=" + (bubbles() ? "true" : "false") +
         " cancelable=false eventPhase=2]";
}

std::string LexoriaResultEvent::toString() const { return printed("LXQV_ResultEvent"); }

}  // namespace lexoria
