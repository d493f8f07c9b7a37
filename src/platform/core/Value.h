#pragma once
// Dynamic value for option objects, scene parameters, event data, stage plans and JSON.
// Arrays and objects have value semantics (a copy is deep); functions and live-object
// references compare by identity.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Object;
class Value;

// Declared before the Array and Function aliases so that its enumerators shadow nothing.
enum class ValueType { Undefined, Null, Boolean, Number, String, Array, Object, Function, Reference, Class };

using Array = std::vector<Value>;
using Function = std::function<Value(const std::vector<Value>&)>;

// Object whose keys keep their insertion order.
class ObjectMap {
public:
  using Entry = std::pair<std::string, Value>;
  ObjectMap() = default;
  ObjectMap(std::initializer_list<Entry> entries);
  ObjectMap(const ObjectMap& o);
  ObjectMap(ObjectMap&&) noexcept = default;
  ObjectMap& operator=(const ObjectMap& o);
  ObjectMap& operator=(ObjectMap&&) noexcept = default;
  ~ObjectMap();

  bool has(std::string_view key) const { return find(key) != nullptr; }
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  Value& operator[](std::string_view key);  // inserts undefined when absent
  void set(std::string_view key, Value v);
  bool erase(std::string_view key);
  void clear();
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::deque<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::deque<Entry>::const_iterator end() const { return entries_.end(); }
  std::deque<Entry>::iterator begin() { return entries_.begin(); }
  std::deque<Entry>::iterator end() { return entries_.end(); }
  std::vector<std::string> keys() const;
  bool operator==(const ObjectMap& o) const;

private:
  void reindex();
  // A deque, so that adding a key never moves the other values: `o["new"] = o["old"]`
  // must not read a moved-from reference.
  std::deque<Entry> entries_;
  // Built only for larger objects, where a linear search would hurt.
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> index_;
};

struct ClassRef {
  std::string qualifiedName;
  bool operator==(const ClassRef& o) const { return qualifiedName == o.qualifiedName; }
};

class Value {
public:
  using Type = ValueType;

  Value() = default;
  Value(std::nullptr_t) : v_(NullT{}) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(unsigned n) : v_(static_cast<double>(n)) {}
  Value(long n) : v_(static_cast<double>(n)) {}
  Value(unsigned long n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(unsigned long long n) : v_(static_cast<double>(n)) {}
  Value(float n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Array a);
  Value(ObjectMap o);
  Value(std::initializer_list<ObjectMap::Entry> entries) : Value(ObjectMap(entries)) {}

  Value(const Value& o);
  Value(Value&&) noexcept = default;
  Value& operator=(const Value& o);
  Value& operator=(Value&&) noexcept = default;
  ~Value();

  static Value null() { return Value(nullptr); }
  static Value array(Array a = {}) { return Value(std::move(a)); }
  static Value object(ObjectMap o = {}) { return Value(std::move(o)); }
  static Value function(Function f);
  static Value reference(std::shared_ptr<Object> o);
  static Value classRef(std::string qualifiedName);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isUndefined() const { return type() == Type::Undefined; }
  bool isNull() const { return type() == Type::Null; }
  bool isNullish() const { return isUndefined() || isNull(); }
  bool isBool() const { return type() == Type::Boolean; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }
  bool isFunction() const { return type() == Type::Function; }
  bool isReference() const { return type() == Type::Reference; }
  bool isClass() const { return type() == Type::Class; }

  // Strict accessors: a wrong type gives the fallback.
  bool asBool(bool fallback = false) const;
  double asNumber(double fallback = 0.0) const;
  const std::string& asString() const;  // "" for non-strings
  std::string asString(std::string fallback) const;

  // ECMAScript-like conversions.
  bool truthy() const;
  double toNumber() const;      // NaN where not numeric
  std::string toString() const; // numbers without trailing zeros, true/false, null, undefined

  // Arrays and objects. Non-const access turns an undefined value into the container.
  Array& arr();
  const Array& arr() const;  // empty for non-arrays
  ObjectMap& obj();
  const ObjectMap& obj() const;  // empty for non-objects
  std::size_t size() const;      // elements or keys
  const Value& operator[](std::string_view key) const;  // undefined when absent
  const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  Value& operator[](std::string_view key);
  Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
  const Value& operator[](std::size_t i) const;  // undefined when out of range
  const Value& operator[](int i) const { return (*this)[static_cast<std::size_t>(i < 0 ? -1 : i)]; }
  // Index reads on a non-const value: without these, v[0] is ambiguous with the key overloads.
  // Writing an element goes through at().
  const Value& operator[](std::size_t i) { return static_cast<const Value&>(*this)[i]; }
  const Value& operator[](int i) { return static_cast<const Value&>(*this)[i]; }
  Value& at(std::size_t i);  // grows the array as needed
  bool has(std::string_view key) const;
  void push(Value v);
  Value get(std::string_view key, Value fallback) const;
  void set(std::string_view key, Value v) { (*this)[key] = std::move(v); }

  // Functions, references and classes.
  Value call(const std::vector<Value>& args = {}) const;  // undefined when not a function
  const std::shared_ptr<const Function>& functionPtr() const;
  const std::shared_ptr<Object>& ref() const;  // null when not a reference
  template <class T> std::shared_ptr<T> refAs() const { return std::dynamic_pointer_cast<T>(ref()); }
  const std::string& className() const;  // qualified name of a class value

  // Deep equality for data; identity for functions and references.
  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

private:
  struct NullT {
    bool operator==(const NullT&) const { return true; }
  };
  using Storage = std::variant<std::monostate, NullT, bool, double, std::string, std::unique_ptr<Array>,
                               std::unique_ptr<ObjectMap>, std::shared_ptr<const Function>,
                               std::shared_ptr<Object>, ClassRef>;
  static Storage copyStorage(const Storage& s);
  Storage v_;
};

const Value& undefinedValue();
const char* typeName(Value::Type t);
std::string numberToString(double d);  // ECMAScript Number::toString

}  // namespace platform
