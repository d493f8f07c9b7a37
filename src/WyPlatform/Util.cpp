/*
 * Static helpers for dynamic values, texts, display objects, colours, diagnostics and JSON
 * requests. Dumping, disposal and tracing share the type naming, so a live object shows its class
 * name wherever it is reported. The dump functions recurse down to a depth limit and build one
 * string, which the disclose variants trace. The trace time, the frame counter and the debug label
 * live in one state object that resetState replaces as a whole. Failures of logging and fetching
 * are traced and do not leave as exceptions from the calls that are guarded here.
 */
#include "WyPlatform/Util.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <typeinfo>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"
#include "platform/data/Json.h"
#include "platform/data/PercentEncoding.h"
#include "platform/display/text/TextField.h"
#include "platform/display/text/Utf8.h"
#include "platform/display/textures/Texture.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {

using platform::Value;

namespace {

// Class-wide state; one thread, no locks.
struct State {
  // In milliseconds of the monotonic clock, rounded down; traceTime shows the distance from it.
  double previousTraceTime = 0;
  int frames = 0;
  double windowStart = 0;
  double lastRate = 0;
  std::shared_ptr<platform::TextField> debugLabel;
};

State& state() {
  static State s;
  return s;
}

// Monotonic time for measuring spans. The logger calls platform::nowMs instead, because it needs
// calendar time.
double nowMs() { return platform::monotonicClock().nowMs(); }

// Seeded once per process, so shuffles differ between runs; resetState does not reseed it.
std::mt19937& randomEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// The demangler allocates its result with malloc, so it is copied into a string first and then
// freed. When demangling fails the raw name is returned, and freeing the null pointer does
// nothing.
std::string demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && out ? out : name;
  std::free(out);
  return result;
}

std::string valueTypeName(const Value& v) {
  switch (v.type()) {
    case Value::Type::Array: return "Array";
    case Value::Type::Object: return "Object";
    case Value::Type::Reference: return v.ref() ? Util::qualifiedTypeName(*v.ref()) : "Object";
    case Value::Type::Class: return "Class";
    case Value::Type::Function: return "Function";
    case Value::Type::String: return "String";
    case Value::Type::Number: return "Number";
    case Value::Type::Boolean: return "Boolean";
    case Value::Type::Null: return "null";
    case Value::Type::Undefined: return "void";
  }
  return "Object";
}

// Only the double quote is escaped. Backslashes and line breaks pass unchanged, so the output is
// for reading and not for parsing back.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Appends to one string and recurses with a tab more of indent per level. The limit is also what
// ends the recursion for data that contains itself. With limit 1, [1,[2]] shows the 1, and the
// inner array becomes the limit mark.
void dumpInto(std::string& out, const Value& v, int limit, int depth, const std::string& indent) {
  switch (v.type()) {
    case Value::Type::Undefined: out += "undefined"; return;
    case Value::Type::Null: out += "null"; return;
    case Value::Type::Boolean: out += v.asBool() ? "true" : "false"; return;
    case Value::Type::Function: out += "function(){}"; return;
    case Value::Type::Number: out += platform::numberToString(v.asNumber()); return;
    case Value::Type::String: out += quote(v.asString()); return;
    case Value::Type::Array: {
      // Tested before emptiness, so at the limit even an empty array prints the mark.
      if (depth >= limit) {
        out += "[<limit exceeded>] as object";
        return;
      }
      const auto& a = v.arr();
      if (a.empty()) {
        out += "[]";
        return;
      }
      const std::string inner = indent + "\t";
      out += "[\n";
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ",\n";
        out += inner;
        dumpInto(out, a[i], limit, depth + 1, inner);
      }
      out += "\n" + indent + "] as Array";
      return;
    }
    default: break;
  }
  // Objects, live references and classes. Live objects expose no enumerable keys.
  if (depth >= limit) {
    out += "{<limit exceeded>} as object";
    return;
  }
  const auto& o = v.obj();
  if (o.empty()) {
    out += "{} as " + valueTypeName(v);
    return;
  }
  const std::string inner = indent + "\t";
  out += "{\n";
  bool first = true;
  for (const auto& [key, value] : o) {
    if (!first) out += ",\n";
    first = false;
    out += inner + key + " : ";
    dumpInto(out, value, limit, depth + 1, inner);
  }
  out += "\n" + indent + "} as " + valueTypeName(v);
}

