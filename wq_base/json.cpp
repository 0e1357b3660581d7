#include "wq_base/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_base/quote.h"
#include "wq_base/utf8.h"

namespace wq::json {

// ---------------------------------------------------------------- errors

std::string Error::to_string() const {
  if (line == 0) return message;
  return fmt::format("{} at line {} column {}", message, line, column);
}

Error invalid_type(std::string_view found, std::string_view expected) {
  return {ErrorKind::InvalidType, fmt::format("invalid type: {}, expected {}", found, expected)};
}

Error invalid_value(std::string_view found, std::string_view expected) {
  return {ErrorKind::InvalidValue, fmt::format("invalid value: {}, expected {}", found, expected)};
}

Error invalid_length(usize n, std::string_view expected) {
  return {ErrorKind::InvalidLength, fmt::format("invalid length {}, expected {}", n, expected)};
}

Error unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
  std::string msg = fmt::format("unknown variant `{}`, ", name);
  if (expected.empty()) {
    msg += "there are no variants";
  } else if (expected.size() == 1) {
    msg += fmt::format("expected `{}`", expected[0]);
  } else if (expected.size() == 2) {
    msg += fmt::format("expected `{}` or `{}`", expected[0], expected[1]);
  } else {
    msg += "expected one of ";
    for (usize i = 0; i < expected.size(); ++i) {
      if (i) msg += ", ";
      msg += fmt::format("`{}`", expected[i]);
    }
  }
  return {ErrorKind::UnknownVariant, std::move(msg)};
}

Error missing_field(std::string_view name) {
  return {ErrorKind::MissingField, fmt::format("missing field `{}`", name)};
}

Error duplicate_field(std::string_view name) {
  return {ErrorKind::DuplicateField, fmt::format("duplicate field `{}`", name)};
}

Error custom(std::string message) { return {ErrorKind::Custom, std::move(message)}; }

// ---------------------------------------------------------------- numbers and values

f64 Number::as_f64() const {
  switch (kind) {
    case Kind::PosInt: return static_cast<f64>(u);
    case Kind::NegInt: return static_cast<f64>(i);
    case Kind::Float: return f;
  }
  return 0;
}

bool operator==(const Number& a, const Number& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Number::Kind::PosInt: return a.u == b.u;
    case Number::Kind::NegInt: return a.i == b.i;
    case Number::Kind::Float: return a.f == b.f;
  }
  return false;
}

Value& Value::set(std::string key, Value v) {
  if (is_null()) v_ = Object{};
  auto& obj = std::get<Object>(v_);
  auto it = std::lower_bound(obj.begin(), obj.end(), key, [](const Entry& e, const std::string& k) { return e.first < k; });
  if (it != obj.end() && it->first == key) {
    it->second = std::move(v);
    return it->second;
  }
  return obj.insert(it, Entry(std::move(key), std::move(v)))->second;
}

void Value::push_entry(std::string key, Value v) {
  if (is_null()) v_ = Object{};
  std::get<Object>(v_).emplace_back(std::move(key), std::move(v));
}

void Value::push_back(Value v) {
  if (is_null()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(v));
}

const Value* Value::find(std::string_view key) const {
  auto* obj = as_object();
  if (!obj) return nullptr;
  for (auto& e : *obj)
    if (e.first == key) return &e.second;
  return nullptr;
}

Value* Value::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

void write_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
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
          out += ch;
        }
    }
  }
  out += '"';
}

void write_number(std::string& out, const Number& n) {
  switch (n.kind) {
    case Number::Kind::PosInt: append_int(out, n.u); break;
    case Number::Kind::NegInt: append_int(out, n.i); break;
    case Number::Kind::Float: append_json(out, n.f); break;
  }
}

void Value::dump_to(std::string& out) const {
  switch (type()) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += *as_bool() ? "true" : "false"; break;
    case Type::Number: write_number(out, *as_number()); break;
    case Type::String: write_string(out, *as_string()); break;
    case Type::Array: {
      out += '[';
      bool first = true;
      for (auto& v : *as_array()) {
        if (!first) out += ',';
        first = false;
        v.dump_to(out);
      }
      out += ']';
      break;
    }
    case Type::Object: {
      out += '{';
      bool first = true;
      for (auto& [k, v] : *as_object()) {
        if (!first) out += ',';
        first = false;
        write_string(out, k);
        out += ':';
        v.dump_to(out);
      }
      out += '}';
      break;
    }
  }
}

std::string Value::dump() const {
  std::string out;
  dump_to(out);
  return out;
}

