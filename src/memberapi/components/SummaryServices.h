/*
 * Declares three queries for summaries and notices and one read receipt. Each has its own reply
 * event type, so listeners can tell the four apart by type. The queries carry no arguments; what
 * they return depends on the member named in the request head.
 */
#pragma once
// "summary/get", "short_term_summary/get", "notice_list/get" and "message_read/post".
#include <cstdint>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/NoticeInfoResultEvent.h"
#include "memberapi/events/ShortTermSummaryResultEvent.h"
#include "memberapi/events/SummaryResultEvent.h"

namespace lexoria {

class clsIf_GetSummaryInfo : public clsIf_Service<SummaryResultEvent> {
  using Base = clsIf_Service<SummaryResultEvent>;
public:
  static constexpr const char* PATH = "summary/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetSummaryInfo)
  std::uint32_t sendRequest();
};

// Kept apart from the ordinary summary by both path and event type, so a listener for one does not
// receive the other's reply type.
class clsIf_GetShortTermSummaryInfo : public clsIf_Service<ShortTermSummaryResultEvent> {
  using Base = clsIf_Service<ShortTermSummaryResultEvent>;
public:
  static constexpr const char* PATH = "short_term_summary/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetShortTermSummaryInfo)
  std::uint32_t sendRequest();
};

class clsIf_GetNoticeInfo : public clsIf_Service<NoticeInfoResultEvent> {
  using Base = clsIf_Service<NoticeInfoResultEvent>;
public:
  static constexpr const char* PATH = "notice_list/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetNoticeInfo)
  std::uint32_t sendRequest();
};

// A read receipt of a praise message (type 1) or a notice (type 2); other types are sent as given.
class clsIf_PostMessage : public clsIf_Service<MessageResultEvent> {
  using Base = clsIf_Service<MessageResultEvent>;
public:
  // Both kinds of receipt share this path; only the `messageType` element tells them apart.
  static constexpr const char* PATH = "message_read/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostMessage)
  std::uint32_t sendRequest(std::uint32_t messageType, std::uint32_t messageId);
};

}  // namespace lexoria