// Writes no line break after its own entry; the calling level adds it. With limit 0 the root is
// described, and if it is a container its children are replaced by the limit mark.
void dumpDOInto(std::string& out, const platform::DisplayObject& o, int limit, int depth, const std::string& indent) {
  out += indent + Util::qualifiedTypeName(o) + " x=" + platform::numberToString(o.x()) +
         ", y=" + platform::numberToString(o.y()) + ", w=" + platform::numberToString(o.width()) +
         ", h=" + platform::numberToString(o.height());
  auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o);
  if (!c) return;
  const std::string inner = indent + "\t";
  out += " [\n";
  if (depth >= limit) {
    out += inner + "<limit exceeded>\n";
  } else {
    for (int i = 0; i < c->numChildren(); ++i) {
      dumpDOInto(out, *c->getChildAt(i), limit, depth + 1, inner);
      out += "\n";
    }
  }
  out += indent + "]";
}

// Scaling by 256 gives the 256 byte values equal shares of the range, and 1.0, which would give
// 256, is capped to 255. So 0.5 becomes 128. The input must not be negative, as the cast has no
// lower guard.
std::uint8_t channelByte(double c) {
  return static_cast<std::uint8_t>(std::min(255.0, std::floor(c * 256)));
}

// Packs as 0xRRGGBB: (1, 0.5, 0) gives 0xFF8000.
std::uint32_t pack(double r, double g, double b) {
  return (std::uint32_t(channelByte(r)) << 16) | (std::uint32_t(channelByte(g)) << 8) | channelByte(b);
}

// A display object leaves its parent before it is disposed, so the parent does not go on holding a
// disposed child. False means that the value was neither kind and nothing was touched.
bool disposeOne(const Value& v) {
  if (auto d = v.refAs<platform::DisplayObject>()) {
    d->removeFromParent();
    d->dispose();
    return true;
  }
  if (auto t = v.refAs<platform::Texture>()) {
    t->dispose();
    return true;
  }
  return false;
}

// The message says that the argument could not be interpreted and that nothing is done.
void traceUndisposable(const std::string& type) {
  platform::trace("Util.disposeObject# 引き数が解釈できないので何もしません  class: " + type);
}

}  // namespace

// --- Option objects ---------------------------------------------------------------------------

Value Util::setDefaultValue(Value& opt, const Value& defaults, bool isMutable) {
  // The cast selects the const overload, which works on its own value and calls back with
  // isMutable true, so the two overloads do not loop.
  if (!isMutable) return setDefaultValue(static_cast<const Value&>(opt), defaults);
  // Anything but an object is replaced by an empty one. Then only absent keys are filled: {a:1}
  // with defaults {a:2, b:3} becomes {a:1, b:3}.
  if (!opt.isObject()) opt = Value::object();
  for (const auto& [key, value] : defaults.obj())
    if (!opt.obj().has(key)) opt.obj().set(key, value);
  return opt;
}

Value Util::setDefaultValue(const Value& opt, const Value& defaults) {
  Value result = opt.isObject() ? opt : Value::object();
  return setDefaultValue(result, defaults, true);
}

// Later sources win, and sources that are not objects are skipped: {a:1} extended by {a:2} and
// {a:3, b:4} becomes {a:3, b:4}. The returned reference is the target itself.
Value& Util::extend(Value& target, const std::vector<Value>& sources) {
  if (!target.isObject()) target = Value::object();
  for (const auto& source : sources) {
    if (!source.isObject()) continue;
    for (const auto& [key, value] : source.obj()) target.obj().set(key, value);
  }
  return target;
}

// --- Collections ------------------------------------------------------------------------------

Value Util::keys(const Value& object) {
  Value out = Value::array();
  if (object.isArray()) {
    // Array indices come out as texts, "0", "1" and so on, so the result holds strings for arrays
    // and objects alike.
    for (std::size_t i = 0; i < object.arr().size(); ++i) out.push(std::to_string(i));
  } else {
    for (const auto& entry : object.obj()) out.push(entry.first);
  }
  return out;
}

