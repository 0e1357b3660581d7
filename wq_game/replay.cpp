#include "wq_game/replay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <numeric>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/json_codec.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_platform/platform.h"

// The fields of each kind of line, in declaration order (also the order of the
// array form, after the tag).
template <>
struct wq::json::Record<wq::game::ReplayHeader> {
  using T = wq::game::ReplayHeader;
  static constexpr std::string_view name = "struct Header";
  static constexpr auto fields = std::tuple{field_or_default("version", &T::version), field("map", &T::map),
                                            field("res", &T::res), field("settings", &T::settings)};
};

template <>
struct wq::json::Record<wq::game::TickLine> {
  using T = wq::game::TickLine;
  static constexpr std::string_view name = "struct Tick";
  static constexpr auto fields = std::tuple{field("tick", &T::tick), field("intents", &T::intents)};
};

template <>
struct wq::json::Record<wq::game::EndLine> {
  using T = wq::game::EndLine;
  static constexpr std::string_view name = "struct End";
  static constexpr auto fields = std::tuple{field("tick", &T::tick)};
};

namespace wq::game {

namespace {

using json::Value;

constexpr usize BUFFER_BYTES = 8192;
constexpr std::array<std::string_view, 3> KINDS{"header", "tick", "end"};


// ---------------------------------------------------------------- the walk of the floats

// Visits every number of the tree depth first: array elements in order, object
// members in ascending byte order of their keys (equal keys in their stored order).
template <class Value_, class Visit>
void walk_numbers(Value_& v, Visit& visit) {
  if (auto* arr = v.as_array()) {
    for (auto& item : *arr) walk_numbers(item, visit);
    return;
  }
  if (auto* obj = v.as_object()) {
    const auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::is_sorted(obj->begin(), obj->end(), by_key)) {
      for (auto& entry : *obj) walk_numbers(entry.second, visit);
      return;
    }
    std::vector<usize> order(obj->size());
    std::iota(order.begin(), order.end(), usize{0});
    std::stable_sort(order.begin(), order.end(),
                     [obj](usize a, usize b) { return (*obj)[a].first < (*obj)[b].first; });
    for (usize i : order) walk_numbers((*obj)[i].second, visit);
    return;
  }
  if (v.is_number()) visit(v);
}

// Adds "floats" to a line's tree when it holds floating-point numbers.
void add_floats(Value& line) {
  Value::Array patterns;
  auto collect = [&patterns](const Value& v) {
    const json::Number* n = v.as_number();
    if (n->kind == json::Number::Kind::Float) patterns.push_back(Value(std::bit_cast<u64>(n->f)));
  };
  walk_numbers(std::as_const(line), collect);
  if (!patterns.empty()) line.set("floats", Value(std::move(patterns)));
}

// Takes "floats" out of a line and puts the recorded patterns back in place of
// the line's floating-point numbers.
json::Result<void> restore_floats(Value& line) {
  Value::Object* obj = line.as_object();
  if (obj == nullptr) return {};
  const auto at = std::find_if(obj->begin(), obj->end(), [](const Value::Entry& e) { return e.first == "floats"; });
  if (at == obj->end()) return {};
  Value recorded = std::move(at->second);
  obj->erase(at);
  const std::vector<u64> patterns = WQ_TRY(json::from_value<std::vector<u64>>(std::move(recorded)));
  usize found = 0;
  auto count = [&found](const Value& v) { found += v.as_number()->kind == json::Number::Kind::Float ? 1 : 0; };
  walk_numbers(std::as_const(line), count);
  if (found != patterns.size()) {
    return json::fail(json::custom(fmt::format("a line with {} floats but {} recorded", found, patterns.size())));
  }
  usize next = 0;
  auto replace = [&next, &patterns](Value& v) {
    if (v.as_number()->kind != json::Number::Kind::Float) return;
    const f64 f = std::bit_cast<f64>(patterns[next++]);
    v = std::isfinite(f) ? Value(f) : Value();
  };
  walk_numbers(line, replace);
  return {};
}

// ---------------------------------------------------------------- the line's own shape

template <class T>
ReplayLine line_from(T v) {
  return ReplayLine(std::move(v));
}

json::Result<ReplayLine> fields_from_object(usize kind, Value&& rest) {
  switch (kind) {
    case 0: return line_from(WQ_TRY(json::from_value<ReplayHeader>(std::move(rest))));
    case 1: return line_from(WQ_TRY(json::from_value<TickLine>(std::move(rest))));
    default: return line_from(WQ_TRY(json::from_value<EndLine>(std::move(rest))));
  }
}

json::Result<usize> kind_of(const Value& tag) {
  const std::string* name = tag.as_string();
  if (name == nullptr) return json::fail(json::invalid_type(json::describe(tag), "a string"));
  const auto it = std::find(KINDS.begin(), KINDS.end(), *name);
  if (it == KINDS.end()) return json::fail(json::unknown_variant(*name, KINDS));
  return static_cast<usize>(it - KINDS.begin());
}

json::Result<ReplayLine> line_from_object(Value::Object&& obj) {
  std::optional<usize> kind;
  Value::Object rest;
  for (Value::Entry& e : obj) {
    if (e.first != "kind") {
      rest.push_back(std::move(e));
      continue;
    }
    if (kind) return json::fail(json::duplicate_field("kind"));
    kind = WQ_TRY(kind_of(e.second));
  }
  if (!kind) return json::fail(json::missing_field("kind"));
  return fields_from_object(*kind, Value(std::move(rest)));
}

// [tag, fields...]: exactly as many fields as the kind of line has.
json::Result<ReplayLine> line_from_array(Value::Array&& arr) {
  if (arr.empty()) return json::fail(json::invalid_length(0, "a tagged line"));
  const usize kind = WQ_TRY(kind_of(arr[0]));
  static constexpr std::array<usize, 3> FIELDS{4, 2, 1};
  const usize given = arr.size() - 1;
  if (given != FIELDS[kind]) {
    return json::fail(json::invalid_length(given, fmt::format("{} field{} after the tag", FIELDS[kind],
                                                               FIELDS[kind] == 1 ? "" : "s")));
  }
  Value::Array fields(std::make_move_iterator(arr.begin() + 1), std::make_move_iterator(arr.end()));
  return fields_from_object(kind, Value(std::move(fields)));
}

Value line_tree(const ReplayLine& line) {
  Value tree = std::visit([](const auto& l) { return json::to_value(l); }, line);
  tree.set("kind", Value(KINDS[line.index()]));
  return tree;
}

// ---------------------------------------------------------------- reading a file line by line

// Reads a file through a buffer of 8192 bytes, one line at a time; a "\r" before
// the "\n" is dropped and the last line may lack its "\n".
class LineReader {
 public:
  explicit LineReader(std::FILE* f) : file_(f) {}
  ~LineReader() { std::fclose(file_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line; none at the end of the file.
  Result<std::optional<std::string>> next() {
    std::string line;
    bool any = false;
    for (;;) {
      if (pos_ == len_) {
        len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        pos_ = 0;
        if (len_ == 0) {
          if (std::ferror(file_) != 0) return fail(system_sentence(EIO));
          break;
        }
      }
      any = true;
      const char* start = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      const char* nl = std::find(start, end, '\n');
      line.append(start, nl);
      pos_ = static_cast<usize>(nl - buffer_.data());
      if (nl != end) {
        ++pos_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return check(std::move(line));
      }
    }
    if (!any) return std::optional<std::string>();
    return check(std::move(line));
  }

 private:
  static Result<std::optional<std::string>> check(std::string line) {
    if (!is_utf8(line)) return fail("stream did not contain valid UTF-8");
    return std::optional<std::string>(std::move(line));
  }

  std::FILE* file_;
  std::array<char, BUFFER_BYTES> buffer_{};
  usize pos_ = 0;
  usize len_ = 0;
};

bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

// ---------------------------------------------------------------- the writer

ReplayWriter::ReplayWriter(std::FILE* file, fs::path path) : file_(file), path_(std::move(path)) {}

ReplayWriter::ReplayWriter(ReplayWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)), buffer_(std::move(other.buffer_)) {}

ReplayWriter& ReplayWriter::operator=(ReplayWriter&& other) noexcept {
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

ReplayWriter::~ReplayWriter() { close(); }

void ReplayWriter::close() {
  if (file_ == nullptr) return;
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
  std::fclose(std::exchange(file_, nullptr));
}

// Writes the line and its "\n" into the buffer and hands the buffer to the file.
Result<void> write_replay_line(ReplayWriter& w, const std::string& line) {
  w.buffer_ += line;
  w.buffer_ += '\n';
  for (usize done = 0; done < w.buffer_.size();) {
    const usize n = std::min(w.buffer_.size() - done, BUFFER_BYTES);
    if (std::fwrite(w.buffer_.data() + done, 1, n, w.file_) != n || std::fflush(w.file_) != 0) {
      const int code = errno;
      w.buffer_.erase(0, done);
      return fail(system_sentence(code));
    }
    done += n;
  }
  w.buffer_.clear();
  return {};
}

Result<ReplayWriter> write_replay_file(const fs::path& path, const ReplayHeader& header) {
  if (const fs::path parent = path.parent_path(); !parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return tl::unexpected(Error(ec.message()).context("creating " + parent.string()));
  }
  std::FILE* f = std::fopen(path.c_str(), "wbe");
  if (f == nullptr) {
    return creating_replay_context(Result<ReplayWriter>(tl::unexpected(Error(system_sentence(errno)))), path);
  }
  ReplayWriter writer(f, path);
  auto text = encode_replay_line(header);
  if (!text) return tl::unexpected(std::move(text).error().context("encoding the replay header"));
  WQ_CHECK(write_replay_line(writer, *text));
  return writer;
}

Result<void> append_replay_lines(ReplayWriter& writer, u32 tick, std::span<const sim::Intent> intents) {
  if (intents.empty()) return {};
  auto text = encode_replay_line(TickLine{tick, {intents.begin(), intents.end()}});
  if (!text) return tl::unexpected(std::move(text).error().context(fmt::format("encoding tick {}'s intents", tick)));
  return write_replay_line(writer, *text);
}

Result<void> write_replay_end(ReplayWriter& writer, u32 tick) {
  auto text = encode_replay_line(EndLine{tick});
  if (!text) return tl::unexpected(std::move(text).error().context("encoding the replay's end"));
  return write_replay_line(writer, *text);
}

Result<void> finish_replay(ReplayWriter writer, u32 tick) { return write_replay_end(writer, tick); }

// ---------------------------------------------------------------- lines

Result<std::string> encode_replay_line(const ReplayLine& line) {
  Value tree = line_tree(line);
  add_floats(tree);
  return tree.dump();
}

Result<ReplayLine> decode_replay_line(std::string_view text) {
  const auto read = [text]() -> json::Result<ReplayLine> {
    Value v = WQ_TRY(json::parse_buffered(text));
    WQ_CHECK(restore_floats(v));
    if (auto* obj = v.as_object()) return line_from_object(std::move(*obj));
    if (auto* arr = v.as_array()) return line_from_array(std::move(*arr));
    return json::fail(json::invalid_type(json::describe(v), "a tagged line"));
  };
  auto line = read();
  if (!line) return fail(line.error().to_string());
  return std::move(*line);
}

// ---------------------------------------------------------------- reading

Result<ReplayFile> read_replay_file(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) return opening_replay_context(Result<ReplayFile>(tl::unexpected(Error(system_sentence(errno)))), path);
  LineReader lines(f);
  const std::string where = path.string();

  const std::optional<std::string> first = WQ_TRY(lines.next());
  if (!first) return fail(fmt::format("{}: empty replay file", where));
  const ReplayLine head = WQ_TRY(with_context(decode_replay_line(*first), "reading the replay header"));
  const auto* header = std::get_if<ReplayHeader>(&head);
  if (header == nullptr) return fail(fmt::format("{}: does not start with a replay header", where));
  if (header->version != REPLAY_VERSION) {
    return fail(fmt::format("{}: recorded in replay format {} (this build reads {}); a build change since it was "
                            "recorded may have reshaped its settings or orders, so it is refused rather than guessed at",
                            where, header->version, REPLAY_VERSION));
  }

  ReplayFile file;
  file.header = *header;
  for (;;) {
    const std::optional<std::string> text = WQ_TRY(lines.next());
    if (!text) break;
    if (blank(*text)) continue;
    ReplayLine line = WQ_TRY(with_context(decode_replay_line(*text), "reading a replay line"));
    if (auto* tick = std::get_if<TickLine>(&line)) {
      file.ticks.insert_or_assign(tick->tick, std::move(tick->intents));
      file.last_tick = std::max(file.last_tick, tick->tick);
    } else if (const auto* end = std::get_if<EndLine>(&line)) {
      file.last_tick = std::max(file.last_tick, end->tick);
    } else {
      return fail(fmt::format("{}: a second header partway through", where));
    }
  }
  return file;
}

Result<sim::TileMap> load_replay_map(const ReplayHeader& header, const fs::path& maps_folder) {
  const std::string context = fmt::format("loading map {} for a replay", header.map);
  if (!game::is_map_folder_name(header.map)) return tl::unexpected(Error("not the name of a map folder").context(context));
  return with_context(sim::load_map_grid(maps_folder / header.map, header.res), context);
}

// ---------------------------------------------------------------- the replay folder

std::optional<u64> replay_stamp(std::string_view name) {
  constexpr std::string_view SUFFIX = ".replay";
  if (!name.ends_with(SUFFIX) || !is_utf8(name)) return std::nullopt;
  std::string_view stem = name.substr(0, name.size() - SUFFIX.size());
  if (const usize hyphen = stem.rfind('-'); hyphen != std::string_view::npos) stem = stem.substr(hyphen + 1);
  if (stem.starts_with('+')) stem.remove_prefix(1);
  if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  u64 value = 0;
  const auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), value);
  if (ec != std::errc() || end != stem.data() + stem.size()) return std::nullopt;
  return value;
}

void prune_replays(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  struct Entry {
    u64 stamp;
    fs::path path;
  };
  std::vector<Entry> counted;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (const std::optional<u64> stamp = replay_stamp(name)) counted.push_back({*stamp, it->path()});
  }
  if (counted.size() < REPLAYS_KEPT) return;
  std::stable_sort(counted.begin(), counted.end(), [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
  const usize excess = counted.size() - (REPLAYS_KEPT - 1);
  for (usize i = 0; i < excess; ++i) {
    std::error_code removed;
    fs::remove(counted[i].path, removed);
    if (removed) log::warn("wq_app::replay", "could not prune the old replay {}: {}", counted[i].path.string(), removed.message());
  }
}

std::optional<fs::path> replay_path(std::string_view name) {
  const std::optional<fs::path> roaming = platform::roaming_dir();
  if (!roaming) return std::nullopt;
  const fs::path folder = *roaming / "replays";
  prune_replays(folder);
  return folder / name;
}

std::optional<fs::path> new_replay_path(u64 seed) {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const i64 seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return replay_path(fmt::format("{}-{}.replay", seed, seconds > 0 ? seconds : 0));
}

}  // namespace wq::game
