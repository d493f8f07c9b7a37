#pragma once
// Builds a multipart/form-data body in one byte buffer.
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace lexoria::sonarik {

class MultiPartData {
public:
  explicit MultiPartData(std::string boundary = "-------------------------7d76d1b56035e");

  void addString(std::string_view name, std::string_view value);
  void addBynary(std::string_view name, std::string_view bytes,
                 std::string_view contentType = "application/octet-stream",
                 std::optional<std::string_view> fileName = std::nullopt);
  void addFotter();
  void resetData() { body_.clear(); }

  // POST with a copy of the body and the headers Accept, Content-type, Accept-Language.
  void configure(platform::net::HttpRequest& request) const;

  std::string data() const { return body_; }
  const std::string& boundary() const { return boundary_; }
  void boundary(std::string b) { boundary_ = std::move(b); }

private:
  // The boundary line and the start of the part's disposition header (no line end yet).
  void openPart(std::string_view disposition, std::string_view name);

  std::string boundary_;
  std::string body_;
};

}  // namespace lexoria::sonarik