Value Util::values(const Value& object) {
  if (object.isArray()) return Value::array(object.arr());
  Value out = Value::array();
  for (const auto& entry : object.obj()) out.push(entry.second);
  return out;
}

Value Util::toArray(const Value& iterable) { return values(iterable); }

// Folds from the first element to the last; an empty array returns the initial value.
Value Util::reduce(const Value& array, Value initial, const std::function<Value(const Value&, const Value&)>& f) {
  for (const auto& element : array.arr()) initial = f(initial, element);
  return initial;
}

// A random function passed in makes the order repeatable; it should return values from 0 up to 1.
Value Util::shuffleArray(const Value& array, const std::function<double()>& random) {
  Value out = Value::array(array.arr());
  auto& a = out.arr();
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // Fisher-Yates from the back: i runs from the last index down to 1, and an empty or
  // single-element array skips the loop. With i = 2 and r = 0.5, j is floor(1.5) = 1, so elements
  // 2 and 1 are swapped.
  for (std::size_t i = a.size(); i-- > 1;) {
    const double r = random ? random() : uniform(randomEngine());
    auto j = static_cast<std::size_t>(std::floor(r * static_cast<double>(i + 1)));
    // Besides skipping a swap with itself, this keeps an r of exactly 1, which gives j = i + 1,
    // from reaching past the array.
    if (j < i) std::swap(a[i], a[j]);
  }
  return out;
}

Value& Util::loopShift(Value& array, int count) {
  auto& a = array.arr();
  // The empty test must come first, since the modulo below would divide by zero.
  if (a.empty() || count <= 0) return array;
  // Rotates left in place, with whole turns removed: [1,2,3,4] shifted by 5 moves 5 % 4 = 1 step
  // and becomes [2,3,4,1].
  std::rotate(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) % a.size()), a.end());
  return array;
}

// --- Texts ------------------------------------------------------------------------------------

std::string Util::padding(std::string_view text, std::string_view letter, int width) {
  // Works in code points, so width counts characters and the cut below cannot split a UTF-8
  // sequence.
  std::u32string t = platform::utf8ToU32(text);
  const std::u32string l = platform::utf8ToU32(letter);
  // A negative width must become 0 before the unsigned cast, which would turn it into a huge one.
  if (width < 0) width = 0;
  const auto w = static_cast<std::size_t>(width);
  if (t.size() < w && !l.empty()) {
    // Rounds up, so the prefix may be too long and is trimmed below. Padding "7" with "ab" to 4
    // needs (3 + 1) / 2 = 2 repeats, and "abab7" is cut to "bab7".
    const std::size_t times = (w - t.size() + l.size() - 1) / l.size();
    std::u32string prefix;
    for (std::size_t i = 0; i < times; ++i) prefix += l;
    t = prefix + t;
  }
  // Keeps the right end, and this also applies to texts that were too long from the start: "12345"
  // at width 3 gives "345".
  if (t.size() > w) t = t.substr(t.size() - w);
  return platform::u32ToUtf8(t);
}

std::string Util::paddingZero(std::string_view text, int width) { return padding(text, "0", width); }

// Keeps a fraction and cuts to the width, whereas zeroPadding drops the fraction and lets longer
// numbers stand: 12345 at width 3 gives "345" here and "12345" there.
std::string Util::paddingZero(double number, int width) { return paddingZero(platform::numberToString(number), width); }

std::string Util::zeroPadding(double number, int width) {
  // Numbers come from documents: one that is not finite or beyond 64 bits counts as 0, like a
  // non-numeric one, rather than overflowing the conversion.
  const double whole = std::trunc(number);
  // The bound is 2^63, and the test is strict because that value no longer fits a long long.
  const bool fits = std::isfinite(whole) && std::fabs(whole) < 9223372036854775808.0;
  std::string digits = std::to_string(fits ? static_cast<long long>(whole) : 0LL);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return digits;
}

