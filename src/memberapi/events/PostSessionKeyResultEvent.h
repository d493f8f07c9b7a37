#pragma once
// Reply event of a session-key post. No request sends such a post, so it is never dispatched.
#include <string>

#include "memberapi/events/SessionResultEvent.h"

namespace lexoria {

class PostSessionKeyResultEvent : public SessionResultEvent {
public:
  static constexpr const char* SET_SESSIONKEY = "setsessionkey";

  PostSessionKeyResultEvent() : SessionResultEvent(SET_SESSIONKEY) {}

  std::string toString() const override;
};

}  // namespace lexoria
