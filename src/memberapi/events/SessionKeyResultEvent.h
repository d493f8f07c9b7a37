/*
 * Declares an event that keeps both keys together in one SessionKey, filled by Parse and read
 * through const accessors.
 */
#pragma once
// Reply of "session/get_key": the member's two session keys.
#include <string>

#include "memberapi/definitions/SessionKey.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class SessionKeyResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SESSIONKEY = "sessionkey";

  SessionKeyResultEvent() : LexoriaResultEvent(SESSIONKEY) {}

  // The three accessors return references into this event, so a caller that outlives the event
  // must copy the keys.
  const SessionKey& sessionKey() const { return sessionKey_; }
  const std::string& httpSessionKey() const { return sessionKey_.httpSessionKey; }
  const std::string& httpsSessionKey() const { return sessionKey_.httpsSessionKey; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  SessionKey sessionKey_;
};

}  // namespace lexoria