std::string Util::repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The buffer's position ends at 0 wherever it stood before. The high half of a byte comes first,
// so 0xA5 gives "a5".
std::string Util::bin2hex(platform::ByteArray& bytes) {
  static const char* digits = "0123456789abcdef";
  bytes.setPosition(0);
  std::string out;
  out.reserve(bytes.length() * 2);
  for (std::uint8_t b : bytes.bytes()) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  bytes.setPosition(0);
  return out;
}

platform::ByteArray Util::hex2bin(std::string_view hex) {
  std::vector<std::uint8_t> out;
  out.reserve(hex.size() / 2);
  // Takes whole pairs only, so an odd last digit is dropped: "abc" gives the single byte 0xAB.
  // Writing i + 1 on the left avoids a subtraction that would wrap for an empty text.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const std::string pair(hex.substr(i, 2));
    // strtoul yields 0 for a pair that does not start with a hex digit, so bad text becomes zero
    // bytes and raises no error.
    out.push_back(static_cast<std::uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
  }
  return platform::ByteArray(std::move(out));
}

// --- Display objects --------------------------------------------------------------------------

namespace {

// One axis of setPivotX/setPivotY: a number is the pivot itself, the start keyword 0, "center" half
// of the bounds' extent and the end keyword all of it; anything else leaves the pivot alone.
// The bounds are measured only when a keyword needs them.
template <class Set, class Extent>
void alignPivot(const Value& align, const char* start, const char* end, Set set, Extent extent) {
  if (align.isNumber()) {
    set(align.asNumber());
  } else if (align.isString()) {
    const std::string& a = align.asString();
    if (a == start) {
      set(0);
    } else if (a == "center" || a == end) {
      // One measurement serves both keywords: an extent of 80 gives a pivot of 40 for the center
      // and 80 for the end.
      const double e = extent();
      set(a == "center" ? e / 2 : e);
    }
  }
}

}  // namespace

platform::DisplayObject& Util::setPivotX(platform::DisplayObject& object, const Value& hAlign) {
  // The bounds are taken relative to the object itself, because a pivot is a point in its own
  // coordinates.
  alignPivot(
      hAlign, "left", "right", [&](double x) { object.setPivotX(x); },
      [&] { return object.getBounds(&object).width; });
  return object;
}

platform::DisplayObject& Util::setPivotY(platform::DisplayObject& object, const Value& vAlign) {
  alignPivot(
      vAlign, "top", "bottom", [&](double y) { object.setPivotY(y); },
      [&] { return object.getBounds(&object).height; });
  return object;
}

// The axes are independent, so an unknown keyword for one leaves that pivot alone while the other
// is still set.
platform::DisplayObject& Util::setPivot(platform::DisplayObject& object, const Value& hAlign, const Value& vAlign) {
  setPivotX(object, hAlign);
  return setPivotY(object, vAlign);
}

void Util::setTouchable(platform::DisplayObject& object) {
  // Starts at the object and climbs to the root, so every ancestor is switched on as well;
  // siblings keep their setting.
  for (platform::DisplayObject* o = &object; o; o = o->parent()) o->setTouchable(true);
}

// Returns null on every path, so a caller can dispose and clear a variable in one assignment.
// Arrays are handled one level deep: an array inside an array is traced as undisposable, not
// descended into.
Value Util::disposeObject(const Value& value) {
  if (value.isNullish()) return Value::null();
  if (value.isArray()) {
    for (const auto& element : value.arr())
      if (!disposeOne(element)) traceUndisposable(valueTypeName(element));
    return Value::null();
  }
  if (!disposeOne(value)) traceUndisposable(valueTypeName(value));
  return Value::null();
}

Value Util::disposeObject(const platform::DisplayObjectPtr& object) {
  if (object) {
    object->removeFromParent();
    object->dispose();
  }
  return Value::null();
}

