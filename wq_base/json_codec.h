#pragma once
// Strict codecs between JSON and C++ records, enums and lists.
//
// A type is readable and writable when `Codec<T>` exists. Codecs are given here
// for integers (range-checked, never cut: a float such as 5.0 is refused for an
// integer), f64 (any number), bool, strings, vectors, optionals, fixed arrays and
// pairs, for records described by `Record<T>` and for field-less enums described
// by `EnumNames<E>`.
//
// Reading comes in three routes:
//  - from a buffered value (`Route::Buffered`): records read from an object (keys
//    in text order, unknown keys passed over, a repeated key refused, a missing
//    key refused unless the field may be absent) or from an array of the values in
//    declaration order; a unit variant's content may be null or an empty object;
//  - from a value tree (`Route::Tree`): as above, but records only from objects
//    (keys visited in ascending byte order) and a unit variant's content only null;
//  - from JSON text in one pass (`read_text`), with positions in every error.
//
// Writing comes in two forms: `to_value` gives a value tree (keys in ascending
// byte order) and `write_text` writes compact text with the fields in declaration
// order.
//
// Describing a record:
//
//   template <> struct wq::json::Record<MapDims> {
//     static constexpr std::string_view name = "struct MapDims";
//     static constexpr auto fields = std::tuple{
//         field("width", &MapDims::width), field("height", &MapDims::height)};
//   };
//
// `field` makes a required field (an std::optional member may be absent from an
// object and reads as empty); `field_or_default` may be absent in both forms and
// then keeps the value of a default-constructed record; `field_omit_default` is
// read like `field_or_default` and left out by both writers while it equals the
// value of a default-constructed record.
//
// A record whose reading or writing differs from these rules in one place can
// take the rest from `RecordCodec<T>`:
//
//   template <> struct wq::json::Codec<Plan> : RecordCodec<Plan> {
//     static Result<Plan> read(Value&& v, Route route);  // replaces the generic reader
//   };

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_base/json.h"

namespace wq::json {

enum class Route : u8 { Buffered, Tree };

template <class T, class = void>
struct Codec;

template <class T>
concept Codable = requires { Codec<T>::expecting; };

// ---------------------------------------------------------------- entry points

template <class T>
Result<T> from_value(Value&& v, Route route = Route::Buffered) {
  return Codec<T>::read(std::move(v), route);
}

template <class T>
Result<T> from_value(const Value& v, Route route = Route::Buffered) {
  return Codec<T>::read(Value(v), route);
}

// Reads exactly one T from JSON text; only white space may follow.
template <class T>
Result<T> from_text(std::string_view text) {
  Reader r(text);
  T out = WQ_TRY(Codec<T>::read_text(r));
  WQ_CHECK(r.end());
  return out;
}

template <class T>
Value to_value(const T& v) {
  return Codec<T>::to_value(v);
}

template <class T>
void write_text(std::string& out, const T& v) {
  Codec<T>::write(out, v);
}

template <class T>
std::string to_text(const T& v) {
  std::string out;
  Codec<T>::write(out, v);
  return out;
}

// ---------------------------------------------------------------- helpers for the text route

// An "invalid type" error for the value at the reader, which is described (and,
// for scalars, read) as the found thing; the position is that of the value.
Error invalid_type_here(Reader& r, std::string_view expected);

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <std::integral I>
constexpr std::string_view int_name() {
  if constexpr (std::same_as<I, u8>) return "u8";
  else if constexpr (std::same_as<I, u16>) return "u16";
  else if constexpr (std::same_as<I, u32>) return "u32";
  else if constexpr (std::same_as<I, u64>) return "u64";
  else if constexpr (std::same_as<I, i8>) return "i8";
  else if constexpr (std::same_as<I, i16>) return "i16";
  else if constexpr (std::same_as<I, i32>) return "i32";
  else if constexpr (std::same_as<I, i64>) return "i64";
  else return "integer";
}

inline std::string elements(usize n) { return fmt::format("{} element{}", n, n == 1 ? "" : "s"); }
}  // namespace detail

// ---------------------------------------------------------------- scalars

template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>)
struct Codec<I> {
  static constexpr std::string_view expecting = detail::int_name<I>();

