#pragma once
// How the home message screens show a failure: the chains' routing by error code and result code,
// the simple dialog of a failed send, and the re-entry of the home on show.
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

class HomeMessageErrors {
public:
  // The home's qualified class name with its "::" written as ".", for the API error code.
  static std::string place(const std::string& homeClass);
  // Enters the home on show again through the pass-through scene, with empty parameters.
  static void reenterHome(const std::string& homeClass);
  // The message of a result code; a code without one gives the general message with the code.
  static std::string messageFor(std::uint32_t resultCode);

  // A server or application error code: the common error dialog with it. Else 500 and 501: the
  // simple dialog. Else the retry dialog with the API error code of the home.
  static void route(const std::string& homeClass, std::uint32_t resultCode, const std::string& message,
                    const std::optional<std::string>& errorCode);
  // "ホーム" enters the home again (the dialog itself does so on a home scene), "アプリを終了する"
  // ends the application.
  static void simpleDialog(const std::string& message);
};

}  // namespace lexoria
