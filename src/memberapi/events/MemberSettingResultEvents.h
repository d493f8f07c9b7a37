/*
 * Four result events for the member-setting services, each with its own type string and one record
 * from MemberSettings.h as public payload. A reply document passes through the subclass's Parse, a
 * text through the base form, which parses it and comes back to the same override. toString gives
 * the event's own data, not the payload.
 */
#pragma once
// Replies of "object_level_setting/get" ("object_level"), "mode_contents/get" ("modeContents"),
// "member_configuration_send/post" ("memberConfig") and "level_check/get" ("levelCheck").
#include <optional>
#include <string>

#include "memberapi/definitions/MemberSettings.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class ObjectLevelSettingResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* OBJECT_LEVEL = "object_level";
  ObjectLevelSettingResultEvent() : LexoriaResultEvent(OBJECT_LEVEL) {}
  ObjectLevelSetting objectLevelSetting;
  using LexoriaResultEvent::Parse;
  // The base has two Parse overloads and an override hides both; the using line keeps the text
  // form reachable on this type.
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("ObjectLevelSettingResultEvent"); }
};

class ModeContentsResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* MODE_CONTENTS = "modeContents";
  ModeContentsResultEvent() : LexoriaResultEvent(MODE_CONTENTS) {}
  std::string errorCode;  // set for the result codes 200 and 1000
  ModeContents modeContents;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("ModeContentsResultEvent"); }
};

class PostMemberConfigResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* MEMBER_CONFIG = "memberConfig";
  PostMemberConfigResultEvent() : LexoriaResultEvent(MEMBER_CONFIG) {}
  // Stays without a value when the reply names no error; ModeContentsResultEvent holds a plain
  // string instead.
  std::optional<std::string> errorCode;
  MemberConfigResult memberConfigResult;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("PostMemberConfigResultEvent"); }
};

class LevelCheckResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* LEVEL_CHECK = "levelCheck";
  LevelCheckResultEvent() : LexoriaResultEvent(LEVEL_CHECK) {}
  // Filled from memberInfo's courseId, and 0 before Parse.
  LevelCheck levelCheck;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("LevelCheckResultEvent"); }
};

}  // namespace lexoria
