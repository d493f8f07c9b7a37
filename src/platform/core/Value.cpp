/*
 * Implements a dynamic value as a tagged variant, together with the insertion-ordered map behind
 * its object type. Const reads never fail on a wrong type or a missing key: they return a fallback
 * or a reference to a shared empty value. Non-const container access instead converts the value in
 * place. Copying goes through copyStorage, which clones arrays and objects recursively but shares
 * functions and live objects. The map searches linearly while small and keeps a key-to-position
 * index once it grows, which each change of its keys must keep in step.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Object.h"

namespace platform {

namespace {
constexpr std::size_t kIndexThreshold = 16;
// Made on first use: values are read by static initializers of other files (style tables), which
// may run before this file's globals are constructed.
template <class T>
const T& emptyOf() {
  static const T v;
  return v;
}
}  // namespace

// One shared undefined, so that const lookups can return a reference even when they find nothing.
const Value& undefinedValue() {
  static const Value v;
  return v;
}

const char* typeName(Value::Type t) {
  switch (t) {
    case Value::Type::Undefined: return "undefined";
    case Value::Type::Null: return "null";
    case Value::Type::Boolean: return "boolean";
    case Value::Type::Number: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Object: return "object";
    case Value::Type::Function: return "function";
    case Value::Type::Reference: return "reference";
    case Value::Type::Class: return "class";
  }
  return "?";
}

std::string numberToString(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which compares equal to 0 and so prints without a sign.
  if (value == 0) return "0";
  std::string out;
  if (value < 0) {
    out += '-';
    value = -value;
  }
  // Shortest round-trip digits, then the layout rules of ECMAScript's Number::toString.
  char buf[64];
  // Without a precision argument to_chars writes the fewest digits that read back as the same
  // double: 1500 gives "1.5e+03", hence digits "15" and exponent 3.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  int exponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' is stepped over first.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  int k = static_cast<int>(digits.size());
  int n = exponent + 1;  // value = 0.digits × 10^n
  // Whole numbers: 1500 has k = 2 and n = 4, so two zeros are appended to "15".
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: 12.5 has digits "125" and n = 2.
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // Small fractions: 0.00012 has digits "12" and n = -3, so three zeros follow the point.
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    // Everything else takes an exponent: 1e21 has n = 22 and prints "1e+21"; 1.5e-7 has n = -6 and
    // prints "1.5e-7".
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

// ---- ObjectMap ----

ObjectMap::ObjectMap(std::initializer_list<Entry> entries) {
  // Going through set() keeps keys unique: a repeated key takes the later value but stays at its
  // first position.
  for (const auto& e : entries) set(e.first, e.second);
}
ObjectMap::ObjectMap(const ObjectMap& o) : entries_(o.entries_) {
  if (o.index_) reindex();
}
ObjectMap& ObjectMap::operator=(const ObjectMap& o) {
  if (this != &o) {
    entries_ = o.entries_;
    // The old index holds positions in the replaced entries, so it must go even when the source
    // has none to rebuild from.
    index_.reset();
    if (o.index_) reindex();
  }
  return *this;
}
ObjectMap::~ObjectMap() = default;

// Rebuilds the index from scratch, or drops it below the threshold: 16 entries have one, 15 do
// not. Call it after any change that shifts positions.
void ObjectMap::reindex() {
  if (entries_.size() < kIndexThreshold) {
    index_.reset();
    return;
  }
  index_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
  index_->reserve(entries_.size() * 2);
  for (std::size_t i = 0; i < entries_.size(); ++i) (*index_)[entries_[i].first] = i;
}

const Value* ObjectMap::find(std::string_view key) const {
  if (index_) {
    // The index is keyed by std::string, so the view must be copied to look it up; the linear
    // search needs no copy.
    auto it = index_->find(std::string(key));
    return it == index_->end() ? nullptr : &entries_[it->second].second;
  }
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}
Value* ObjectMap::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const ObjectMap*>(this)->find(key));
}

// A new key goes at the end, so an existing index needs just one more position. The entry that
// brings the map to 16 builds the index.
Value& ObjectMap::operator[](std::string_view key) {
  if (Value* v = find(key)) return *v;
  entries_.emplace_back(std::string(key), Value());
  if (index_) {
    (*index_)[entries_.back().first] = entries_.size() - 1;
  } else if (entries_.size() >= kIndexThreshold) {
    reindex();
  }
  return entries_.back().second;
}

void ObjectMap::set(std::string_view key, Value v) { (*this)[key] = std::move(v); }

bool ObjectMap::erase(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      // Each entry after the erased one has moved down by one, so the stored positions are stale.
      if (index_) reindex();
      return true;
    }
  }
  return false;
}

void ObjectMap::clear() {
  entries_.clear();
  index_.reset();
}

std::vector<std::string> ObjectMap::keys() const {
  std::vector<std::string> k;
  k.reserve(entries_.size());
  for (const auto& e : entries_) k.push_back(e.first);
  return k;
}

// Order does not matter: {a, b} equals {b, a}. With equal sizes and unique keys, finding each of
// our keys in the other map is enough.
bool ObjectMap::operator==(const ObjectMap& o) const {
  if (size() != o.size()) return false;
  for (const auto& e : entries_) {
    const Value* v = o.find(e.first);
    if (!v || !(*v == e.second)) return false;
  }
  return true;
}

// ---- Value ----

Value::Value(Array a) : v_(std::make_unique<Array>(std::move(a))) {}
Value::Value(ObjectMap o) : v_(std::make_unique<ObjectMap>(std::move(o))) {}
Value::~Value() = default;

// The case numbers are positions in Storage, which must stay in the same order as ValueType
// because type() casts the index. Cases 5 and 6 clone the pointed-to container; 7 and 8 copy a
// shared_ptr, so both values refer to the same function or object.
Value::Storage Value::copyStorage(const Storage& s) {
  switch (s.index()) {
    case 5: return std::make_unique<Array>(*std::get<5>(s));
    case 6: return std::make_unique<ObjectMap>(*std::get<6>(s));
    case 0: return std::monostate{};
    case 1: return NullT{};
    case 2: return std::get<2>(s);
    case 3: return std::get<3>(s);
    case 4: return std::get<4>(s);
    case 7: return std::get<7>(s);
    case 8: return std::get<8>(s);
    default: return std::get<9>(s);
  }
}

Value::Value(const Value& o) : v_(copyStorage(o.v_)) {}
Value& Value::operator=(const Value& o) {
  // The copy is complete before the old storage is released, so assigning a value from one of its
  // own children works.
  if (this != &o) v_ = copyStorage(o.v_);
  return *this;
}

Value Value::function(Function f) {
  Value v;
  v.v_ = std::make_shared<const Function>(std::move(f));
  return v;
}
Value Value::reference(std::shared_ptr<Object> o) {
  // A null pointer becomes the null value, so a reference made here starts out with an object
  // behind it.
  if (!o) return Value(nullptr);
  Value v;
  v.v_ = std::move(o);
  return v;
}
Value Value::classRef(std::string qualifiedName) {
  Value v;
  v.v_ = ClassRef{std::move(qualifiedName)};
  return v;
}

bool Value::asBool(bool fallback) const { return isBool() ? std::get<bool>(v_) : fallback; }
double Value::asNumber(double fallback) const { return isNumber() ? std::get<double>(v_) : fallback; }
const std::string& Value::asString() const { return isString() ? std::get<std::string>(v_) : emptyOf<std::string>(); }
std::string Value::asString(std::string fallback) const {
  return isString() ? std::get<std::string>(v_) : std::move(fallback);
}

// False for undefined, null, false, 0, NaN and the empty string. Empty arrays and objects are
// true, and so is the string "0".
bool Value::truthy() const {
  switch (type()) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return std::get<bool>(v_);
    case Type::Number: {
      double d = std::get<double>(v_);
      return d != 0 && !std::isnan(d);
    }
    case Type::String: return !std::get<std::string>(v_).empty();
    default: return true;
  }
}

double Value::toNumber() const {
  switch (type()) {
    case Type::Undefined: return NAN;
    case Type::Null: return 0;
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::Number: return std::get<double>(v_);
    case Type::String: {
      const std::string& s = std::get<std::string>(v_);
      std::size_t b = s.find_first_not_of(" \t\r\n");
      // An empty or blank string converts to 0, not NaN.
      if (b == std::string::npos) return 0;
      std::size_t e = s.find_last_not_of(" \t\r\n");
      std::string t = s.substr(b, e - b + 1);
      if (t == "Infinity" || t == "+Infinity") return INFINITY;
      if (t == "-Infinity") return -INFINITY;
      if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(t.c_str() + 2, &end, 16);
        // The whole text must be hex digits: "0x1F" gives 31, while "0x1G" stops at the G and
        // gives NaN.
        return *end ? NAN : static_cast<double>(n);
      }
      char* end = nullptr;
      double d = std::strtod(t.c_str(), &end);
      // Leftover text makes the result NaN, as in "12px". strtod would also accept "nan" and
      // "inf", and both contain an n.
      if (*end || t.find_first_of("nN") != std::string::npos) return NAN;  // no "nan"/"inf" words
      return d;
    }
    default: return NAN;
  }
}

std::string Value::toString() const {
  switch (type()) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return std::get<bool>(v_) ? "true" : "false";
    case Type::Number: return numberToString(std::get<double>(v_));
    case Type::String: return std::get<std::string>(v_);
    case Type::Array: {
      std::string out;
      const Array& a = *std::get<5>(v_);
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        // Null and undefined elements leave an empty place between the commas: [1, null, "a"]
        // gives "1,,a". Nested arrays are flattened into the same text by the recursion.
        if (!a[i].isNullish()) out += a[i].toString();
      }
      return out;
    }
    case Type::Object: return "[object Object]";
    case Type::Function: return "function Function() {}";
    case Type::Reference: {
      auto& o = std::get<8>(v_);
      return "[object " + (o ? o->className() : std::string()) + "]";
    }
    case Type::Class: return "[class " + std::get<ClassRef>(v_).qualifiedName + "]";
  }
  return {};
}

// Any other type, not just undefined, is replaced by an empty array and its old content is lost.
// Test isArray() first where that matters; the non-const obj() behaves likewise.
Array& Value::arr() {
  if (!isArray()) v_ = std::make_unique<Array>();
  return *std::get<5>(v_);
}
const Array& Value::arr() const { return isArray() ? *std::get<5>(v_) : emptyOf<Array>(); }
ObjectMap& Value::obj() {
  if (!isObject()) v_ = std::make_unique<ObjectMap>();
  return *std::get<6>(v_);
}
const ObjectMap& Value::obj() const { return isObject() ? *std::get<6>(v_) : emptyOf<ObjectMap>(); }

std::size_t Value::size() const {
  if (isArray()) return std::get<5>(v_)->size();
  if (isObject()) return std::get<6>(v_)->size();
  return 0;
}

const Value& Value::operator[](std::string_view key) const {
  if (!isObject()) return undefinedValue();
  const Value* v = std::get<6>(v_)->find(key);
  return v ? *v : undefinedValue();
}
Value& Value::operator[](std::string_view key) { return obj()[key]; }

const Value& Value::operator[](std::size_t i) const {
  if (!isArray()) return undefinedValue();
  const Array& a = *std::get<5>(v_);
  return i < a.size() ? a[i] : undefinedValue();
}

// Fills the gap with undefined: at(3) on an empty array makes four elements. Growing may
// reallocate, so references to elements taken earlier must not be used afterwards.
Value& Value::at(std::size_t i) {
  Array& a = arr();
  if (i >= a.size()) a.resize(i + 1);
  return a[i];
}

bool Value::has(std::string_view key) const { return isObject() && std::get<6>(v_)->has(key); }
void Value::push(Value v) { arr().push_back(std::move(v)); }
// The fallback is for an absent key or a non-object; a key that is present but holds undefined
// returns undefined.
Value Value::get(std::string_view key, Value fallback) const {
  if (!isObject()) return fallback;
  const Value* v = std::get<6>(v_)->find(key);
  return v ? *v : fallback;
}

Value Value::call(const std::vector<Value>& args) const {
  // An empty std::function would throw when called, so it is treated like a non-function and gives
  // undefined.
  if (!isFunction() || !std::get<7>(v_) || !*std::get<7>(v_)) return {};
  return (*std::get<7>(v_))(args);
}
const std::shared_ptr<const Function>& Value::functionPtr() const {
  return isFunction() ? std::get<7>(v_) : emptyOf<std::shared_ptr<const Function>>();
}
const std::shared_ptr<Object>& Value::ref() const {
  return isReference() ? std::get<8>(v_) : emptyOf<std::shared_ptr<Object>>();
}
const std::string& Value::className() const {
  return isClass() ? std::get<ClassRef>(v_).qualifiedName : emptyOf<std::string>();
}

// No conversion takes place: 1 and "1" differ. Numbers compare as doubles, so NaN is unequal to
// itself, and an array holding NaN is unequal to its own copy.
bool Value::operator==(const Value& o) const {
  if (type() != o.type()) return false;
  switch (type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return std::get<bool>(v_) == std::get<bool>(o.v_);
    case Type::Number: return std::get<double>(v_) == std::get<double>(o.v_);
    case Type::String: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case Type::Array: return *std::get<5>(v_) == *std::get<5>(o.v_);
    case Type::Object: return *std::get<6>(v_) == *std::get<6>(o.v_);
    case Type::Function: return std::get<7>(v_) == std::get<7>(o.v_);
    case Type::Reference: return std::get<8>(v_) == std::get<8>(o.v_);
    case Type::Class: return std::get<ClassRef>(v_) == std::get<ClassRef>(o.v_);
  }
  return false;
}

// ---- Object ----

Value Object::getProperty(std::string_view) const { return {}; }
bool Object::setProperty(std::string_view, const Value&) { return false; }
// Applies the entries in insertion order and ignores what setProperty returns, so a refused key
// does not stop the rest. A non-object has no entries and changes nothing.
void Object::setProperties(const Value& props) {
  for (const auto& [k, v] : props.obj()) setProperty(k, v);
}

}  // namespace platform