namespace {

void dump_pretty_to(const Value& v, std::string& out, usize depth) {
  auto new_line = [&](usize d) {
    out += '\n';
    out.append(2 * d, ' ');
  };
  if (auto* arr = v.as_array()) {
    if (arr->empty()) return void(out += "[]");
    out += '[';
    for (usize i = 0; i < arr->size(); ++i) {
      if (i > 0) out += ',';
      new_line(depth + 1);
      dump_pretty_to((*arr)[i], out, depth + 1);
    }
    new_line(depth);
    out += ']';
  } else if (auto* obj = v.as_object()) {
    if (obj->empty()) return void(out += "{}");
    out += '{';
    for (usize i = 0; i < obj->size(); ++i) {
      if (i > 0) out += ',';
      new_line(depth + 1);
      write_string(out, (*obj)[i].first);
      out += ": ";
      dump_pretty_to((*obj)[i].second, out, depth + 1);
    }
    new_line(depth);
    out += '}';
  } else {
    v.dump_to(out);
  }
}

}  // namespace

std::string Value::dump_pretty() const {
  std::string out;
  dump_pretty_to(*this, out, 0);
  return out;
}

Value into_tree(Value v) {
  if (auto* arr = v.as_array()) {
    for (auto& item : *arr) item = into_tree(std::move(item));
  } else if (auto* obj = v.as_object()) {
    for (auto& entry : *obj) entry.second = into_tree(std::move(entry.second));
    // Sorted by key, repeats in text order; the last of each run is kept.
    std::stable_sort(obj->begin(), obj->end(), [](const Value::Entry& a, const Value::Entry& b) { return a.first < b.first; });
    usize kept = 0;
    for (usize i = 0; i < obj->size(); ++i) {
      if (i + 1 < obj->size() && (*obj)[i + 1].first == (*obj)[i].first) continue;
      if (kept != i) (*obj)[kept] = std::move((*obj)[i]);
      ++kept;
    }
    obj->resize(kept);
  }
  return v;
}

std::string describe(const Number& n) {
  switch (n.kind) {
    case Number::Kind::PosInt: return fmt::format("integer `{}`", n.u);
    case Number::Kind::NegInt: return fmt::format("integer `{}`", n.i);
    case Number::Kind::Float: {
      std::string s = "floating point `";
      append_debug(s, n.f);
      s += '`';
      return s;
    }
  }
  return {};
}

std::string describe(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return *v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Value::Type::Number: return describe(*v.as_number());
    case Value::Type::String: return "string " + debug_quoted(*v.as_string());
    case Value::Type::Array: return "sequence";
    case Value::Type::Object: return "map";
  }
  return {};
}

// ---------------------------------------------------------------- reader

Reader::Position Reader::position_of(usize consumed) const {
  consumed = std::min(consumed, text_.size());
  u32 line = 1;
  usize line_start = 0;
  for (usize i = 0; i < consumed; ++i)
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return {line, static_cast<u32>(consumed - line_start)};
}

Error Reader::error(ErrorKind kind, std::string message) const {
  auto p = position_of(pos_);
  return {kind, std::move(message), p.line, p.column};
}

Error Reader::peek_error(ErrorKind kind, std::string message) const {
  auto p = position_of(pos_ < text_.size() ? pos_ + 1 : pos_);
  return {kind, std::move(message), p.line, p.column};
}

Error Reader::at_position(Error e) const {
  if (e.line == 0) {
    auto p = position_of(pos_);
    e.line = p.line;
    e.column = p.column;
  }
  return e;
}

Error Reader::eof(std::string_view what) const {
  return error(ErrorKind::Eof, fmt::format("EOF while parsing {}", what));
}

void Reader::skip_ws() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

int Reader::peek() {
  skip_ws();
  return peek_raw();
}

Result<void> Reader::enter() {
  if (--budget_ == 0) {
    ++budget_;
    return fail(peek_error(ErrorKind::Syntax, std::string(NESTING_ERROR)));
  }
  return {};
}

Result<void> Reader::literal(std::string_view word) {
  for (char expected : word) {
    int c = peek_raw();
    if (c < 0) return fail(eof("a value"));
    ++pos_;
    if (c != static_cast<unsigned char>(expected)) return fail(error(ErrorKind::Syntax, "expected ident"));
  }
  return {};
}

Result<u32> Reader::hex4() {
  u32 v = 0;
  for (int i = 0; i < 4; ++i) {
    int c = peek_raw();
    if (c < 0) return fail(eof("a string"));
    ++pos_;
    u32 d;
    if (c >= '0' && c <= '9')
      d = static_cast<u32>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<u32>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<u32>(c - 'A' + 10);
    else
      return fail(error(ErrorKind::Syntax, "invalid escape"));
    v = v * 16 + d;
  }
  return v;
}

