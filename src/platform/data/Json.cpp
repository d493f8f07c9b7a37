/*
 * Converts JSON text to Value trees and back. parseJson lets nlohmann's parser drive Builder,
 * which assembles the tree on its own stack, and in tagged mode passes the finished tree through
 * untagged. toJson asks writable about the top value, then Writer appends to a single string,
 * recursing through containers. The tagged shapes are produced in Writer and undone in untagged,
 * so a change to one needs the matching change in the other.
 */
#include "platform/data/Json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/data/Date.h"

namespace platform {

namespace {

// Builds Values straight from nlohmann's SAX events, so key order is the text's order.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
  bool null() override { return put(Value::null()); }
  bool boolean(bool b) override { return put(Value(b)); }
  // Numbers are held as doubles, so integers beyond 2^53 may be rounded.
  bool number_integer(number_integer_t n) override { return put(Value(static_cast<double>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return put(Value(static_cast<double>(n))); }
  bool number_float(number_float_t n, const string_t&) override { return put(Value(n)); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(Value::object()); }
  bool start_array(std::size_t) override { return open(Value::array()); }
  // The key waits in the innermost frame until its value arrives. A nested object gets a frame of
  // its own, so its keys do not overwrite this one.
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // The first error wins, and returning false makes the parser stop.
    if (error.empty()) {
      error = ex.what();
      offset = position;
    }
    return false;
  }

  Value result;
  std::string error;
  std::size_t offset = 0;

private:
  struct Frame {
    Value container;
    std::string key;
  };

  bool fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }
  bool open(Value v) {
    // With 512 containers open, the next one is refused. This also bounds the recursion of
    // untagged, which walks the finished tree.
    if (stack_.size() >= kJsonMaxDepth) return fail("JSON nesting too deep");
    stack_.push_back({std::move(v), {}});
    return true;
  }
  // The frame is popped before put runs, so the finished container lands in its parent, or in
  // result when it was the outermost. For [{"a":1}], closing the object pushes it onto the array,
  // and closing the array empties the stack and sets result.
  bool close() {
    Value v = std::move(stack_.back().container);
    stack_.pop_back();
    return put(std::move(v));
  }
  bool put(Value v) {
    if (stack_.empty()) {
      result = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (f.container.isArray())
      f.container.push(std::move(v));
    else
      f.container.obj().set(f.key, std::move(v));
    return true;
  }

  std::vector<Frame> stack_;
};

// The tagged shapes, read from the top down: whether an object is the body of {"$object": …}
// is known only once its parent is complete, and a body is kept as written while its members
// are read as usual.
Value untagged(Value v);
void untagMembers(Value& object) {
  for (auto& member : object.obj()) member.second = untagged(std::move(member.second));
}
Value untagged(Value v) {
  if (v.isArray()) {
    for (Value& x : v.arr()) x = untagged(std::move(x));
    return v;
  }
  if (!v.isObject()) return v;
  // A tag is recognised only as the sole key with a value of the right type. {"$date":"x"} or
  // {"$date":5,"b":1} stays an ordinary object.
  if (v.size() == 1) {
    auto& [k, x] = *v.obj().begin();
    if (k == "$date" && x.isNumber()) return makeDate(x.asNumber());
    if (k == "$undefined" && x.isBool() && x.asBool()) return Value();
    // Only the members of the body are untagged, not the body itself: {"$object":{"$date":5}}
    // gives back the plain object {"$date":5}, not a Date.
    if (k == "$object" && x.isObject()) {
      Value body = std::move(x);
      untagMembers(body);
      return body;
    }
  }
  untagMembers(v);
  return v;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const Utf8Char c = decodeUtf8(s, i);
  return c.valid ? c.length : 0;
}

// Appends s as a quoted JSON string. Valid multi-byte sequences are copied unescaped; quotes,
// backslashes and control characters are escaped.
void writeString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t n = utf8Length(s, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        // Skips just the one bad byte, so that a valid character right after it is still found.
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Tells whether a value has a JSON form of its own. Writer::object drops members that fail this,
// while arrays write null for them so that later elements keep their index. Of the references,
// only a Date passes.
bool writable(const Value& v, bool tagged) {
  if (tagged && v.isUndefined()) return true;
  switch (v.type()) {
    case Value::Type::Undefined:
    case Value::Type::Function:
    case Value::Type::Class: return false;
    case Value::Type::Reference: return dateTime(v).has_value();
    default: return true;
  }
}

class Writer {
public:
  Writer(std::string& out, const JsonOptions& o) : out_(out), opts_(o) {}

  void value(const Value& v, int depth) {
    // Stops the recursion at the depth limit by writing null in place of the deeper value.
    if (depth > static_cast<int>(kJsonMaxDepth)) {
      out_ += "null";
      return;
    }
    switch (v.type()) {
      case Value::Type::Undefined:
        out_ += opts_.tagged ? (opts_.indent >= 0 ? "{\"$undefined\": true}" : "{\"$undefined\":true}") : "null";
        return;
      case Value::Type::Null: out_ += "null"; return;
      case Value::Type::Boolean: out_ += v.asBool() ? "true" : "false"; return;
      case Value::Type::Number: {
        double d = v.asNumber();
        // JSON has no notation for NaN or infinity.
        out_ += std::isfinite(d) ? numberToString(d) : "null";
        return;
      }
      case Value::Type::String: writeString(out_, v.asString()); return;
      case Value::Type::Array: {
        if (v.arr().empty()) {
          out_ += "[]";
          return;
        }
        out_ += '[';
        bool first = true;
        for (const Value& e : v.arr()) {
          if (!first) out_ += ',';
          first = false;
          newline(depth + 1);
          if (writable(e, opts_.tagged))
            value(e, depth + 1);
          else
            out_ += "null";
        }
        newline(depth);
        out_ += ']';
        return;
      }
      case Value::Type::Object:
        // An object that could be mistaken for a tag is wrapped: a plain {"$date":5} is written as
        // {"$object":{"$date":5}}. The body goes through object() and not value(), which would see
        // the same single key and wrap it again.
        if (opts_.tagged && v.size() == 1 && v.obj().begin()->first.starts_with('$')) {
          out_ += opts_.indent >= 0 ? "{\"$object\": " : "{\"$object\":";
          object(v, depth);
          out_ += '}';
        } else {
          object(v, depth);
        }
        return;
      case Value::Type::Reference:
        // For a Date at time 0, tagged mode writes {"$date":0} and plain mode writes
        // "1970-01-01T00:00:00.000Z".
        if (auto t = dateTime(v)) {
          if (opts_.tagged) {
            out_ += opts_.indent >= 0 ? "{\"$date\": " : "{\"$date\":";
            out_ += std::isfinite(*t) ? numberToString(*t) : "null";
            out_ += '}';
          } else if (std::string iso = isoDateString(*t); !iso.empty()) {
            writeString(out_, iso);
          } else {
            out_ += "null";
          }
          return;
        }
        [[fallthrough]];
      default: out_ += "null"; return;
    }
  }

private:
  void object(const Value& v, int depth) {
    bool first = true;
    out_ += '{';
    for (const auto& [k, e] : v.obj()) {
      if (!writable(e, opts_.tagged)) continue;
      // The comma depends on what has been written, not on the member's place, since skipped
      // members must not leave one behind. If nothing was written, the braces close on the same
      // line as {}.
      if (!first) out_ += ',';
      first = false;
      newline(depth + 1);
      writeString(out_, k);
      out_ += opts_.indent >= 0 ? ": " : ":";
      value(e, depth + 1);
    }
    if (!first) newline(depth);
    out_ += '}';
  }
  void newline(int depth) {
    // A negative indent means compact output. An indent of 0 still breaks lines, without leading
    // spaces; an indent of 2 at depth 3 gives six spaces.
    if (opts_.indent < 0) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth * opts_.indent), ' ');
  }
  std::string& out_;
  const JsonOptions& opts_;
};

}  // namespace

JsonParseResult parseJson(std::string_view text, const JsonOptions& options) {
  JsonParseResult r;
  // nlohmann's reader takes a NUL byte for the end of the input and would accept whatever follows
  // it; a NUL is never valid JSON, so the whole byte range is refused.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    r.error = "JSON text contains a NUL byte";
    r.errorOffset = nul;
    return r;
  }
  Builder b;
  bool ok = false;
  try {
    // The last argument asks for strict parsing: text left over after the first complete value is
    // an error.
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception& e) {
    if (b.error.empty()) b.error = e.what();
  }
  if (!ok) {
    // The message must not be empty here, because JsonParseResult::ok() judges success by an empty
    // error.
    r.error = b.error.empty() ? "Invalid JSON" : b.error;
    r.errorOffset = b.offset;
    return r;
  }
  r.value = options.tagged ? untagged(std::move(b.result)) : std::move(b.result);
  return r;
}

std::string toJson(const Value& value, const JsonOptions& options) {
  std::string out;
  Writer w(out, options);
  // A top-level value without a JSON form still yields valid text.
  if (writable(value, options.tagged))
    w.value(value, 0);
  else
    out = "null";
  return out;
}

}  // namespace platform
