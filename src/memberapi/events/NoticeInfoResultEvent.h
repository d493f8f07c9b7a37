/*
 * Declares two reply events of the same shape: the constructor hands the event's type name to the
 * base, Parse fills the public fields from a reply document, and toString prints through the
 * inherited printed helper. The notice event carries Notice records, the type the summary replies
 * use too, while the message event adds just an error code.
 */
#pragma once
// Replies of "notice_list/get" ("NoticeInfoResultEvent") and "message_read/post" ("message").
#include <optional>
#include <string>
#include <vector>

#include "memberapi/definitions/Summary.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class NoticeInfoResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* NOTICE_HISTORY = "NoticeInfoResultEvent";
  NoticeInfoResultEvent() : LexoriaResultEvent(NOTICE_HISTORY) {}
  std::optional<std::string> errorCode;
  std::vector<Notice> noticeList;  // reply order; the screens sort by displayOrder
  using LexoriaResultEvent::Parse;
  // An override hides the base's other Parse overloads, so the using line above must stay to keep
  // them callable.
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("NoticeInfoResultEvent"); }
};

class MessageResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* MESSAGE = "message";
  MessageResultEvent() : LexoriaResultEvent(MESSAGE) {}
  std::optional<std::string> errorCode;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("MessageResultEvent"); }
};

}  // namespace lexoria
