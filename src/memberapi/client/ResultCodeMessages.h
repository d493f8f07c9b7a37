#pragma once
// The user message of every result code the member server or the transport can give.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lexoria {

class ResultCodeMessages {
public:
  // The application's name appears in the message of 506.
  explicit ResultCodeMessages(const std::string& appName);

  // The code's message, with " \nメッセージコード : " and the message code after it when one is
  // given. Throws std::out_of_range for a code outside the table.
  std::string message(std::uint32_t code, const std::optional<std::string>& messageCode = std::nullopt) const;
  // The same without throwing: a code outside the table gives the message of 1000.
  const std::string& messageOrSystemError(std::uint32_t code) const;

private:
  std::map<std::uint32_t, std::string> messages_;
};

}  // namespace lexoria
