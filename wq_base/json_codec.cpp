#include "wq_base/json_codec.h"

#include <array>
#include <memory>
#include <optional>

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

// ---------------------------------------------------------------- records

namespace detail {

namespace {

// Which fields a record read has met: on the stack for records of up to 64 fields.
class SeenFields {
 public:
  explicit SeenFields(usize n) {
    if (n > small_.size()) large_ = std::make_unique<bool[]>(n);
  }
  bool& operator[](usize i) { return large_ ? large_[i] : small_[i]; }

 private:
  std::array<bool, 64> small_{};
  std::unique_ptr<bool[]> large_;
};

// The index of the first field named `key`, or none.
std::optional<usize> find_field(const RecordOps& rec, std::string_view key) {
  for (usize i = 0; i < rec.fields.size(); ++i) {
    if (rec.fields[i].name == key) return i;
  }
  return std::nullopt;
}

// The first field that must be present and was not met, or none.
const FieldOps* first_missing(const RecordOps& rec, SeenFields& seen) {
  for (usize i = 0; i < rec.fields.size(); ++i) {
    if (!seen[i] && !rec.fields[i].absent_ok_in_object) return &rec.fields[i];
  }
  return nullptr;
}

std::string length_expectation(const RecordOps& rec) {
  return fmt::format("{} with {}", rec.name, elements(rec.fields.size()));
}

}  // namespace

Result<void> record_from_object(void* self, const RecordOps& rec, Value::Object&& obj, Route route) {
  SeenFields seen(rec.fields.size());
  for (auto& entry : obj) {
    const std::optional<usize> i = find_field(rec, entry.first);
    if (!i) continue;
    const FieldOps& fd = rec.fields[*i];
    if (seen[*i]) return fail(duplicate_field(fd.name));
    seen[*i] = true;
    WQ_CHECK(fd.read(self, std::move(entry.second), route));
  }
  if (const FieldOps* fd = first_missing(rec, seen)) return fail(missing_field(fd->name));
  return {};
}

Result<void> record_from_array(void* self, const RecordOps& rec, Value::Array&& arr, Route route) {
  for (usize i = 0; i < rec.fields.size(); ++i) {
    const FieldOps& fd = rec.fields[i];
    if (i >= arr.size()) {
      if (!fd.absent_ok_in_array) return fail(invalid_length(arr.size(), length_expectation(rec)));
      continue;
    }
    WQ_CHECK(fd.read(self, std::move(arr[i]), route));
  }
  if (arr.size() > rec.fields.size())
    return fail(invalid_length(arr.size(), elements(rec.fields.size()) + " in sequence"));
  return {};
}

Result<void> record_from_text(void* self, const RecordOps& rec, Reader& r) {
  int c = r.peek();
  if (c == '{') {
    WQ_CHECK(r.begin_object());
    SeenFields seen(rec.fields.size());
    std::string key;
    while (WQ_TRY(r.next_key(key))) {
      const std::optional<usize> i = find_field(rec, key);
      if (!i) {
        WQ_CHECK(r.skip_value());
        continue;
      }
      const FieldOps& fd = rec.fields[*i];
      if (seen[*i]) return fail(r.at_position(duplicate_field(fd.name)));
      seen[*i] = true;
      WQ_CHECK(fd.read_text(self, r));
    }
    if (const FieldOps* fd = first_missing(rec, seen)) return fail(r.at_position(missing_field(fd->name)));
    return {};
  }
  if (c == '[') {
    WQ_CHECK(r.begin_array());
    bool ended = false;
    usize count = 0;
    for (const FieldOps& fd : rec.fields) {
      if (!ended) ended = !WQ_TRY(r.next_element());
      // Past the end of the array every remaining field must be one that may be left off.
      if (ended) {
        if (!fd.absent_ok_in_array) return fail(r.at_position(invalid_length(count, length_expectation(rec))));
        continue;
      }
      WQ_CHECK(fd.read_text(self, r));
      ++count;
    }
    if (!ended && WQ_TRY(r.next_element())) return fail(r.peek_error(ErrorKind::Syntax, "trailing characters"));
    return {};
  }
  return fail(invalid_type_here(r, rec.name));
}

Value record_to_value(const void* self, const RecordOps& rec) {
  Value obj = Value::object();
  for (const FieldOps& fd : rec.fields) {
    if (fd.omitted(self)) continue;
    obj.set(std::string(fd.name), fd.to_value(self));
  }
  return obj;
}

void write_record(std::string& out, const void* self, const RecordOps& rec) {
  out += '{';
  bool first = true;
  for (const FieldOps& fd : rec.fields) {
    if (fd.omitted(self)) continue;
    if (!first) out += ',';
    first = false;
    write_string(out, fd.name);
    out += ':';
    fd.write(out, self);
  }
  out += '}';
}

}  // namespace detail

}  // namespace wq::json
