/*
 * Decides which dialog a failed message request gets and what its buttons lead to. route() is the
 * entry point: it tries the error code, then the result code, and falls back to a retry dialog
 * whose answer can lead to reenterHome(). The functions hold no state, and the home is identified
 * by its class name throughout.
 */
#include "home/message/HomeMessageErrors.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "home/SceneLoginBase.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/ErrorCodeGenerator.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using platform::Value;

std::string HomeMessageErrors::place(const std::string& homeClass) {
  std::string out;
  for (std::size_t i = 0; i < homeClass.size(); ++i) {
    // "a::B" becomes "a.B": the extra increment skips the second colon. A single colon is copied
    // unchanged, and at the last character the comparison sees one character and cannot match.
    if (homeClass.compare(i, 2, "::") == 0) {
      out += '.';
      ++i;
    } else {
      out += homeClass[i];
    }
  }
  return out;
}

void HomeMessageErrors::reenterHome(const std::string& homeClass) {
  // The outer params belong to the transition scene, which receives the home as "next" and the
  // home's own empty params inside "option".
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"params", Value::object({{"next", homeClass},
                                                                 {"option", Value::object({{"params", Value::object()}})}})}}));
}

std::string HomeMessageErrors::messageFor(std::uint32_t resultCode) {
  return SceneLoginBase::messageForResultCode(LXQVServerAPIClient::getInstance(), resultCode);
}

void HomeMessageErrors::route(const std::string& homeClass, std::uint32_t resultCode, const std::string& message,
                              const std::optional<std::string>& errorCode) {
  // The error code outranks the result code: a 500 that brings a non-empty error code gets the
  // common dialog, not the simple one. An empty string counts as no code.
  if (errorCode && !errorCode->empty()) return GlobalErrorHandler::commonErrorDialog(*errorCode);
  if (resultCode == 500 || resultCode == 501) return simpleDialog(message);
  GlobalErrorHandler::retryErrorDialog(
      message, ErrorCodeGenerator::getApiErrorCode(place(homeClass), static_cast<std::int32_t>(resultCode)),
      [homeClass](const std::string& answer) {
        // Other answers need no action from this callback.
        if (answer == StoryBoard::SCENECHANGE_RETRY) reenterHome(homeClass);
      });
}

void HomeMessageErrors::simpleDialog(const std::string& message) {
  GlobalErrorHandler::simpleErrorDialog(message, [](const std::string& answer) {
    if (answer == StoryBoard::SCENECHANGE_IGNORE) ScenesPreference::exitApplication();
  });
}

}  // namespace lexoria
