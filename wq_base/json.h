#pragma once
// JSON: a one-pass text reader with line and column in its errors and a nesting
// budget, a value type for both parsed forms, and a compact writer.
//
// Two forms of parsed value share the type `Value`:
//  - a value tree (`parse_tree`): every object holds each key once, in ascending
//    byte order (a repeated key keeps its last value), and prints in that order;
//  - a buffered value (`parse_buffered`): objects keep their entries in the order
//    of the text, a repeated key included.
// Numbers keep the class their text gives them: a non-negative integer (u64), a
// negative integer (i64) or a float (written with a fraction or an exponent, or
// an integer beyond those ranges; "-0" is the float -0.0).
//
// Record, enum and list codecs on top of this are in json_codec.h.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::json {

enum class ErrorKind : u8 {
  Syntax,          // malformed text, trailing characters, nesting too deep
  Eof,             // the text ends inside a value
  InvalidType,     // "invalid type: FOUND, expected WHAT"
  InvalidValue,    // "invalid value: FOUND, expected WHAT"
  InvalidLength,   // "invalid length N, expected WHAT"
  UnknownVariant,  // "unknown variant `NAME`, expected one of ..."
  MissingField,    // "missing field `NAME`"
  DuplicateField,  // "duplicate field `NAME`"
  Custom,
};

struct Error {
  ErrorKind kind = ErrorKind::Custom;
  std::string message;  // the sentence, without position
  u32 line = 0;         // 1-based; 0 when the error has no position in a text
  u32 column = 0;

  // The sentence, then " at line L column C" when it has a position.
  std::string to_string() const;
  operator wq::Error() const { return wq::Error(to_string()); }
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(Error e) { return tl::unexpected(std::move(e)); }

// Error sentences of the reader (the wording of the data errors follows the
// usual JSON deserialiser phrasing: "invalid type: integer `5`, expected a string").
Error invalid_type(std::string_view found, std::string_view expected);
Error invalid_value(std::string_view found, std::string_view expected);
Error invalid_length(usize n, std::string_view expected);
// "unknown variant `x`, expected `a`" / "... expected `a` or `b`" / "... expected one of `a`, `b`, `c`"
Error unknown_variant(std::string_view name, std::span<const std::string_view> expected);
Error missing_field(std::string_view name);
Error duplicate_field(std::string_view name);
Error custom(std::string message);

struct Number {
  enum class Kind : u8 { PosInt, NegInt, Float };
  Kind kind = Kind::PosInt;
  u64 u = 0;  // PosInt
  i64 i = 0;  // NegInt
  f64 f = 0;  // Float