// Tries every column count from 1 to n and keeps the grid whose horizontal and vertical gaps are
// most alike. Four 50 by 50 children in 300 by 300 get two columns: both gaps are 200 / 3 = 66.7,
// so the children stand at 66.7 and 183.3 on each axis.
void Util::distributeObjects(platform::DisplayObjectContainer& container, double width, double height) {
  const int n = container.numChildren();
  if (n == 0) return;
  // Zero means the container's own size. It is read before any child is moved, since moving them
  // may change it.
  if (width == 0) width = container.width();
  if (height == 0) height = container.height();
  double cellW = 0, cellH = 0;
  for (int i = 0; i < n; ++i) {
    auto child = container.getChildAt(i);
    // All cells share the largest width and the largest height, which may come from different
    // children.
    cellW = std::max(cellW, child->width());
    cellH = std::max(cellH, child->height());
  }
  int bestColumns = 1;
  double bestGapX = 0, bestGapY = 0, bestDiff = 0;
  bool bestFits = false;
  for (int columns = 1; columns <= n; ++columns) {
    const int rows = (n + columns - 1) / columns;
    // There is one gap more than there are columns, as both outer edges get one. It turns negative
    // when the cells are wider than the space.
    const double gapX = (width - columns * cellW) / (columns + 1);
    const double gapY = (height - rows * cellH) / (rows + 1);
    const double diff = std::abs(gapX - gapY);
    // A grid whose cells touch or overlap is taken only when no grid keeps them apart.
    constexpr double kMinGap = 12;
    const bool fits = gapX >= kMinGap && gapY >= kMinGap;
    // The single column seeds the search. After that a fitting grid beats one that does not fit,
    // and between equals only a strictly smaller difference wins, so a tie keeps fewer columns.
    if (columns == 1 || (fits && !bestFits) || (fits == bestFits && diff < bestDiff)) {
      bestFits = fits;
      bestColumns = columns;
      bestGapX = gapX;
      bestGapY = gapY;
      bestDiff = diff;
    }
  }
  for (int k = 0; k < n; ++k) {
    auto child = container.getChildAt(k);
    const int row = k / bestColumns, column = k % bestColumns;
    // Resets any pivot set earlier, so that the position computed below applies to the child's own
    // origin.
    child->setPivot(0, 0);
    child->setX(bestGapX + column * (cellW + bestGapX));
    child->setY(bestGapY + row * (cellH + bestGapY));
  }
}

std::shared_ptr<platform::TextField> Util::displayDebug(platform::DisplayObjectContainer* parent) {
  // A reference into the shared state, so the label made below is stored there and later calls
  // reuse it.
  auto& label = state().debugLabel;
  if (!label) {
    label = platform::make<platform::TextField>(100, 30, "DEBUG");
    label->setColor(0xFFFFFF);
    // With the pivot at the bottom, the y of 465 set next is the label's lower edge, and the text
    // box extends upwards from it.
    label->setPivot(0, label->height());
    label->setPosition(0, 465);
    platform::trace("width: " + platform::numberToString(label->width()) +
                    " height: " + platform::numberToString(label->height()));
  }
  if (parent) parent->addChild(label);
  return label;
}

// Detaches the label only from the parent that really holds it. The label stays in the state for
// reuse, and the result is null if displayDebug has not made one.
std::shared_ptr<platform::TextField> Util::removeDebug(platform::DisplayObjectContainer* parent) {
  auto& label = state().debugLabel;
  if (label && parent && label->parent() == parent) parent->removeChild(label);
  return label;
}

// --- Numbers and colours ----------------------------------------------------------------------

std::function<double(double)> Util::asymptoteFunctionWithExponential(double max) {
  // Follows x closely near 0 and levels off towards max: with max 100, 10 gives about 9.5, 100
  // about 63 and 300 about 95. Max must not be 0, as it is the divisor.
  return [max](double x) { return max - max * std::exp(-x / max); };
}

// Hue in degrees at full saturation and brightness. For 90, q is 1.5 and f is 0.5, so case 1 packs
// (0.5, 1, 0) as 0x80FF00. The modulo makes 450 give the same colour.
std::uint32_t Util::vividColor(double hue) {
  const double q = hue / 60;
  const double f = q - std::floor(q);
  switch (static_cast<int>(std::fmod(std::floor(q), 6.0))) {
    case 0: return pack(1, f, 0);
    case 1: return pack(1 - f, 1, 0);
    case 2: return pack(0, 1, f);
    case 3: return pack(0, 1 - f, 1);
    case 4: return pack(f, 0, 1);
    default: return pack(1, 0, 1 - f);
  }
}

