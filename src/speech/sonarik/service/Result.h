#pragma once
// Base of the results that the recognition services hand to their listeners.
#include <string>
#include <string_view>

namespace lexoria::sonarik {

class Result {
public:
  static constexpr const char* ERROR_EVENT = "errorEvent";

  virtual ~Result() = default;

  // Error id of a failed request; empty otherwise.
  const std::string& errorID() const { return errorID_; }
  void errorID(std::string id) { errorID_ = std::move(id); }

  // Whether loaded definitions are present ("datas"); the typed lists live in the subclasses.
  virtual bool hasDatas() const { return false; }
  // Reads a definition file; the base reads nothing.
  virtual void loadDataParse(std::string_view /*text*/) {}

protected:
  static constexpr const char* LINUX_KAIGYOUCODE = "\r\n";
  static constexpr const char* MAC_KAIGYOUCODE = "\r";
  static constexpr const char* WIN_KAIGYOUCODE = "\n";

  // Replaces every occurrence, left to right, without overlaps. `find` is never empty.
  static std::string xReplace(std::string_view source, std::string_view find, std::string_view replacement);
  // CR LF, then lone CR, become LF.
  static std::string normaliseLineEnds(std::string_view text);

private:
  std::string errorID_;
};

}  // namespace lexoria::sonarik
