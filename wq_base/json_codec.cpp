#include "wq_base/json_codec.h"

namespace wq::json {

Error invalid_type_here(Reader& r, std::string_view expected) {
  int c = r.peek();
  if (c < 0) return r.eof("a value");
  if (c == '[') return r.peek_error(ErrorKind::InvalidType, invalid_type("sequence", expected).message);
  if (c == '{') return r.peek_error(ErrorKind::InvalidType, invalid_type("map", expected).message);
  // A scalar is read so that the error can say what it was.
  auto v = r.value(Objects::InTextOrder);
  if (!v) return std::move(v).error();
  return r.at_position(invalid_type(describe(*v), expected));
}

Result<Tagged> split_tagged(Value&& v) {
  if (auto* s = v.as_string()) return Tagged{std::move(*s), std::nullopt};
  if (auto* obj = v.as_object()) {
    if (obj->size() != 1) return fail(invalid_value("map", "map with a single key"));
    auto& [key, content] = obj->front();
    return Tagged{std::move(key), std::move(content)};
  }
  return fail(invalid_type(describe(v), "string or map"));
}

Result<void> unit_content(std::optional<Value>&& content, Route route) {
  if (!content || content->is_null()) return {};
  if (route == Route::Buffered) {
    auto* obj = content->as_object();
    if (obj && obj->empty()) return {};
  }
  return fail(invalid_type(describe(*content), "unit variant"));
}

Result<TextTag> begin_tagged_text(Reader& r) {
  int c = r.peek();
  if (c < 0) return fail(r.eof("a value"));
  if (c == '"') return TextTag{WQ_TRY(r.string()), false};
  if (c != '{') {
    if (c == '[') return fail(r.peek_error(ErrorKind::InvalidType, invalid_type("sequence", "string or map").message));
    return fail(r.peek_error(ErrorKind::Syntax, "expected value"));
  }
  WQ_CHECK(r.enter());
  r.bump();
  c = r.peek();
  if (c < 0) return fail(r.eof("a value"));
  // An empty object names no variant.
  if (c == '}') return fail(r.peek_error(ErrorKind::Syntax, "expected value"));
  if (c != '"') return fail(r.peek_error(ErrorKind::Syntax, "key must be a string"));
  std::string name = WQ_TRY(r.string());
  c = r.peek();
  if (c < 0) return fail(r.eof("an object"));
  if (c != ':') return fail(r.peek_error(ErrorKind::Syntax, "expected `:`"));
  r.bump();
  return TextTag{std::move(name), true};
}

Result<void> end_tagged_text(Reader& r, const TextTag& tag) {
  if (!tag.has_content) return {};
  int c = r.peek();
  if (c < 0) return fail(r.eof("an object"));
  if (c != '}') return fail(r.peek_error(ErrorKind::Syntax, "expected value"));
  r.bump();
  r.leave();
  return {};
}

Result<void> unit_content_text(Reader& r, const TextTag& tag) {
  if (!tag.has_content) return {};
  if (r.peek() == 'n') return r.literal("null");
  return fail(invalid_type_here(r, "unit variant"));
}

}  // namespace wq::json
