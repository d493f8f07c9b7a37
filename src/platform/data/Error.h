#pragma once
// The exception thrown by our own code: a message, a numeric id and the throw site, so the
// runtime's uncaught-error event can name the source file and line.
#include <source_location>
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
  explicit Error(const std::string& message, int id = 0,
                 std::source_location where = std::source_location::current())
      : std::runtime_error(message), id_(id), where_(where) {}
  int id() const { return id_; }
  const char* file() const { return where_.file_name(); }
  unsigned line() const { return where_.line(); }
  const char* function() const { return where_.function_name(); }
  // "Error: <message>\n\tat <function> (<file>:<line>)"
  std::string stackTrace() const;

private:
  int id_;
  std::source_location where_;
};

}  // namespace platform
