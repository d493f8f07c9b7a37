#pragma once
#include <exception>
#include <string>

#include "platform/core/Event.h"

namespace platform {

// An exception that escaped a frame handler or callback. The stack trace names the throw site
// ("Error: <message>\n\tat <function> (<file>:<line>)") when it was a platform::Error; other
// exceptions give the one line "Error: <message>".
class UncaughtErrorEvent : public Event {
public:
  static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

  UncaughtErrorEvent(int errorId, std::string message, std::string stackTrace, std::exception_ptr error)
      : Event(UNCAUGHT_ERROR), errorId_(errorId), message_(std::move(message)), stackTrace_(std::move(stackTrace)),
        error_(std::move(error)) {}

  int errorId() const { return errorId_; }
  const std::string& message() const { return message_; }
  const std::string& stackTrace() const { return stackTrace_; }
  const std::exception_ptr& error() const { return error_; }

  static UncaughtErrorEvent fromException(std::exception_ptr e);

private:
  int errorId_;
  std::string message_, stackTrace_;
  std::exception_ptr error_;
};

}  // namespace platform
