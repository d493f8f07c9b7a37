/*
 * Appends form parts to one growing buffer, which configure then copies into a POST request. Text
 * parts come first, then the binary part, then addFotter, and configure comes last because it
 * copies the body as it stands.
 */
#include "speech/sonarik/service/MultiPartData.h"

namespace lexoria::sonarik {

namespace {
constexpr const char* CRLF = "\r\n";
}

MultiPartData::MultiPartData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultiPartData::openPart(std::string_view disposition, std::string_view name) {
  body_ += "--";
  body_ += boundary_;
  body_ += CRLF;
  body_ += "Content-Disposition: ";
  body_ += disposition;
  body_ += "; name=\"";
  body_ += name;
  body_ += '"';
}

void MultiPartData::addString(std::string_view name, std::string_view value) {
  openPart("form-data", name);
  body_ += CRLF;
  body_ += CRLF;
  body_ += value;
  body_ += CRLF;
}

// The bytes end without a line end of their own; the CRLF that opens addFotter supplies it, so
// this part has to be the last one before the footer.
void MultiPartData::addBynary(std::string_view name, std::string_view bytes, std::string_view contentType,
                              std::optional<std::string_view> fileName) {
  openPart("attachment", name);
  if (fileName) {
    body_ += "; filename=\"";
    body_ += *fileName;
    body_ += '"';
  }
  body_ += CRLF;
  body_ += "Content-Type: ";
  body_ += contentType;
  body_ += CRLF;
  body_ += "Content-Transfer-Encoding: binary";
  body_ += CRLF;
  body_ += CRLF;
  body_ += bytes;
}

void MultiPartData::addFotter() {
  body_ += CRLF;
  body_ += "--";
  body_ += boundary_;
  body_ += "--";
  body_ += CRLF;
}

// The header repeats boundary_, so the boundary must not change between the first part and this
// call.
void MultiPartData::configure(platform::net::HttpRequest& request) const {
  request.method = platform::net::HttpMethod::Post;
  request.body = body_;
  request.headers = {
      {"Accept", "*/*"},
      {"Content-type", "multipart/form-data; boundary=" + boundary_},
      {"Accept-Language", "ja,en-US;q=0.8,en;q=0.6"},
  };
}

}  // namespace lexoria::sonarik
