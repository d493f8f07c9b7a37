#pragma once
// What the message screens accept of server-given notice and praise content before it reaches a
// request or the screen: picture paths and praise picture names, and the markup of a notice text.
#include <string>
#include <string_view>

namespace lexoria {

class NoticeContent {
public:
  // A content-relative path: not empty, no scheme, no leading "/", no "..", no "\\", no NUL, and
  // accepted by the platform's path check.
  static bool isContentPath(std::string_view path);
  // A praise picture name: letters, digits, "_" and "-" only, and its picture paths pass the
  // path check.
  static bool isPictureId(std::string_view id);
  // "images/qv_pela/<id>/<id>" + extension (".atf" or ".xml").
  static std::string praisePicturePath(const std::string& id, const char* extension);

  // The notice markup reduced to the text subset: br, b, i, u, font (color and size) and p are
  // kept, script, style and other embedded content are dropped with what they hold, and every
  // other tag (links and images among them) is dropped leaving its text.
  static std::string textSubset(std::string_view html);
};

}  // namespace lexoria
