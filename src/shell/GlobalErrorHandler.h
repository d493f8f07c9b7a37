#pragma once
// Where an application-level failure becomes a dialog: the uncaught-error handler, the error
// dialogs of the scene stack, the lesson documents, the homes and the lessons, and the error
// report of the common error dialog. Answers reach callers as the scene-change answer texts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialog/ModalDialog.h"
#include "platform/runtime/UncaughtErrorEvent.h"

namespace lexoria {

class GlobalErrorHandler {
public:
  using Answer = std::function<void(const std::string& answer)>;
  // What an error report needs of an error.
  struct ErrorObject {
    std::int32_t errorId = 0;
    std::string message;
    std::string stackTrace;
  };
  // Answers a microphone status text ("Microphone ok." when usable).
  using MicrophoneStatus = std::function<void(std::function<void(const std::string&)> answer)>;

  static constexpr const char* TITLE = "アプリケーションエラー";
  static constexpr const char* GENERAL_ERROR_MESSAGE =
      "エラーが発生しました。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n(-1000)";
  static constexpr const char* NO_CONNECTION_MESSAGE = "インターネットに接続されていません。通信環境をお確かめください。（502）";
  static constexpr const char* COMMON_ERROR_MESSAGE = "エラーが発生しました。\n\n\n";
  static constexpr const char* LABEL_HOME = "ホーム";
  static constexpr const char* LABEL_EXIT = "アプリを終了する";
  static constexpr const char* LABEL_RETRY = "やりなおす";
  static constexpr const char* LABEL_CLOSE = "とじる";
  static constexpr const char* LABEL_OK = "OK";
  static constexpr std::size_t MAX_MESSAGE_LENGTH = 1800;

  static void onUncaughtError(const platform::UncaughtErrorEvent& event);
  static void fatalErrorDialog(const std::string& message, bool forceCentering = false, bool textOnly = false);
  static void retryErrorDialog(const std::string& message, const std::string& errorCode, Answer callback);
  static void sceneChangeErrorDialog(const std::string& place, Answer callback);
  static void jsonErrorDialog(const std::string& message, Answer callback);
  static void levelCheckErrorDialog(const std::string& message, Answer callback);
  static void levelCheckResultPostErrorDialog(const std::string& message, Answer callback);
  static void simpleErrorDialog(const std::string& message, Answer callback);
  static void commonErrorDialog(const std::string& errorCode, const std::optional<ErrorObject>& error = std::nullopt);
  static void onApiError(std::int32_t resultCode, const std::optional<std::string>& message = std::nullopt,
                         const std::optional<std::string>& errorCode = std::nullopt,
                         const std::optional<std::string>& returnScene = std::nullopt);
  static void sendErrorReportForCommonError(const ErrorObject& error);
  // The first 1800 UTF-16 units, cut on a character boundary.
  static std::string trimMessage(const std::string& text);

  static void setMicrophoneStatusSource(MicrophoneStatus source);
  // The dialog opened last (tests and the developer bench).
  static std::shared_ptr<ModalDialog> lastDialog();
  static void forTest_reset();

private:
  static bool debugOn();
  static std::shared_ptr<ModalDialog> scrollableDialog(const std::string& text, const std::vector<std::string>& labels,
                                                       std::function<void(int index, ModalDialog& dialog)> pushed);
  static void show(const std::shared_ptr<ModalDialog>& dialog);
};

}  // namespace lexoria