  static Number pos(u64 v) { return {Kind::PosInt, v, 0, 0}; }
  static Number neg(i64 v) { return {Kind::NegInt, 0, v, 0}; }
  static Number flt(f64 v) { return {Kind::Float, 0, 0, v}; }
  // An integer in its class: non-negative values are PosInt.
  static Number integer(i64 v) { return v >= 0 ? pos(static_cast<u64>(v)) : neg(v); }
  f64 as_f64() const;
  friend bool operator==(const Number& a, const Number& b);
};

class Value {
 public:
  enum class Type : u8 { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Value>;
  using Entry = std::pair<std::string, Value>;
  using Object = std::vector<Entry>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(Number n) : v_(n) {}
  Value(u64 n) : v_(Number::pos(n)) {}
  Value(u32 n) : v_(Number::pos(n)) {}
  Value(u16 n) : v_(Number::pos(n)) {}
  Value(u8 n) : v_(Number::pos(n)) {}
  Value(i64 n) : v_(Number::integer(n)) {}
  Value(i32 n) : v_(Number::integer(n)) {}
  Value(f64 n) : v_(Number::flt(n)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  static Value array() { return Value(Array{}); }
  static Value object() { return Value(Object{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_number() const { return type() == Type::Number; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  const bool* as_bool() const { return std::get_if<bool>(&v_); }
  const Number* as_number() const { return std::get_if<Number>(&v_); }
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }
  std::string* as_string() { return std::get_if<std::string>(&v_); }
  const Array* as_array() const { return std::get_if<Array>(&v_); }
  Array* as_array() { return std::get_if<Array>(&v_); }
  const Object* as_object() const { return std::get_if<Object>(&v_); }
  Object* as_object() { return std::get_if<Object>(&v_); }

  // Tree objects: inserts or replaces `key`, keeping the keys in ascending byte
  // order. Turns a null into an empty object first.
  Value& set(std::string key, Value v);
  // Buffered objects: appends an entry at the end. Turns a null into an object.
  void push_entry(std::string key, Value v);
  // Arrays: appends. Turns a null into an empty array.
  void push_back(Value v);

  // The value of the first entry with `key`, or null when there is none or this
  // is not an object.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);

  // Compact text: no white space; objects print their entries in stored order.
  std::string dump() const;
  void dump_to(std::string& out) const;
  // Pretty text, as state files are written: every array element and object
  // entry on a line of its own, indented by two blanks per level, ": " after a
  // key; empty arrays and objects as [] and {}; no line end after the last line.
  std::string dump_pretty() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, bool, Number, std::string, Array, Object> v_;
};

// A buffered value as a value tree: every object's keys in ascending byte
// order, a repeated key keeping the value of its last occurrence, at every depth.
Value into_tree(Value v);

// How the "invalid type" errors name what was found: "null", "boolean `true`",
// "integer `5`", "floating point `5.0`", "string \"x\"", "sequence", "map".
std::string describe(const Value& v);
std::string describe(const Number& n);

enum class Objects : u8 { Sorted, InTextOrder };

// Arrays and objects nest at most 127 levels deep: opening a 128th level fails
// with "recursion limit exceeded".
inline constexpr u32 NESTING_LIMIT = 128;
inline constexpr std::string_view NESTING_ERROR = "recursion limit exceeded";

// A one-pass reader over JSON text. Every error carries the line and column
// where it was found. Whitespace is space, tab, line feed and carriage return.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  usize pos() const { return pos_; }

  void skip_ws();
  // The next byte after whitespace, or -1 at the end of the text.
  int peek();
  // The byte at the current position (no whitespace skipped), or -1.
  int peek_raw() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void bump() { ++pos_; }

  // Errors at the current position: `error` points at the last byte read,
  // `peek_error` at the next one.
  Error error(ErrorKind kind, std::string message) const;
  Error peek_error(ErrorKind kind, std::string message) const;
  // Adds the current position to an error that has none (a data error).
  Error at_position(Error e) const;
  // Error at the end of the text: "EOF while parsing WHAT".
  Error eof(std::string_view what) const;

  // Nesting budget: `enter` before reading the contents of an array or object,
  // `leave` after its closing bracket.
  Result<void> enter();
  void leave() { ++budget_; }

  // Reads a string (whitespace first, then the opening quote).
  Result<std::string> string();
  // Reads a number (whitespace first).
  Result<Number> number();
  // Reads a complete value.
  Result<Value> value(Objects objects);
  // Reads and drops one complete value.
  Result<void> skip_value();
  // Reads the literal `null`, `true` or `false` (the first byte already peeked).
  Result<void> literal(std::string_view word);

  // Object walking: after `begin_object` (which consumes '{' and takes one level),
  // `next_key` reads the next key and its colon, or returns false at the closing
  // brace (consumed; the level is given back).
  Result<void> begin_object();
  Result<bool> next_key(std::string& key);
  // Array walking: after `begin_array`, `next_element` returns true when a value
  // follows (positioned before it), false at the closing bracket (consumed).
  Result<void> begin_array();
  Result<bool> next_element();

  // Only whitespace may follow; anything else is "trailing characters".
  Result<void> end();

 private:
  struct Position {
    u32 line, column;
  };
  Position position_of(usize consumed) const;
  Result<void> parse_escape(std::string& out);
  Result<u32> hex4();

  std::string_view text_;
  usize pos_ = 0;
  u32 budget_ = NESTING_LIMIT;
  // Walk state for next_key / next_element: whether the first member was read.
  std::vector<bool> first_;
};

// Parses one complete value; only whitespace may surround it.
Result<Value> parse(std::string_view text, Objects objects);
inline Result<Value> parse_tree(std::string_view text) { return parse(text, Objects::Sorted); }
inline Result<Value> parse_buffered(std::string_view text) { return parse(text, Objects::InTextOrder); }

// Sets `out` to the member `key` of an object when that is a boolean; any other
// member, or none, leaves it as it is.
void read_bool(const Value& object, std::string_view key, bool& out);

// Writing compact text.
void write_string(std::string& out, std::string_view s);
void write_number(std::string& out, const Number& n);

}  // namespace wq::json