// The result is packed red, green, blue. The sector is not wrapped here as in vividColor, so h has
// to be from 0 to below 360. For h 150, s 0.5, v 1 the sector is 2 and f is 0.5, which gives p =
// 0.5 and t = 0.75, packed as 0x80FFC0.
std::uint32_t Util::hsvToRbg(double h, double s, double v) {
  const double sector = std::floor(h / 60);
  const double f = h / 60 - sector;
  const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  switch (static_cast<int>(sector)) {
    case 0: return pack(v, t, p);
    case 1: return pack(q, v, p);
    case 2: return pack(p, v, t);
    case 3: return pack(p, q, v);
    case 4: return pack(t, p, v);
    default: return pack(v, p, q);
  }
}

// --- Diagnostics ------------------------------------------------------------------------------

std::string Util::dump(const Value& value, int limit, bool /*showClassProperty*/) {
  std::string out;
  dumpInto(out, value, limit, 0, "");
  return out;
}

void Util::disclose(const Value& value, int limit, bool showClassProperty) {
  platform::trace(dump(value, limit, showClassProperty));
}

std::string Util::dumpDO(const platform::DisplayObject& object, int limit) {
  std::string out;
  dumpDOInto(out, object, limit, 0, "");
  return out;
}

void Util::discloseDO(const platform::DisplayObject& object, int limit) { platform::trace(dumpDO(object, limit)); }

// A name the object reports itself takes precedence; the demangled C++ type name is the fallback
// when that is empty.
std::string Util::qualifiedTypeName(const platform::Object& object) {
  std::string name = object.className();
  return name.empty() ? demangle(typeid(object).name()) : name;
}

void Util::traceTime(const std::vector<Value>& args) {
  // Rounded down before it is stored, so the printed differences add up exactly to the printed
  // times.
  const double now = std::floor(nowMs());
  std::string line = platform::numberToString(now) + "\t:";
  for (const auto& a : args) line += "\t" + a.toString();
  line += " (" + platform::numberToString(now - state().previousTraceTime) + ")";
  state().previousTraceTime = now;
  platform::trace(line);
}

// Counts one frame per call, so it belongs in a once-per-frame handler. The rate is renewed when
// countFrameRate_max calls have passed and repeated in between: 30 frames in 500 ms would give
// 1000 * 30 / 500 = 60. Until the first window closes it returns 0.
double Util::countFrameRate() {
  auto& s = state();
  if (++s.frames >= countFrameRate_max) {
    const double now = nowMs();
    const double span = now - s.windowStart;
    s.lastRate = span > 0 ? 1000.0 * countFrameRate_max / span : 0;
    s.windowStart = now;
    s.frames = 0;
  }
  return s.lastRate;
}

void Util::logger(std::string_view text) {
  const double ms = platform::nowMs();
  const std::time_t secs = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm local{};
  // Fills the caller's struct, where plain localtime would return a shared static one.
  localtime_r(&secs, &local);
  // The remainder after whole seconds, from 0 to 999. This and the other fields are written
  // without leading zeros.
  const long millis = static_cast<long>(ms - std::floor(ms / 1000) * 1000);
  const std::string line = "[" + std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
                           std::to_string(local.tm_mday) + " " + std::to_string(local.tm_hour) + ":" +
                           std::to_string(local.tm_min) + ":" + std::to_string(local.tm_sec) + "." +
                           std::to_string(millis) + "] " + std::string(text) + "\n";
  auto result = platform::appendToFile(platform::documentsDirectory() / "log.txt",
                                       platform::encodeText(line, platform::TextEncoding::Utf16LE, false));
  if (!result) platform::trace("Util.logger# " + result.error);
}

void Util::resetState() {
  auto& s = state();
  // The label must leave its parent before the state is dropped; otherwise it would stay on screen
  // while displayDebug creates a second one.
  if (s.debugLabel) s.debugLabel->removeFromParent();
  s = State{};
}