  static Result<I> from_number(const Number& n) {
    switch (n.kind) {
      case Number::Kind::PosInt:
        if (n.u <= static_cast<u64>(std::numeric_limits<I>::max())) return static_cast<I>(n.u);
        return fail(invalid_value(describe(n), expecting));
      case Number::Kind::NegInt:
        if constexpr (std::is_signed_v<I>)
          if (n.i >= static_cast<i64>(std::numeric_limits<I>::min())) return static_cast<I>(n.i);
        return fail(invalid_value(describe(n), expecting));
      case Number::Kind::Float: break;
    }
    return fail(invalid_type(describe(n), expecting));
  }
  static Result<I> read(Value&& v, Route) {
    if (auto* n = v.as_number()) return from_number(*n);
    return fail(invalid_type(describe(v), expecting));
  }
  static Result<I> read_text(Reader& r) {
    int c = r.peek();
    if (c == '-' || (c >= '0' && c <= '9')) {
      Number n = WQ_TRY(r.number());
      auto out = from_number(n);
      if (!out) return fail(r.at_position(out.error()));
      return out;
    }
    return fail(invalid_type_here(r, expecting));
  }
  static Value to_value(I v) {
    if constexpr (std::is_signed_v<I>) return Value(Number::integer(static_cast<i64>(v)));
    else return Value(Number::pos(static_cast<u64>(v)));
  }
  static void write(std::string& out, I v) { write_number(out, to_value(v).as_number()[0]); }
};

template <>
struct Codec<f64> {
  static constexpr std::string_view expecting = "f64";
  static Result<f64> read(Value&& v, Route) {
    if (auto* n = v.as_number()) return n->as_f64();
    return fail(invalid_type(describe(v), expecting));
  }
  static Result<f64> read_text(Reader& r) {
    int c = r.peek();
    if (c == '-' || (c >= '0' && c <= '9')) return WQ_TRY(r.number()).as_f64();
    return fail(invalid_type_here(r, expecting));
  }
  // JSON has no NaN or infinity: such a value is null in the tree as in the text,
  // so that reading the tree back refuses it as reading the text would.
  static Value to_value(f64 v) { return std::isfinite(v) ? Value(v) : Value(); }
  static void write(std::string& out, f64 v) { write_number(out, Number::flt(v)); }
};

