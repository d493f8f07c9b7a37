/*
 * Pairs each of three replies with an event that has its own type string and a public payload,
 * which Parse fills and toString leaves out.
 */
#pragma once
// Replies of "home/get_version" ("home"), "contents/get_update_check" ("flag") and "lesson/get"
// ("contentinfo").
#include <cstdint>
#include <vector>

#include "memberapi/definitions/ContentInfo.h"
#include "memberapi/definitions/HomeVersion.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class HomeVersionResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* HOME = "home";
  HomeVersionResultEvent() : LexoriaResultEvent(HOME) {}
  HomeVersion home;
  using LexoriaResultEvent::Parse;
  // An override hides every base Parse, so the using line above keeps the text form callable; that
  // form calls back into this one.
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("HomeVersionResultEvent"); }
};

class UpdateCheckResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* FLAG = "flag";
  UpdateCheckResultEvent() : LexoriaResultEvent(FLAG) {}
  // Also 0 when Parse never ran, as in an event raised with only a code.
  std::uint32_t flag = 0;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("UpdateCheckResultEvent"); }
};

class ContentInfoListResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* CONTENTINFO = "contentinfo";
  ContentInfoListResultEvent() : LexoriaResultEvent(CONTENTINFO) {}
  // Empty both before Parse and after a reply without contents rows.
  std::vector<ContentInfo> contentInfo;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("ContentInfoListResultEvent"); }
};

}  // namespace lexoria
