/*
 * Turns each server call into one of a few outcomes: success with a typed reply, one renewal
 * followed by a repeat, a return to the login, or a failure marked as Renewal, Result or
 * Transport. The service template holds that decision, and the standard style and the summary
 * refresh are thin layers that supply its rules and handlers. The small readers above them extract
 * codes, messages and error codes from events whose type is known only at run time. The templates
 * are defined here so that every including source file can instantiate them for its own events.
 */
#pragma once
// Private to the member-server facade's files: reading the reply events, and the frames that
// the services, the session key and the summary fetches run in.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria::clientreply {

using Text = LXQVServerAPIClient::Text;
inline constexpr const char* ERROR_EVENT = LexoriaErrorEvent::ERROR;
inline constexpr std::uint32_t SYSTEM_ERROR = LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR;

// An event that is not a result event yields SYSTEM_ERROR, so callers can branch on the code
// before they check the type.
inline std::uint32_t resultCodeOf(const platform::Event& e) {
  auto* r = dynamic_cast<const LexoriaResultEvent*>(&e);
  return r ? r->resultCode : SYSTEM_ERROR;
}

// The transport error's code and message; anything else counts as an unusable reply.
inline std::pair<std::uint32_t, std::string> errorOf(const platform::Event& e) {
  if (auto* r = dynamic_cast<const LexoriaErrorEvent*>(&e)) return {r->code, r->message};
  return {SYSTEM_ERROR, {}};
}

template <class E>
Text errorCodeOf(const E& e) {
  // Decided at compile time, so an event type without an errorCode member still compiles and
  // simply gives none.
  if constexpr (requires { e.errorCode; }) {
    if constexpr (std::is_same_v<std::decay_t<decltype(e.errorCode)>, std::string>) {
      // An empty string means no error code, so callers only have to test whether the optional is
      // set.
      return e.errorCode.empty() ? Text{} : Text{e.errorCode};
    } else {
      return e.errorCode;
    }
  } else {
    return std::nullopt;
  }
}

// The view points into t and owns nothing, so t must outlive every use of the result.
inline std::optional<std::string_view> view(const Text& t) {
  return t ? std::optional<std::string_view>(*t) : std::nullopt;
}

}  // namespace lexoria::clientreply

namespace lexoria {

// ---- standard style -------------------------------------------------------------------------

template <class E, class T, class Extract>
void LXQVServerAPIClient::executeAPIWithStandardStyleOneResult(std::function<void()> start, const char* eventType, Extract extract,
                                                               ValueCallback<T> callback, bool renewed) {
  // The common frame with no extra rules; every failure carries only its code.
  service<E>(
      std::move(start), eventType, Rules{}, [=](E& reply) { callback(true, RESULTCODE_SUCCESS, extract(reply)); },
      [=](Failure, std::uint32_t code, const Text&, const Text&) { callback(false, code, nullptr); }, renewed);
}

// ---- the frame of the services with their own reply handling -------------------------------

template <class E>
void LXQVServerAPIClient::service(std::function<void()> start, const char* eventType, Rules rules,
                                  std::function<void(E&)> success, FailureHandler failure, bool renewed) {
  // start is copied, not moved, because the handler below keeps it for a possible repeat.
  executeAPI(start, {
      {eventType,
       [=, this](platform::Event& e) {
         const std::uint32_t code = clientreply::resultCodeOf(e);
         auto* reply = dynamic_cast<E*>(&e);
         auto renewalFailed = [=, this](std::uint32_t c, const Text& message, const Text& errorCode) {
           if (rules.clearOnRenewalFailure) clearCachedSummary();
           failure(Failure::Renewal, c, message, errorCode);
         };
         if (code == RESULTCODE_SUCCESS && reply) {
           success(*reply);
         } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
           // The repeat runs the same service with renewed set to true. For example, 101, a good
           // renewal and 101 again end in failure after two requests.
           renewOnceThen(
               renewed, rules.renewal, [=, this] { service<E>(start, eventType, rules, success, failure, true); },
               [=](bool, std::uint32_t c, const Text& message, const Text& errorCode) {
                 renewalFailed(c, message, errorCode);
               });
         } else if (code == RESULTCODE_MISSMATCH_API_VERSION && rules.loginOn202) {
           // Neither success nor failure is called here. Without loginOn202 the same code falls
           // through to the ordinary failure below.
           returnToLogin();
         } else {
           // A success code with the wrong event type would otherwise reach the failure handler as
           // success.
           const std::uint32_t c = code == RESULTCODE_SUCCESS ? RESULTCODE_SYSTEM_ERROR : code;
           if (rules.clearOnResult) clearCachedSummary();
           failure(Failure::Result, c, messageOrSystemError(c), reply ? clientreply::errorCodeOf(*reply) : std::nullopt);
         }
       }},
      {clientreply::ERROR_EVENT,
       [=](platform::Event& e) {
         auto [code, message] = clientreply::errorOf(e);
         // Neither clearing rule applies to a transport error; the handler gets the Transport kind
         // and decides for itself.
         failure(Failure::Transport, code, message, std::nullopt);
       }},
  });
}

template <class E>
void LXQVServerAPIClient::refreshCachedSummary(std::function<void()> start, const char* eventType,
                                               std::function<void(E&)> store, ErrorCodeCallback callback,
                                               bool renewed) {
  // Any failure drops both cached summaries; only a reply's own failure carries its error code.
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.clearOnResult = true;
  service<E>(
      std::move(start), eventType, rules,
      [=](E& reply) {
        // Stored first, so the callback finds the new value in the cache.
        store(reply);
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
      },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt);
      },
      renewed);
}

}  // namespace lexoria