template <>
struct Codec<bool> {
  static constexpr std::string_view expecting = "a boolean";
  static Result<bool> read(Value&& v, Route) {
    if (auto* b = v.as_bool()) return *b;
    return fail(invalid_type(describe(v), expecting));
  }
  static Result<bool> read_text(Reader& r) {
    int c = r.peek();
    if (c == 't') {
      WQ_CHECK(r.literal("true"));
      return true;
    }
    if (c == 'f') {
      WQ_CHECK(r.literal("false"));
      return false;
    }
    return fail(invalid_type_here(r, expecting));
  }
  static Value to_value(bool v) { return Value(v); }
  static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <>
struct Codec<std::string> {
  static constexpr std::string_view expecting = "a string";
  static Result<std::string> read(Value&& v, Route) {
    if (auto* s = v.as_string()) return std::move(*s);
    return fail(invalid_type(describe(v), expecting));
  }
  static Result<std::string> read_text(Reader& r) {
    if (r.peek() == '"') return r.string();
    return fail(invalid_type_here(r, expecting));
  }
  static Value to_value(const std::string& v) { return Value(v); }
  static void write(std::string& out, const std::string& v) { write_string(out, v); }
};

// Any JSON value, kept as it is.
template <>
struct Codec<Value> {
  static constexpr std::string_view expecting = "any valid JSON value";
  static Result<Value> read(Value&& v, Route) { return std::move(v); }
  static Result<Value> read_text(Reader& r) { return r.value(Objects::InTextOrder); }
  static Value to_value(const Value& v) { return v; }
  static void write(std::string& out, const Value& v) { v.dump_to(out); }
};

// ---------------------------------------------------------------- containers

template <class T>
struct Codec<std::vector<T>> {
  static constexpr std::string_view expecting = "a sequence";
  static Result<std::vector<T>> read(Value&& v, Route route);
  static Result<std::vector<T>> read_text(Reader& r) {
    if (r.peek() != '[') return fail(invalid_type_here(r, expecting));
    WQ_CHECK(r.begin_array());
    std::vector<T> out;
    while (WQ_TRY(r.next_element())) out.push_back(WQ_TRY(Codec<T>::read_text(r)));
    return out;
  }
  static Value to_value(const std::vector<T>& v) {
    Value::Array arr;
    arr.reserve(v.size());
    for (auto& item : v) arr.push_back(Codec<T>::to_value(item));
    return Value(std::move(arr));
  }
  static void write(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (usize i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static constexpr std::string_view expecting = Codec<T>::expecting;
  static Result<std::optional<T>> read(Value&& v, Route route);
  static Result<std::optional<T>> read_text(Reader& r) {
    if (r.peek() == 'n') {
      WQ_CHECK(r.literal("null"));
      return std::optional<T>();
    }
    return std::optional<T>(WQ_TRY(Codec<T>::read_text(r)));
  }
  static Value to_value(const std::optional<T>& v) { return v ? Codec<T>::to_value(*v) : Value(); }
  static void write(std::string& out, const std::optional<T>& v) {
    if (v) Codec<T>::write(out, *v);
    else out += "null";
  }
};

namespace detail {
// Reads a fixed number of elements into `set(i, value)`; `what` names the
// expectation ("an array of length 2", "a tuple of size 2").
template <usize N, class ReadAt>
Result<void> read_fixed(Value&& v, std::string_view what, ReadAt&& read_at) {
  auto* arr = v.as_array();
  if (!arr) return fail(invalid_type(describe(v), what));
  for (usize i = 0; i < N; ++i) {
    if (i >= arr->size()) return fail(invalid_length(i, what));
    WQ_CHECK(read_at(i, std::move((*arr)[i])));
  }
  if (arr->size() > N) return fail(invalid_length(arr->size(), what));
  return {};
}
template <usize N, class ReadAt>
Result<void> read_fixed_text(Reader& r, std::string_view what, ReadAt&& read_at) {
  if (r.peek() != '[') return fail(invalid_type_here(r, what));
  WQ_CHECK(r.begin_array());
  for (usize i = 0; i < N; ++i) {
    if (!WQ_TRY(r.next_element())) return fail(r.at_position(invalid_length(i, what)));
    WQ_CHECK(read_at(i, r));
  }
  if (WQ_TRY(r.next_element())) return fail(r.peek_error(ErrorKind::Syntax, "trailing characters"));
  return {};
}
}  // namespace detail

template <class T, usize N>
struct Codec<std::array<T, N>> {
  static constexpr auto expecting_text = [] {
    std::array<char, 40> s{};
    std::string_view pre = "an array of length ";
    usize k = 0;
    for (char c : pre) s[k++] = c;
    char digits[20];
    usize d = 0;
    usize n = N;
    do {
      digits[d++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    while (d) s[k++] = digits[--d];
    return std::pair{s, k};
  }();
  static constexpr std::string_view expecting{expecting_text.first.data(), expecting_text.second};

  static Result<std::array<T, N>> read(Value&& v, Route route);
  static Result<std::array<T, N>> read_text(Reader& r) {
    std::array<T, N> out{};
    WQ_CHECK(detail::read_fixed_text<N>(r, expecting, [&](usize i, Reader& rd) -> Result<void> {
      out[i] = WQ_TRY(Codec<T>::read_text(rd));
      return {};
    }));
    return out;
  }
  static Value to_value(const std::array<T, N>& v) {
    Value::Array arr;
    for (auto& item : v) arr.push_back(Codec<T>::to_value(item));
    return Value(std::move(arr));
  }
  static void write(std::string& out, const std::array<T, N>& v) {
    out += '[';
    for (usize i = 0; i < N; ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
  static constexpr std::string_view expecting = "a tuple of size 2";
  static Result<std::pair<A, B>> read(Value&& v, Route route);
  static Result<std::pair<A, B>> read_text(Reader& r) {
    std::pair<A, B> out{};
    WQ_CHECK(detail::read_fixed_text<2>(r, expecting, [&](usize i, Reader& rd) -> Result<void> {
      if (i == 0) out.first = WQ_TRY(Codec<A>::read_text(rd));
      else out.second = WQ_TRY(Codec<B>::read_text(rd));
      return {};
    }));
    return out;
  }
  static Value to_value(const std::pair<A, B>& v) {
    Value::Array arr;
    arr.push_back(Codec<A>::to_value(v.first));
    arr.push_back(Codec<B>::to_value(v.second));
    return Value(std::move(arr));
  }
  static void write(std::string& out, const std::pair<A, B>& v) {
    out += '[';
    Codec<A>::write(out, v.first);
    out += ',';
    Codec<B>::write(out, v.second);
    out += ']';
  }
};

// ---------------------------------------------------------------- the shared readers of lists, pairs and options

// A list: a JSON array whose elements are read first to last by the element's
// reader; the first element that fails fails the list, and nothing of it is
// kept. No element is dropped, merged or reordered.
template <class T>
Result<std::vector<T>> read_list(Value&& v, Route route = Route::Buffered) {
  auto* arr = v.as_array();
  if (!arr) return fail(invalid_type(describe(v), Codec<std::vector<T>>::expecting));
  std::vector<T> out;
  out.reserve(arr->size());
  for (auto& item : *arr) out.push_back(WQ_TRY(Codec<T>::read(std::move(item), route)));
  return out;
}

namespace detail {
template <class T>
struct TupleShape : std::false_type {};
template <class A, class B>
struct TupleShape<std::pair<A, B>> : std::true_type {};
template <class T, usize N>
struct TupleShape<std::array<T, N>> : std::true_type {};
}  // namespace detail

// A pair (`std::pair`) or a run of equal members (`std::array`): a JSON array of
// exactly as many elements, read member by member in order.
template <class Shape>
  requires detail::TupleShape<Shape>::value
Result<Shape> read_tuple(Value&& v, Route route = Route::Buffered) {
  Shape out{};
  if constexpr (requires { out.first; }) {
    WQ_CHECK(detail::read_fixed<2>(std::move(v), Codec<Shape>::expecting, [&](usize i, Value&& item) -> Result<void> {
      if (i == 0) out.first = WQ_TRY(Codec<typename Shape::first_type>::read(std::move(item), route));
      else out.second = WQ_TRY(Codec<typename Shape::second_type>::read(std::move(item), route));
      return {};
    }));
  } else {
    WQ_CHECK(detail::read_fixed<std::tuple_size_v<Shape>>(
        std::move(v), Codec<Shape>::expecting, [&](usize i, Value&& item) -> Result<void> {
          out[i] = WQ_TRY(Codec<typename Shape::value_type>::read(std::move(item), route));
          return {};
        }));
  }
  return out;
}

// An optional key: nothing when the key is left out or holds null, else the
// value as the inner type's reader reads it (an empty pair is no absence).
template <class T>
Result<std::optional<T>> read_optional(std::optional<Value>&& v, Route route = Route::Buffered) {
  if (!v || v->is_null()) return std::optional<T>();
  return std::optional<T>(WQ_TRY(Codec<T>::read(std::move(*v), route)));
}

template <class T>
Result<std::vector<T>> Codec<std::vector<T>>::read(Value&& v, Route route) {
  return read_list<T>(std::move(v), route);
}
template <class T>
Result<std::optional<T>> Codec<std::optional<T>>::read(Value&& v, Route route) {
  return read_optional<T>(std::optional<Value>(std::move(v)), route);
}
template <class T, usize N>
Result<std::array<T, N>> Codec<std::array<T, N>>::read(Value&& v, Route route) {
  return read_tuple<std::array<T, N>>(std::move(v), route);
}
template <class A, class B>
Result<std::pair<A, B>> Codec<std::pair<A, B>>::read(Value&& v, Route route) {
  return read_tuple<std::pair<A, B>>(std::move(v), route);
}

// An object read into an ordered map from its keys; a key given twice keeps
// the value of its last occurrence. Written as an object in key order.
template <class V>
struct Codec<std::map<std::string, V>> {
  static constexpr std::string_view expecting = "a map";
  static Result<std::map<std::string, V>> read(Value&& v, Route route) {
    auto* obj = v.as_object();
    if (!obj) return fail(invalid_type(describe(v), expecting));
    std::map<std::string, V> out;
    for (auto& entry : *obj) {
      V item = WQ_TRY(Codec<V>::read(std::move(entry.second), route));
      out.insert_or_assign(std::move(entry.first), std::move(item));
    }
    return out;
  }
  static Result<std::map<std::string, V>> read_text(Reader& r) {
    if (r.peek() != '{') return fail(invalid_type_here(r, expecting));
    WQ_CHECK(r.begin_object());
    std::map<std::string, V> out;
    std::string key;
    while (WQ_TRY(r.next_key(key))) {
      V item = WQ_TRY(Codec<V>::read_text(r));
      out.insert_or_assign(key, std::move(item));
    }
    return out;
  }
  static Value to_value(const std::map<std::string, V>& m) {
    Value obj = Value::object();
    for (auto& [key, item] : m) obj.set(key, Codec<V>::to_value(item));
    return obj;
  }
  static void write(std::string& out, const std::map<std::string, V>& m) {
    out += '{';
    bool first = true;
    for (auto& [key, item] : m) {
      if (!first) out += ',';
      first = false;
      write_string(out, key);
      out += ':';
      Codec<V>::write(out, item);
    }
    out += '}';
  }
};

// ---------------------------------------------------------------- records

enum class Missing : u8 {
  Required,     // must be present (an std::optional member may be absent from an object)
  Default,      // may be absent in both forms; keeps the default-constructed value
  OmitDefault,  // as Default; the writers leave it out while it holds that value
};

template <class C, class M>
struct Field {
  std::string_view name;
  M C::*member;
  Missing missing = Missing::Required;
  // Readers of the field's own, in place of the codec's (null: the codec's):
  // for buffered values, for value trees and for JSON text.
  Result<M> (*read_buffered)(Value&&) = nullptr;
  Result<M> (*read_tree)(Value&&) = nullptr;
  Result<M> (*read_text)(Reader&) = nullptr;

  // The field read by `buffered` on the buffered route and, when given, by
  // `tree` on the tree route; the writers keep the codec of its type.
  constexpr Field read_by(Result<M> (*buffered)(Value&&), Result<M> (*tree)(Value&&) = nullptr) const {
    Field f = *this;
    f.read_buffered = buffered;
    f.read_tree = tree;
    return f;
  }
  // The field read from JSON text by `text`.
  constexpr Field read_text_by(Result<M> (*text)(Reader&)) const {
    Field f = *this;
    f.read_text = text;
    return f;
  }

  // Is the field left out of the written record `v`?
  bool omitted_in(const C& v) const {
    if constexpr (std::equality_comparable<M>) {
      if (missing != Missing::OmitDefault) return false;
      static const C fresh{};
      return v.*member == fresh.*member;
    } else {
      return false;
    }
  }

  // May this field be absent from an object?
  constexpr bool absent_ok_in_object() const { return missing != Missing::Required || detail::is_optional<M>::value; }
  constexpr bool absent_ok_in_array() const { return missing != Missing::Required; }
};

template <class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member) {
  return {name, member, Missing::Required};
}

template <class C, class M>
constexpr Field<C, M> field_or_default(std::string_view name, M C::*member) {
  return {name, member, Missing::Default};
}

template <class C, class M>
  requires std::equality_comparable<M>
constexpr Field<C, M> field_omit_default(std::string_view name, M C::*member) {
  return {name, member, Missing::OmitDefault};
}

// Specialise with `name` (the expectation text: "struct Intent",
// "struct variant Action::Spawn") and `fields` (a tuple of `field`s).
template <class T>
struct Record;

template <class T>
concept IsRecord = requires {
  Record<T>::name;
  Record<T>::fields;
};

namespace detail {

template <class T>
constexpr usize field_count = std::tuple_size_v<std::remove_cvref_t<decltype(Record<T>::fields)>>;

template <class T, class F>
constexpr void for_each_field(F&& f) {
  std::apply([&](auto&... fs) {
    usize i = 0;
    (f(fs, i++), ...);
  }, Record<T>::fields);
}

// One field of a record as the record readers and writers see it, whatever its
// type: its name, whether it may be left out, and the functions that read it
// into, and write it from, the record at `self` (those of one use, see
// field_ops_at). The readers and writers themselves are compiled once
// (json_codec.cpp); a record adds only these small functions per field.
struct FieldOps {
  std::string_view name;
  bool absent_ok_in_object;
  bool absent_ok_in_array;
  Result<void> (*read)(void* self, Value&& v, Route route);
  Result<void> (*read_text)(void* self, Reader& r);
  bool (*omitted)(const void* self);
  Value (*to_value)(const void* self);
  void (*write)(std::string& out, const void* self);
};

// A record's name (the expectation text) and its fields in declaration order.
struct RecordOps {
  std::string_view name;
  std::span<const FieldOps> fields;
};

template <class T, usize I>
using field_member_t = std::remove_cvref_t<decltype(std::declval<T&>().*(std::get<I>(Record<T>::fields).member))>;

template <class T, usize I>
Result<void> read_field(void* self, Value&& v, Route route) {
  constexpr auto& fd = std::get<I>(Record<T>::fields);
  auto r = route == Route::Buffered && fd.read_buffered != nullptr ? fd.read_buffered(std::move(v))
           : route == Route::Tree && fd.read_tree != nullptr       ? fd.read_tree(std::move(v))
                                                                   : Codec<field_member_t<T, I>>::read(std::move(v), route);
  if (!r) return fail(std::move(r).error());
  static_cast<T*>(self)->*(std::get<I>(Record<T>::fields).member) = std::move(*r);
  return {};
}

template <class T, usize I>
Result<void> read_field_text(void* self, Reader& r) {
  constexpr auto& fd = std::get<I>(Record<T>::fields);
  auto v = fd.read_text != nullptr ? fd.read_text(r) : Codec<field_member_t<T, I>>::read_text(r);
  if (!v) return fail(std::move(v).error());
  static_cast<T*>(self)->*(std::get<I>(Record<T>::fields).member) = std::move(*v);
  return {};
}

template <class T, usize I>
bool field_omitted(const void* self) {
  return std::get<I>(Record<T>::fields).omitted_in(*static_cast<const T*>(self));
}

template <class T, usize I>
Value field_to_value(const void* self) {
  return Codec<field_member_t<T, I>>::to_value(static_cast<const T*>(self)->*(std::get<I>(Record<T>::fields).member));
}

template <class T, usize I>
void write_field(std::string& out, const void* self) {
  Codec<field_member_t<T, I>>::write(out, static_cast<const T*>(self)->*(std::get<I>(Record<T>::fields).member));
}

enum class FieldUse : u8 { ReadValue, ReadText, WriteValue, WriteText };

// The field's functions for one use; the others are null. A record's table for
// a use is made only where the record is read or written so, as a codec may
// not read text, or write.
template <class T, usize I, FieldUse use>
constexpr FieldOps field_ops_at() {
  constexpr auto& fd = std::get<I>(Record<T>::fields);
  FieldOps ops{fd.name, fd.absent_ok_in_object(), fd.absent_ok_in_array(), nullptr, nullptr, nullptr, nullptr, nullptr};
  if constexpr (use == FieldUse::ReadValue) ops.read = &read_field<T, I>;
  if constexpr (use == FieldUse::ReadText) ops.read_text = &read_field_text<T, I>;
  if constexpr (use == FieldUse::WriteValue || use == FieldUse::WriteText) ops.omitted = &field_omitted<T, I>;
  if constexpr (use == FieldUse::WriteValue) ops.to_value = &field_to_value<T, I>;
  if constexpr (use == FieldUse::WriteText) ops.write = &write_field<T, I>;
  return ops;
}

template <class T, FieldUse use, usize... I>
constexpr std::array<FieldOps, sizeof...(I)> make_field_ops(std::index_sequence<I...>) {
  return {field_ops_at<T, I, use>()...};
}

template <class T, FieldUse use>
inline constexpr std::array<FieldOps, field_count<T>> field_ops =
    make_field_ops<T, use>(std::make_index_sequence<field_count<T>>{});

template <class T, FieldUse use>
constexpr RecordOps record_ops() {
  return {Record<T>::name, field_ops<T, use>};
}

// The readers fill the default-constructed record at `self`; the errors are
// those of the record's fields, "missing field", "duplicate field" and the
// length errors of the array form.
Result<void> record_from_object(void* self, const RecordOps& rec, Value::Object&& obj, Route route);
Result<void> record_from_array(void* self, const RecordOps& rec, Value::Array&& arr, Route route);
Result<void> record_from_text(void* self, const RecordOps& rec, Reader& r);
Value record_to_value(const void* self, const RecordOps& rec);
void write_record(std::string& out, const void* self, const RecordOps& rec);

template <class T>
Result<T> record_from_object(Value::Object&& obj, Route route) {
  T out{};
  WQ_CHECK(record_from_object(&out, record_ops<T, FieldUse::ReadValue>(), std::move(obj), route));
  return out;
}

template <class T>
Result<T> record_from_array(Value::Array&& arr, Route route) {
  T out{};
  WQ_CHECK(record_from_array(&out, record_ops<T, FieldUse::ReadValue>(), std::move(arr), route));
  return out;
}

template <class T>
Result<T> record_from_text(Reader& r) {
  T out{};
  WQ_CHECK(record_from_text(&out, record_ops<T, FieldUse::ReadText>(), r));
  return out;
}

}  // namespace detail

// Reads a record's fields from an object, or (buffered values only) from an array.
template <IsRecord T>
Result<T> read_record(Value&& v, Route route) {
  if (auto* obj = v.as_object()) return detail::record_from_object<T>(std::move(*obj), route);
  if (auto* arr = v.as_array(); arr && route == Route::Buffered) return detail::record_from_array<T>(std::move(*arr), route);
  return fail(invalid_type(describe(v), Record<T>::name));
}

// The codec of a record described by `Record<T>`; also a base for a codec that
// replaces one of its members.
template <IsRecord T>
struct RecordCodec {
  static constexpr std::string_view expecting = Record<T>::name;
  static Result<T> read(Value&& v, Route route) { return read_record<T>(std::move(v), route); }
  static Result<T> read_text(Reader& r) { return detail::record_from_text<T>(r); }
  static Value to_value(const T& v) {
    return detail::record_to_value(&v, detail::record_ops<T, detail::FieldUse::WriteValue>());
  }
  static void write(std::string& out, const T& v) {
    detail::write_record(out, &v, detail::record_ops<T, detail::FieldUse::WriteText>());
  }
};

template <IsRecord T>
struct Codec<T> : RecordCodec<T> {};

// ---------------------------------------------------------------- tagged unions

// The outer shape of an externally tagged value: a string is a variant name with
// no content; an object with exactly one entry is the name and its content.
struct Tagged {
  std::string name;
  std::optional<Value> content;
};

// An object with no entry or with several is refused ("invalid value: map,
// expected map with a single key"); anything else but a string or an object is
// "invalid type: ..., expected string or map".
Result<Tagged> split_tagged(Value&& v);

// The content of a variant without fields: absent or null; on the buffered route
// also an empty object. Otherwise "invalid type: ..., expected unit variant".
Result<void> unit_content(std::optional<Value>&& content, Route route);

// The content of a variant with named fields (a `Record`). Absent content is
// "invalid type: unit variant, expected struct variant"; an array is taken on the
// buffered route only.
template <IsRecord T>
Result<T> struct_content(std::optional<Value>&& content, Route route) {
  if (!content) return fail(invalid_type("unit variant", "struct variant"));
  if (auto* obj = content->as_object()) return detail::record_from_object<T>(std::move(*obj), route);
  if (auto* arr = content->as_array(); arr && route == Route::Buffered)
    return detail::record_from_array<T>(std::move(*arr), route);
  return fail(invalid_type(describe(*content), "struct variant"));
}

// The content of a variant holding one unnamed value.
template <class T>
Result<T> newtype_content(std::optional<Value>&& content, Route route) {
  if (!content) return fail(invalid_type("unit variant", "newtype variant"));
  return Codec<T>::read(std::move(*content), route);
}

// Text route: reads the start of a tagged value. A string gives the name alone;
// `{` takes one nesting level, reads the key and its colon and leaves the reader
// at the content; `end_tagged_text` then requires the closing brace.
struct TextTag {
  std::string name;
  bool has_content = false;
};
Result<TextTag> begin_tagged_text(Reader& r);
Result<void> end_tagged_text(Reader& r, const TextTag& tag);
// Content of a variant without fields on the text route: absent or null.
Result<void> unit_content_text(Reader& r, const TextTag& tag);

template <IsRecord T>
Result<T> struct_content_text(Reader& r, const TextTag& tag) {
  if (!tag.has_content) return fail(r.at_position(invalid_type("unit variant", "struct variant")));
  int c = r.peek();
  if (c != '{' && c != '[') return fail(invalid_type_here(r, "struct variant"));
  return detail::record_from_text<T>(r);
}

template <class T>
Result<T> newtype_content_text(Reader& r, const TextTag& tag) {
  if (!tag.has_content) return fail(r.at_position(invalid_type("unit variant", "newtype variant")));
  return Codec<T>::read_text(r);
}

// Writers of the tagged forms.
inline Value tagged(std::string_view name, Value content) {
  Value obj = Value::object();
  obj.set(std::string(name), std::move(content));
  return obj;
}
inline void write_tagged_unit(std::string& out, std::string_view name) { write_string(out, name); }
template <class T>
void write_tagged(std::string& out, std::string_view name, const T& content) {
  out += '{';
  write_string(out, name);
  out += ':';
  Codec<T>::write(out, content);
  out += '}';
}

// ---------------------------------------------------------------- field-less enums

// Specialise with `names`: an array of the names indexed by the enum's value.
// Optionally `aliases` (an array of {name, value} pairs also accepted when
// reading) and `expected` (the names that an unknown-variant error lists, when
// they differ from `names`).
template <class E>
struct EnumNames;

template <class E>
concept IsNamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <IsNamedEnum E>
constexpr std::string_view enum_name(E e) {
  auto i = static_cast<usize>(e);
  return i < EnumNames<E>::names.size() ? EnumNames<E>::names[i] : std::string_view("?");
}

template <IsNamedEnum E>
std::optional<E> enum_from_name(std::string_view name) {
  for (usize i = 0; i < EnumNames<E>::names.size(); ++i)
    if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
  if constexpr (requires { EnumNames<E>::aliases; })
    for (auto& [alias, value] : EnumNames<E>::aliases)
      if (alias == name) return value;
  return std::nullopt;
}

template <IsNamedEnum E>
Error unknown_enum_name(std::string_view name) {
  if constexpr (requires { EnumNames<E>::expected; })
    return unknown_variant(name, std::span<const std::string_view>(EnumNames<E>::expected));
  else
    return unknown_variant(name, std::span<const std::string_view>(EnumNames<E>::names));
}

// The codec of a named enum; also a base for a codec that replaces one of its
// members.
template <IsNamedEnum E>
struct EnumCodec {
  static constexpr std::string_view expecting = "string or map";
  static Result<E> read(Value&& v, Route route) {
    Tagged t = WQ_TRY(split_tagged(std::move(v)));
    auto e = enum_from_name<E>(t.name);
    if (!e) return fail(unknown_enum_name<E>(t.name));
    WQ_CHECK(unit_content(std::move(t.content), route));
    return *e;
  }
  static Result<E> read_text(Reader& r) {
    TextTag t = WQ_TRY(begin_tagged_text(r));
    auto e = enum_from_name<E>(t.name);
    if (!e) return fail(r.at_position(unknown_enum_name<E>(t.name)));
    WQ_CHECK(unit_content_text(r, t));
    WQ_CHECK(end_tagged_text(r, t));
    return *e;
  }
  static Value to_value(E e) { return Value(enum_name(e)); }
  static void write(std::string& out, E e) { write_string(out, enum_name(e)); }
};

template <IsNamedEnum E>
struct Codec<E> : EnumCodec<E> {};

}  // namespace wq::json
