/*
 * Reads the server's list of paths and Unix seconds into a map of milliseconds. parse() first
 * tries a fast scanner for the plain form; when that gives up, the map is emptied and the full
 * JSON parser reads the text again through ListReader. Both store entries the same way, so a
 * repeated path keeps its last value. Lookups then only read the map.
 */
#include "content/FileModifiedList.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace lexoria {

namespace {

// Marks a path that is listed without a usable time; being no number, it compares false with every
// time.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A numeric text ("1460000000", " 1.5e9 ") reads as its number; anything else does not.
double numberFromText(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return kUnknown;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be used up: "12abc" stops at the 'a' and is unknown, not 12.
  if (ec != std::errc() || p != s.data() + s.size()) return kUnknown;
  return d;
}

// Fills the map while the parser reads: only the members of the top-level object count.
class ListReader : public nlohmann::json_sax<nlohmann::json> {
public:
  explicit ListReader(FileModifiedList::Map& out)
      : out_(out) {}

  bool null() override { return scalar(kUnknown); }
  bool boolean(bool) override { return scalar(kUnknown); }
  // Seconds become milliseconds: 1460000000 is stored as 1460000000000, which a double holds
  // exactly.
  bool number_integer(number_integer_t v) override { return scalar(static_cast<double>(v) * 1000.0); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(static_cast<double>(v) * 1000.0); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(v * 1000.0); }
  bool string(string_t& v) override {
    if (depth_ == 0) return refuse();
    double d = numberFromText(v);
    // Only NaN differs from itself, so this comparison is the test for an unreadable text.
    return scalar(d == d ? d * 1000.0 : kUnknown);
  }
  bool binary(binary_t&) override { return scalar(kUnknown); }
  bool start_object(std::size_t) override {
    // A nested object is a value of no usable time. It is recorded before the depth rises, after
    // which its contents are passed over: {"a": {"b": 1}} yields just "a", unknown.
    if (depth_ == 1) member(kUnknown);
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    // Keys of nested objects are left out, as they belong to no entry of the list.
    if (depth_ == 1) key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    // Depth 0 means that no object has been opened, so a list such as [1, 2] is refused as a
    // whole.
    if (depth_ == 0) return refuse();
    if (depth_ == 1) member(kUnknown);
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Kept for parse() to report; returning false ends the parsing.
    error_ = e.what();
    return false;
  }

  const std::string& error() const { return error_; }

private:
  bool scalar(double ms) {
    if (depth_ == 0) return refuse();
    if (depth_ == 1) member(ms);
    return true;
  }
  // Moving the key out is fine because the parser reports a new key before each following member.
  void member(double ms) { out_.insert_or_assign(std::move(key_), ms); }
  bool refuse() {
    error_ = "the file list is not a JSON object";
    return false;
  }

  FileModifiedList::Map& out_;
  std::string key_;
  std::string error_;
  int depth_ = 0;
};

// The list as the server writes it: one object of ASCII keys without escapes and plain numbers.
// Read here in one pass; anything else (escapes, non-ASCII, other values) is left to the full
// parser, which also gives the error text of a broken list.
class PlainListScanner {
public:
  // Holds pointers into the caller's text, which must outlive the scanner.
  explicit PlainListScanner(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

  // False means "not the plain form", not "broken". Entries read up to that point stay in the map,
  // so the caller has to clear it before trying another way.
  bool scan(FileModifiedList::Map& out) {
    space();
    if (!eat('{')) return false;
    space();
    if (eat('}')) return atEnd();
    for (;;) {
      std::string_view key;
      if (!string(key)) return false;
      space();
      if (!eat(':')) return false;
      space();
      double seconds = 0;
      if (!number(seconds)) return false;
      out.insert_or_assign(std::string(key), seconds * 1000.0);
      space();
      if (eat(',')) {
        space();
        // The loop now demands another key, so a trailing comma as in {"a":1,} fails here and goes
        // to the full parser.
        continue;
      }
      if (eat('}')) return atEnd();
      return false;
    }
  }

private:
  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool eat(char c) {
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // Anything but white space after the closing brace makes the scan fail.
  bool atEnd() {
    space();
    return p_ == end_;
  }
  bool string(std::string_view& out) {
    if (!eat('"')) return false;
    const char* start = p_;
    while (p_ < end_) {
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
      }
      // Escapes would need decoding and bytes from 0x80 need UTF-8 checking; this scanner returns
      // the raw bytes and does neither.
      if (c == '\\' || c < 0x20 || c >= 0x80) return false;
      ++p_;
    }
    return false;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  // JSON number grammar, then the conversion.
  bool number(double& out) {
    const char* start = p_;
    eat('-');
    // No digit is taken after a leading zero, as JSON forbids it: "012" reads as 0, and the '1'
    // left over then fails the scan where a comma or brace is due.
    if (eat('0')) {
    } else if (p_ < end_ && digit(*p_) ) {
      while (p_ < end_ && digit(*p_)) ++p_;
    } else {
      return false;
    }
    if (eat('.')) {
      if (!(p_ < end_ && digit(*p_))) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (!eat('+')) eat('-');
      if (!(p_ < end_ && digit(*p_))) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    auto [q, ec] = std::from_chars(start, p_, out);
    // A number too large for a double, such as 1e999, fails here although its grammar is right.
    return ec == std::errc() && q == p_;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

std::optional<FileModifiedList> FileModifiedList::parse(std::string_view json, std::string* error) {
  FileModifiedList list;
  // The full parser would stop at a NUL as if the text ended there; a NUL is never valid JSON.
  if (json.find('\0') != std::string_view::npos) {
    if (error) *error = "the file list contains a NUL byte";
    return std::nullopt;
  }
  // A guess of 40 bytes per entry that spares rehashing: 4000000 bytes reserve room for 100016
  // entries. A wrong guess costs only time or memory.
  list.times_.reserve(json.size() / 40 + 16);
  if (PlainListScanner(json).scan(list.times_)) return list;
  list.times_.clear();
  ListReader reader(list.times_);
  bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  if (!ok) {
    // The reader's text is empty when parsing stopped without a recorded reason, hence the general
    // message.
    if (error) *error = reader.error().empty() ? "unreadable file list" : reader.error();
    return std::nullopt;
  }
  return list;
}

std::optional<double> FileModifiedList::listedTime(std::string_view path) const {
  // The map's hash and comparison accept a string_view, so the lookup builds no std::string.
  auto it = times_.find(path);
  if (it == times_.end()) return std::nullopt;
  return it->second;
}

}  // namespace lexoria
