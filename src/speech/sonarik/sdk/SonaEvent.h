/*
 * Carries one report from the client to its listeners; the type string decides which payload
 * fields are filled, and the others keep their empty or zero defaults.
 */
#pragma once
// An event of the recognition client: state changes, utterance boundaries and the outcome of an
// attempt.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "speech/sonarik/result/Utterance.h"

namespace lexoria::sonarik {

class SonaEvent : public platform::Event {
public:
  static constexpr const char* UTTERANCESTARTED = "utteranceStarted";
  static constexpr const char* UTTERANCEENDED = "utteranceEnded";
  static constexpr const char* UTTERANCETOOLOUD = "utteranceTooLoud";
  static constexpr const char* RESULTACCEPTED = "resultAccepted";
  static constexpr const char* RESULTREJECTED = "resultRejected";
  static constexpr const char* STATUSCHANGED = "statusChanged";

  explicit SonaEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : platform::Event(std::move(type), bubbles), cancelable_(cancelable) {}
  bool cancelable() const { return cancelable_; }

  // Filled for STATUSCHANGED. Besides the three states it also carries warning, load and error
  // ids, so a listener must not take every value for a state.
  std::string statusId;
  std::shared_ptr<Utterance> utterance;
  std::int32_t utteranceStartedTime = 0;
  std::int32_t utteranceEndedTime = 0;
  std::string reasonForRejection;

private:
  bool cancelable_;
};

}  // namespace lexoria::sonarik