namespace {

// Length of the well-formed UTF-8 sequence at s[0..], or 0.
usize utf8_length(std::string_view s) {
  auto b = [&](usize i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  usize n;
  u32 cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (usize i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

}  // namespace

Result<void> Reader::parse_escape(std::string& out) {
  int c = peek_raw();
  if (c < 0) return fail(eof("a string"));
  ++pos_;
  switch (c) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return fail(error(ErrorKind::Syntax, "invalid escape"));
  }
  u32 cp = WQ_TRY(hex4());
  if (cp >= 0xDC00 && cp <= 0xDFFF)
    return fail(error(ErrorKind::Syntax, "lone leading surrogate in hex escape"));
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (peek_raw() < 0) return fail(eof("a string"));
    if (peek_raw() != '\\') return fail(peek_error(ErrorKind::Syntax, "unexpected end of hex escape"));
    ++pos_;
    if (peek_raw() < 0) return fail(eof("a string"));
    if (peek_raw() != 'u') return fail(peek_error(ErrorKind::Syntax, "unexpected end of hex escape"));
    ++pos_;
    u32 lo = WQ_TRY(hex4());
    if (lo < 0xDC00 || lo > 0xDFFF) return fail(error(ErrorKind::Syntax, "lone leading surrogate in hex escape"));
    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
  }
  append_utf8(out, static_cast<char32_t>(cp));
  return {};
}

Result<std::string> Reader::string() {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  if (c != '"') return fail(peek_error(ErrorKind::Syntax, "expected `\"`"));
  ++pos_;
  std::string out;
  while (true) {
    // Copy a run of plain bytes at once.
    usize start = pos_;
    while (pos_ < text_.size()) {
      auto b = static_cast<unsigned char>(text_[pos_]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++pos_;
    }
    out.append(text_.data() + start, pos_ - start);
    if (pos_ >= text_.size()) return fail(eof("a string"));
    auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '"') {
      ++pos_;
      return out;
    }
    if (b == '\\') {
      ++pos_;
      WQ_CHECK(parse_escape(out));
    } else if (b < 0x20) {
      ++pos_;
      return fail(error(ErrorKind::Syntax, "control character (\\u0000-\\u001F) found while parsing a string"));
    } else {
      usize n = utf8_length(text_.substr(pos_));
      if (n == 0) {
        ++pos_;
        return fail(error(ErrorKind::Syntax, "invalid unicode code point"));
      }
      out.append(text_.data() + pos_, n);
      pos_ += n;
    }
  }
}

Result<Number> Reader::number() {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  usize start = pos_;
  bool negative = c == '-';
  if (negative) ++pos_;
  int d = peek_raw();
  if (d < 0) return fail(eof("a value"));
  if (d < '0' || d > '9') {
    ++pos_;
    return fail(error(ErrorKind::Syntax, "invalid number"));
  }
  ++pos_;
  if (d == '0') {
    int n = peek_raw();
    if (n >= '0' && n <= '9') return fail(peek_error(ErrorKind::Syntax, "invalid number"));
  } else {
    while (peek_raw() >= '0' && peek_raw() <= '9') ++pos_;
  }
  bool is_float = false;
  if (peek_raw() == '.') {
    is_float = true;
    ++pos_;
    int f = peek_raw();
    if (f < 0) return fail(eof("a value"));
    if (f < '0' || f > '9') {
      ++pos_;
      return fail(error(ErrorKind::Syntax, "invalid number"));
    }
    while (peek_raw() >= '0' && peek_raw() <= '9') ++pos_;
  }
  if (peek_raw() == 'e' || peek_raw() == 'E') {
    is_float = true;
    ++pos_;
    if (peek_raw() == '+' || peek_raw() == '-') ++pos_;
    int e = peek_raw();
    if (e < 0) return fail(eof("a value"));
    if (e < '0' || e > '9') {
      ++pos_;
      return fail(error(ErrorKind::Syntax, "invalid number"));
    }
    while (peek_raw() >= '0' && peek_raw() <= '9') ++pos_;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + pos_;
  if (!is_float) {
    if (!negative) {
      u64 v;
      auto r = std::from_chars(first, last, v);
      if (r.ec == std::errc()) return Number::pos(v);
    } else {
      i64 v;
      auto r = std::from_chars(first, last, v);
      // "-0" is the float -0.0: a negative zero has no integer form.
      if (r.ec == std::errc()) return v == 0 ? Number::flt(-0.0) : Number::neg(v);
    }
    // An integer beyond the 64-bit ranges becomes a float.
  }
  f64 v;
  auto r = std::from_chars(first, last, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is refused. Which one it is follows from
    // the number's size, however its digits and exponent share it.
    const std::string_view digits(first + (negative ? 1 : 0), static_cast<usize>(last - first) - (negative ? 1 : 0));
    if (decimal_magnitude(digits) > 0) return fail(error(ErrorKind::Syntax, "number out of range"));
    return Number::flt(negative ? -0.0 : 0.0);
  }
  if (r.ec != std::errc()) return fail(error(ErrorKind::Syntax, "invalid number"));
  return Number::flt(v);
}

Result<void> Reader::begin_object() {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  if (c != '{') return fail(peek_error(ErrorKind::Syntax, "expected `{`"));
  WQ_CHECK(enter());
  ++pos_;
  first_.push_back(true);
  return {};
}

Result<bool> Reader::next_key(std::string& key) {
  int c = peek();
  if (c < 0) return fail(eof("an object"));
  bool first = first_.back();
  if (c == '}') {
    ++pos_;
    first_.pop_back();
    leave();
    return false;
  }
  if (!first) {
    if (c != ',') return fail(peek_error(ErrorKind::Syntax, "expected `,` or `}`"));
    ++pos_;
    c = peek();
    if (c < 0) return fail(eof("an object"));
    if (c == '}') return fail(peek_error(ErrorKind::Syntax, "trailing comma"));
  }
  first_.back() = false;
  if (c != '"') return fail(peek_error(ErrorKind::Syntax, "key must be a string"));
  key = WQ_TRY(string());
  c = peek();
  if (c < 0) return fail(eof("an object"));
  if (c != ':') return fail(peek_error(ErrorKind::Syntax, "expected `:`"));
  ++pos_;
  return true;
}

Result<void> Reader::begin_array() {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  if (c != '[') return fail(peek_error(ErrorKind::Syntax, "expected `[`"));
  WQ_CHECK(enter());
  ++pos_;
  first_.push_back(true);
  return {};
}

Result<bool> Reader::next_element() {
  int c = peek();
  if (c < 0) return fail(eof("a list"));
  bool first = first_.back();
  if (c == ']') {
    ++pos_;
    first_.pop_back();
    leave();
    return false;
  }
  if (!first) {
    if (c != ',') return fail(peek_error(ErrorKind::Syntax, "expected `,` or `]`"));
    ++pos_;
    c = peek();
    if (c < 0) return fail(eof("a list"));
    if (c == ']') return fail(peek_error(ErrorKind::Syntax, "trailing comma"));
  }
  first_.back() = false;
  return true;
}

Result<Value> Reader::value(Objects objects) {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  switch (c) {
    case 'n': WQ_CHECK(literal("null")); return Value();
    case 't': WQ_CHECK(literal("true")); return Value(true);
    case 'f': WQ_CHECK(literal("false")); return Value(false);
    case '"': return Value(WQ_TRY(string()));
    case '[': {
      WQ_CHECK(begin_array());
      Value::Array items;
      while (WQ_TRY(next_element())) items.push_back(WQ_TRY(value(objects)));
      return Value(std::move(items));
    }
    case '{': {
      WQ_CHECK(begin_object());
      Value obj = Value::object();
      std::string key;
      while (WQ_TRY(next_key(key))) {
        Value v = WQ_TRY(value(objects));
        if (objects == Objects::Sorted)
          obj.set(std::move(key), std::move(v));
        else
          obj.push_entry(std::move(key), std::move(v));
      }
      return obj;
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return Value(WQ_TRY(number()));
      return fail(peek_error(ErrorKind::Syntax, "expected value"));
  }
}

Result<void> Reader::skip_value() {
  int c = peek();
  if (c < 0) return fail(eof("a value"));
  switch (c) {
    case 'n': return literal("null");
    case 't': return literal("true");
    case 'f': return literal("false");
    case '"': return string().map([](auto&&) {});
    case '[': {
      WQ_CHECK(begin_array());
      while (WQ_TRY(next_element())) WQ_CHECK(skip_value());
      return {};
    }
    case '{': {
      WQ_CHECK(begin_object());
      std::string key;
      while (WQ_TRY(next_key(key))) WQ_CHECK(skip_value());
      return {};
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return number().map([](auto&&) {});
      return fail(peek_error(ErrorKind::Syntax, "expected value"));
  }
}

Result<void> Reader::end() {
  if (peek() >= 0) return fail(peek_error(ErrorKind::Syntax, "trailing characters"));
  return {};
}

Result<Value> parse(std::string_view text, Objects objects) {
  Reader r(text);
  Value v = WQ_TRY(r.value(objects));
  WQ_CHECK(r.end());
  return v;
}

void read_bool(const Value& object, std::string_view key, bool& out) {
  if (const Value* v = object.find(key); v && v->as_bool()) out = *v->as_bool();
}

}  // namespace wq::json