// --- Device and other calls -------------------------------------------------------------------

void Util::disableSleep() {
  platform::Runtime::instance().setSystemIdleMode(platform::IdleMode::KeepAwake);
  platform::trace("sleep無効");
}

// No count of calls is kept here, so one call sets the normal mode however often disableSleep ran.
void Util::enableSleep() {
  platform::Runtime::instance().setSystemIdleMode(platform::IdleMode::Normal);
  platform::trace("sleep有効");
}

// The round trip through JSON text yields a deep copy that shares nothing with the source. It
// suits plain data only, as JSON has no form for functions or live objects.
Value Util::copyObject(const Value& value) {
  auto parsed = platform::parseJson(platform::toJson(value));
  return parsed.value;
}

// Dropping trailing undefined arguments lets the callee see them as not passed. One in the middle
// stays to keep the positions: (1, undefined, 2, undefined) is called with three arguments.
Value Util::simulateOptionalParameterCall(const Value& function, std::vector<Value> args) {
  while (!args.empty() && args.back().isUndefined()) args.pop_back();
  return function.call(args);
}

// The callback gets success, value and error. The error is "ioError" or "securityError" for a
// failed transfer, 1132 for a body that is not JSON and 2032 when the request cannot be started.
void Util::fetchJsonFromURL(const std::string& url, JsonCallback callback, const std::string& method,
                            const Value& params) {
  platform::net::HttpRequest request;
  std::vector<std::pair<std::string, std::string>> vars;
  for (const auto& [key, value] : params.obj()) vars.emplace_back(key, value.toString());
  // The match is exact and case-sensitive; any other method text sends the parameters in the
  // query.
  if (method == "POST") {
    request.method = platform::net::HttpMethod::Post;
    request.form = std::move(vars);
    request.url = url;
  } else {
    std::string query;
    for (const auto& [key, value] : vars)
      query += (query.empty() ? "" : "&") + platform::encodeURIComponent(key) + "=" + platform::encodeURIComponent(value);
    // Extends a query the URL already has: "list?x=1" with q = "a b" becomes "list?x=1&q=a%20b".
    request.url = query.empty() ? url : url + (url.find('?') == std::string::npos ? "?" : "&") + query;
  }
  // Shared, because both handlers and the catch branch below need the same callback, and it must
  // outlive this call.
  auto cb = std::make_shared<JsonCallback>(std::move(callback));
  platform::net::HttpHandlers handlers;
  handlers.onComplete = [cb](const platform::net::HttpResult& result) {
    // An error status is a failed transfer, whatever its body holds (file:// has no status).
    if (result.status != 0 && (result.status < 200 || result.status >= 300)) {
      platform::trace("Util.fetchJsonFromURL# ioError: HTTP status " + std::to_string(result.status));
      (*cb)(false, Value::null(), Value("ioError"));
      // Without this return the error body would be parsed too and the callback would run a second
      // time.
      return;
    }
    auto parsed = platform::parseJson(result.body);
    if (parsed) {
      (*cb)(true, parsed.value, Value::null());
    } else {
      platform::trace("Util.fetchJsonFromURL# JSON parse error: " + parsed.error + " body: " + result.body);
      (*cb)(false, Value::null(), Value(1132));
    }
  };
  handlers.onError = [cb](const platform::net::HttpError& error) {
    const bool security = error.kind == platform::net::HttpErrorKind::Security;
    platform::trace(std::string("Util.fetchJsonFromURL# ") + (security ? "securityError: " : "ioError: ") +
                    error.message);
    (*cb)(false, Value::null(), Value(security ? "securityError" : "ioError"));
  };
  try {
    // Runs on without a handle until it completes or fails.
    platform::net::HttpClient::main().start(std::move(request), std::move(handlers)).release();
  } catch (const std::exception& e) {
    // The handlers may already have been moved away at this point, so the callback is reached
    // through the local pointer. It runs before fetchJsonFromURL returns.
    platform::trace(std::string("Util.fetchJsonFromURL# request failed: ") + e.what());
    (*cb)(false, Value::null(), Value(2032));
  }
}

}  // namespace lexoria
