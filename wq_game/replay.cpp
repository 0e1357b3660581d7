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
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/json_codec.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/settings_check.h"
#include "wq_platform/platform.h"

// The fields of each kind of line, in declaration order (also the order of the
// array form, after the tag).
template <>
struct wq::json::Record<wq::game::ReplayGrid> {
  using T = wq::game::ReplayGrid;
  static constexpr std::string_view name = "struct Grid";
  static constexpr auto fields = std::tuple{field("width", &T::width), field("height", &T::height)};
};

template <>
struct wq::json::Record<wq::game::ReplayHeader> {
  using T = wq::game::ReplayHeader;
  static constexpr std::string_view name = "struct Header";
  static constexpr auto fields =
      std::tuple{field_or_default("version", &T::version), field("map", &T::map), field("res", &T::res),
                 field("settings", &T::settings), field_omit_default("grid", &T::grid)};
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
constexpr const char* NOT_UTF8 = "stream did not contain valid UTF-8";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";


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

// Every number of the tree held as a float, in the walk's order; integers,
// nulls, booleans and texts are passed over.
void collect_json_floats(const Value& value, std::vector<const json::Number*>& out) {
  auto collect = [&out](const Value& v) {
    const json::Number* n = v.as_number();
    if (n->kind == json::Number::Kind::Float) out.push_back(n);
  };
  walk_numbers(value, collect);
}

// Adds "floats" to a line's tree when it holds floating-point numbers.
void add_floats(Value& line) {
  std::vector<const json::Number*> floats;
  collect_json_floats(std::as_const(line), floats);
  if (floats.empty()) return;
  Value::Array patterns;
  for (const json::Number* n : floats) patterns.push_back(Value(std::bit_cast<u64>(n->f)));
  line.set("floats", Value(std::move(patterns)));
}

// The floating-point numbers of a tree in the walk's order, each with its key
// path ("settings.win_percent", "intents.0.action").
void float_paths(const Value& v, std::string& path, std::vector<std::pair<std::string, f64>>& out) {
  const auto enter = [&](std::string_view key, const Value& child) {
    const usize kept = path.size();
    if (!path.empty()) path += '.';
    path += key;
    float_paths(child, path, out);
    path.resize(kept);
  };
  if (const auto* arr = v.as_array()) {
    for (usize i = 0; i < arr->size(); ++i) enter(std::to_string(i), (*arr)[i]);
  } else if (const auto* obj = v.as_object()) {
    std::vector<usize> order(obj->size());
    std::iota(order.begin(), order.end(), usize{0});
    std::stable_sort(order.begin(), order.end(), [obj](usize a, usize b) { return (*obj)[a].first < (*obj)[b].first; });
    for (usize i : order) enter((*obj)[i].first, (*obj)[i].second);
  } else if (const json::Number* n = v.as_number(); n && n->kind == json::Number::Kind::Float) {
    out.emplace_back(path, n->f);
  }
}

// Why the recorded floats do not fit the line, with where its floating-point
// numbers are, and which of them is a whole number too large for 64 bits (a
// field the game writes as a whole number, edited past its range).
std::string floats_mismatch(const Value& line, usize found, usize recorded) {
  std::vector<std::pair<std::string, f64>> floats;
  std::string path;
  float_paths(line, path, floats);
  std::string where = floats.empty() ? "the line holds none" : "at ";
  for (usize i = 0; i < floats.size(); ++i) where += (i == 0 ? "" : ", ") + floats[i].first;
  std::string huge;
  for (const auto& [at, f] : floats)
    if (f == std::floor(f) && std::abs(f) >= 18446744073709551616.0)
      huge += fmt::format("; {} holds a whole number past 18446744073709551615", at);
  return fmt::format("a line with {} floats but {} recorded ({}){}", found, recorded, where, huge);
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
  if (found != patterns.size()) return json::fail(json::custom(floats_mismatch(line, found, patterns.size())));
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

// A line's error as the file's reader tells it: the line of the file is named
// beside the file, so only the column is the JSON's own.
std::string in_line_text(const json::Error& e) {
  return e.line == 0 ? e.message : fmt::format("{} at column {}", e.message, e.column);
}

// ---------------------------------------------------------------- reading a file line by line

// One line of a file: its text without the line end, and whether the "\n" was
// there (the last line of a file cut off partway through a write has none).
struct FileLine {
  std::string text;
  bool ended = false;
};

// Reads a file through a buffer of 8192 bytes, one line at a time; a "\r" before
// the "\n" is dropped and the last line may lack its "\n". A line longer than
// REPLAY_LINE_BYTES, or a file that grows past REPLAY_FILE_BYTES while it is
// read, ends the read: nothing from outside is read without bound.
class LineReader {
 public:
  explicit LineReader(std::FILE* f) : file_(f) {}
  ~LineReader() { std::fclose(file_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line; none at the end of the file.
  Result<std::optional<FileLine>> next() {
    FileLine line;
    bool any = false;
    for (;;) {
      if (pos_ == len_) {
        len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        pos_ = 0;
        if (len_ == 0) {
          if (std::ferror(file_) != 0) return fail(system_sentence(EIO));
          break;
        }
        total_ += len_;
        if (total_ > REPLAY_FILE_BYTES)
          return fail(fmt::format("the file grew past {} bytes while it was read", REPLAY_FILE_BYTES));
      }
      any = true;
      const char* start = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      const char* nl = std::find(start, end, '\n');
      if (line.text.size() + static_cast<usize>(nl - start) > REPLAY_LINE_BYTES)
        return fail(fmt::format("a line of more than {} bytes", REPLAY_LINE_BYTES));
      line.text.append(start, nl);
      pos_ = static_cast<usize>(nl - buffer_.data());
      if (nl != end) {
        ++pos_;
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        line.ended = true;
        return std::optional<FileLine>(std::move(line));
      }
    }
    if (!any) return std::optional<FileLine>();
    return std::optional<FileLine>(std::move(line));
  }

 private:
  std::FILE* file_;
  std::array<char, BUFFER_BYTES> buffer_{};
  usize pos_ = 0;
  usize len_ = 0;
  u64 total_ = 0;
};

std::string writing_replay_text(const fs::path& path) { return "writing replay " + path.string(); }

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

Result<void> ReplayWriter::close_checked() {
  std::FILE* f = std::exchange(file_, nullptr);
  const bool flushed = buffer_.empty() || std::fwrite(buffer_.data(), 1, buffer_.size(), f) == buffer_.size();
  const int code = flushed ? 0 : errno;
  buffer_.clear();
  if (std::fclose(f) != 0 || !flushed) {
    return tl::unexpected(Error(system_sentence(flushed ? errno : code)).context(writing_replay_text(path_)));
  }
  return {};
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
      return tl::unexpected(Error(system_sentence(code)).context(writing_replay_text(w.path_)));
    }
    done += n;
  }
  w.buffer_.clear();
  return {};
}

namespace {

// The name after `name` for a recording of the game's own: "S-T.replay" gives
// "S-T.2.replay", "S-T.N.replay" gives "S-T.(N+1).replay"; none for a name the
// game does not make, or past the thousandth.
std::optional<std::string> next_replay_name(std::string_view name);

// A folder made on the way to a file: its failure reads "creating {}" with the
// folder's path; a success passes through.
Result<void> creating_context(Result<void> made, const fs::path& path) {
  return with_context(std::move(made), "creating " + path.string());
}

// Opens a file for writing that was not there; EEXIST when it was.
std::FILE* create_exclusive(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int code = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = code;
  }
  return f;
}

}  // namespace

Result<ReplayWriter> write_replay_file(const fs::path& path, const ReplayHeader& header, ReplayCreate how) {
  fs::path at = path;
  std::FILE* f = nullptr;
  if (how == ReplayCreate::Replace) {
    // A file the player named: a regular file or a path where one can be made
    // in a folder that is there; never a device, a pipe or a link, never a
    // folder made on its way.
    f = WQ_TRY(creating_replay_context(open_output_file(at), at));
  } else {
    // The game's own replays folder, made when it is missing.
    if (const fs::path parent = path.parent_path(); !parent.empty()) {
      std::error_code ec;
      fs::create_directories(parent, ec);
      if (ec) return tl::unexpected(creating_context(tl::unexpected(Error(ec.message())), parent).error());
    }
    while ((f = create_exclusive(at)) == nullptr && errno == EEXIST) {
      const std::optional<std::string> next = next_replay_name(at.filename().string());
      if (!next) break;
      at.replace_filename(*next);
    }
  }
  if (f == nullptr) {
    return creating_replay_context(Result<ReplayWriter>(tl::unexpected(Error(system_sentence(errno)))), at);
  }
  // Whether the file is one of ours to remove again: a regular file (never a
  // device such as /dev/full that a player named).
  struct stat st {};
  const bool regular = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  ReplayWriter writer(f, at);
  auto text = encode_replay_line(header);
  Result<void> written = text ? write_replay_line(writer, *text)
                              : Result<void>(tl::unexpected(std::move(text).error().context("encoding the replay header")));
  if (!written) {
    writer.close();
    if (regular) ::unlink(at.c_str());
    return tl::unexpected(std::move(written).error());
  }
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

Result<void> finish_replay(ReplayWriter writer, u32 tick) {
  WQ_CHECK(write_replay_end(writer, tick));
  return writer.close_checked();
}

// ---------------------------------------------------------------- lines

Result<std::string> encode_replay_line(const ReplayLine& line) {
  Value tree = line_tree(line);
  add_floats(tree);
  return tree.dump();
}

json::Result<ReplayLine> decode_replay_line(std::string_view text) {
  Value v = WQ_TRY(json::parse_buffered(text));
  if (auto restored = restore_floats(v); !restored) {
    // A line that lacks one of its fields says so, rather than that its floats
    // do not fit what is left.
    Value bare = v;
    if (Value::Object* obj = bare.as_object()) {
      std::erase_if(*obj, [](const Value::Entry& e) { return e.first == "floats"; });
      auto read = line_from_object(std::move(*obj));
      if (!read && read.error().kind == json::ErrorKind::MissingField) return json::fail(std::move(read).error());
    }
    return json::fail(std::move(restored).error());
  }
  if (auto* obj = v.as_object()) return line_from_object(std::move(*obj));
  if (auto* arr = v.as_array()) return line_from_array(std::move(*arr));
  return json::fail(json::invalid_type(json::describe(v), "a tagged line"));
}

// ---------------------------------------------------------------- reading

Result<ReplayFile> read_replay_file(const fs::path& path) {
  const std::string where = path.string();
  // Only a regular file of a bounded size is opened: a pipe would block the
  // open, a device such as /dev/zero would never end.
  auto opened = open_regular_file(path);
  if (!opened) {
    const int code = opened.error().code;
    return opening_replay_context(Result<ReplayFile>(fail(code == 0 ? "not a regular file" : system_sentence(code))),
                                  path);
  }
  LineReader lines(opened->file);
  if (opened->size > REPLAY_FILE_BYTES) {
    return opening_replay_context(
        Result<ReplayFile>(fail(fmt::format("{} bytes, more than the {} expected", opened->size, REPLAY_FILE_BYTES))),
        path);
  }

  u32 number = 0;  // of the line last read, from 1
  const auto at_line = [&where, &number](Error e) {
    return tl::unexpected(std::move(e).context(fmt::format("{} line {}", where, number)));
  };
  const auto next = [&]() -> Result<std::optional<FileLine>> {
    ++number;
    auto line = lines.next();
    if (!line) return at_line(std::move(line).error());
    return line;
  };

  std::optional<FileLine> first = WQ_TRY(next());
  if (!first) return fail(fmt::format("{}: empty replay file", where));
  // A text editor may have put a byte-order mark in front of the header: it
  // marks the text as UTF-8 and is no part of the line.
  if (first->text.starts_with(UTF8_BOM)) first->text.erase(0, UTF8_BOM.size());
  if (!is_utf8(first->text)) return at_line(Error(NOT_UTF8));
  auto head = decode_replay_line(first->text);
  if (!head) return at_line(Error(in_line_text(head.error())).context("reading the replay header"));
  const auto* header = std::get_if<ReplayHeader>(&*head);
  if (header == nullptr) return fail(fmt::format("{}: does not start with a replay header", where));
  if (header->version != REPLAY_VERSION) {
    return fail(fmt::format("{}: recorded in replay format {} (this build reads {}); a build change since it was "
                            "recorded may have reshaped its settings or orders, so it is refused rather than guessed at",
                            where, header->version, REPLAY_VERSION));
  }

  if (auto checked = check_match_settings(header->settings); !checked)
    return tl::unexpected(std::move(checked).error().context(fmt::format("{}: the recorded settings are refused", where)));

  ReplayFile file;
  file.header = *header;
  for (;;) {
    const std::optional<FileLine> text = WQ_TRY(next());
    if (!text) break;
    if (blank(text->text)) continue;
    // The last line of a recording whose writing stopped partway (a full disk,
    // a crash inside a write) has no line end and ends inside its JSON: the
    // recording plays up to the line before it.
    const bool unended = !text->ended;
    if (!is_utf8(text->text)) {
      if (unended) {
        file.cut_line = number;
        break;
      }
      return at_line(Error(NOT_UTF8));
    }
    auto line = decode_replay_line(text->text);
    if (!line) {
      if (unended && line.error().kind == json::ErrorKind::Eof) {
        file.cut_line = number;
        break;
      }
      return at_line(Error(in_line_text(line.error())).context("reading a replay line"));
    }
    if (auto* tick = std::get_if<TickLine>(&*line)) {
      // A later line for the same step replaces the orders of an earlier one.
      file.ticks[tick->tick] = std::move(tick->intents);
      file.last_tick = std::max(file.last_tick, tick->tick);
    } else if (const auto* end = std::get_if<EndLine>(&*line)) {
      // An end line only raises the step count: a lower one than a line
      // before it does not take steps away.
      file.last_tick = std::max(file.last_tick, end->tick);
      file.ended = true;
    } else {
      return fail(fmt::format("{}: a second header partway through", where));
    }
  }
  return file;
}

usize orders_of_missing_realms(const ReplayFile& file, usize realm_count) {
  usize lost = 0;
  for (const auto& [tick, intents] : file.ticks)
    for (const sim::Intent& intent : intents) lost += intent.player == 0 || intent.player >= realm_count ? 1 : 0;
  return lost;
}

usize orders_off_the_map(const ReplayFile& file, u64 tiles) {
  usize off = 0;
  for (const auto& [tick, intents] : file.ticks) {
    for (const sim::Intent& intent : intents) {
      off += std::visit(
          [tiles](const auto& action) -> usize {
            using A = std::remove_cvref_t<decltype(action)>;
            // NO_TILE is a word of its own only to the orders that stand down,
            // clear or halt with it; to every other order it is off the map.
            constexpr bool stands_down = std::is_same_v<A, sim::Action::AimLaser> ||
                                         std::is_same_v<A, sim::Action::AimFortress> ||
                                         std::is_same_v<A, sim::Action::MoveFortress>;
            if constexpr (requires { action.tile; }) {
              if (stands_down && action.tile == sim::NO_TILE) return 0;
              return action.tile >= tiles ? 1 : 0;
            } else {
              return 0;
            }
          },
          intent.action.value);
    }
  }
  return off;
}

usize ratios_out_of_range(const ReplayFile& file) {
  usize out = 0;
  const auto outside = [](f64 ratio) { return !(ratio >= 0.0 && ratio <= 1.0); };
  for (const auto& [tick, intents] : file.ticks) {
    for (const sim::Intent& intent : intents) {
      if (const auto* troops = intent.action.get_if<sim::Action::SetTroopRatio>()) out += outside(troops->ratio) ? 1 : 0;
      if (const auto* attack = intent.action.get_if<sim::Action::SetAttackRatio>()) out += outside(attack->ratio) ? 1 : 0;
    }
  }
  return out;
}

std::optional<std::string> replay_cut_note(const fs::path& path, const ReplayFile& file) {
  if (file.cut_line)
    return fmt::format("{} line {} was cut off partway through its writing: the replay plays up to the line before "
                       "it, {} ticks",
                       one_line_text(path.string()), *file.cut_line, file.last_tick);
  if (!file.ended)
    return fmt::format("{} has no end line: its recording was not finished (the run that wrote it was stopped, or is "
                       "still writing it), so steps after its last tick line may be missing; it plays up to its last "
                       "tick line, {} ticks",
                       one_line_text(path.string()), file.last_tick);
  return std::nullopt;
}

std::optional<std::string> replay_length_note(const fs::path& path, const ReplayFile& file) {
  if (!file.ended || file.cut_line) return std::nullopt;
  const u32 last_line = file.ticks.empty() ? 0 : file.ticks.rbegin()->first;
  if (file.last_tick <= last_line) return std::nullopt;
  const std::string head = fmt::format("{} plays up to step {}, the step count of its end line",
                                       one_line_text(path.string()), file.last_tick);
  if (file.ticks.empty()) return head + ": it holds no tick line, so no step has recorded orders";
  const u32 after = file.last_tick - last_line;
  return fmt::format("{}: the {} step{} after its last tick line (step {}) {} no recorded orders", head, after,
                     after == 1 ? "" : "s", last_line, after == 1 ? "has" : "have");
}

std::optional<std::string> replay_unplayed_note(const ReplayFile& file, u32 step) {
  if (step >= file.last_tick) return std::nullopt;
  const auto later = file.ticks.upper_bound(step);
  const usize lines = static_cast<usize>(std::distance(later, file.ticks.end()));
  return fmt::format("the match was decided at step {}, before the replay's last step {}: {} not played", step,
                     file.last_tick,
                     lines == 0 ? std::string("the steps after it are")
                                : fmt::format("the {} tick line{} after it {}", lines, lines == 1 ? "" : "s",
                                              lines == 1 ? "is" : "are"));
}

std::vector<std::string> replay_order_notes(const ReplayFile& file, usize realm_count, u32 width, u32 height) {
  std::vector<std::string> notes;
  // A recording made before the grid was written cannot show that the map it
  // names is the one it was played on.
  if (!file.header.grid)
    notes.push_back(fmt::format("the replay does not say the grid it was played on (\"grid\"): it plays on the {} map "
                                "of {}x{} tiles, which may not be the map it was recorded on",
                                file.header.map, width, height));
  if (const usize lost = orders_of_missing_realms(file, realm_count); lost != 0) {
    notes.push_back(fmt::format("{} recorded order{} of realms that this match does not have (it has realms 1 to {}) "
                                "{} not played",
                                lost, lost == 1 ? "" : "s", realm_count - 1, lost == 1 ? "is" : "are"));
  }
  if (const usize off = orders_off_the_map(file, u64{width} * height); off != 0) {
    notes.push_back(fmt::format("{} recorded order{} aim{} at tiles off the {}x{} map and {} not played", off,
                                off == 1 ? "" : "s", off == 1 ? "s" : "", width, height, off == 1 ? "is" : "are"));
  }
  if (const usize out = ratios_out_of_range(file); out != 0) {
    notes.push_back(fmt::format("{} recorded order{} set{} a troop or attack ratio outside 0 to 1, which no player can "
                                "set; the match holds {} to its range (troops 0.05 to 1, attacks 0.01 to 1)",
                                out, out == 1 ? "" : "s", out == 1 ? "s" : "", out == 1 ? "it" : "them"));
  }
  return notes;
}

Result<sim::TileMap> load_replay_map(const ReplayHeader& header, const fs::path& maps_folder) {
  // A name that is no map's may be anything: it is cut to a line's length.
  const std::string named = one_line_text(cut_text(header.map, 80));
  const std::string context = fmt::format("loading map {} for a replay", named);
  // No folder's name is longer than a file name can be.
  constexpr usize FILE_NAME_MOST = 255;
  if (!game::is_map_folder_name(header.map) || header.map.size() > FILE_NAME_MOST)
    return tl::unexpected(Error("not the name of a map folder").context(context));
  // A map of the catalogue loads from the maps folder; another name may be a
  // campaign map, and failing that the maps folder is tried all the same.
  const std::vector<std::string> listed = list_map_folders();
  std::optional<sim::TileMap> campaign;
  if (std::find(listed.begin(), listed.end(), header.map) == listed.end()) {
    if (auto loaded = load_campaign_map(header.map, header.res)) campaign = std::move(*loaded);
  }
  sim::TileMap map = campaign ? std::move(*campaign)
                              : WQ_TRY(with_context(sim::load_map_grid(maps_folder / header.map, header.res), context));
  if (header.grid && (header.grid->width != map.width || header.grid->height != map.height)) {
    return tl::unexpected(Error(fmt::format("the replay was played on a grid of {}x{} tiles and this map's is {}x{}: "
                                            "it is not the map the replay was recorded on",
                                            header.grid->width, header.grid->height, map.width, map.height))
                              .context(context));
  }
  WQ_CHECK(with_context(check_settings_on_map(header.settings, map),
                        fmt::format("the recorded settings do not fit the map {}", named)));
  return map;
}

// ---------------------------------------------------------------- the replay folder

namespace {

// A number as the game writes one into a name: decimal digits without a sign or
// a leading zero, at most 2^64 − 1.
std::optional<u64> written_number(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  u64 value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

namespace {

// "SEED-SECONDS" or "SEED-SECONDS.N" (N from 2): the seconds and N (1 without one).
std::optional<std::pair<u64, u64>> stamp_and_number(std::string_view stem) {
  const usize hyphen = stem.find('-');
  if (hyphen == std::string_view::npos || !written_number(stem.substr(0, hyphen))) return std::nullopt;
  std::string_view rest = stem.substr(hyphen + 1);
  u64 number = 1;
  if (const usize dot = rest.find('.'); dot != std::string_view::npos) {
    const std::optional<u64> n = written_number(rest.substr(dot + 1));
    if (!n || *n < 2) return std::nullopt;
    number = *n;
    rest = rest.substr(0, dot);
  }
  const std::optional<u64> seconds = written_number(rest);
  if (!seconds) return std::nullopt;
  return std::pair{*seconds, number};
}

constexpr std::string_view REPLAY_SUFFIX = ".replay";

std::optional<std::string> next_replay_name(std::string_view name) {
  if (!name.ends_with(REPLAY_SUFFIX)) return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - REPLAY_SUFFIX.size());
  const auto stamp = stamp_and_number(stem);
  if (!stamp || stamp->second >= 1000) return std::nullopt;
  const std::string_view base = stamp->second == 1 ? stem : stem.substr(0, stem.rfind('.'));
  return fmt::format("{}.{}{}", base, stamp->second + 1, REPLAY_SUFFIX);
}

}  // namespace

std::optional<u64> replay_stamp(std::string_view name) {
  if (!name.ends_with(REPLAY_SUFFIX)) return std::nullopt;
  const auto stamp = stamp_and_number(name.substr(0, name.size() - REPLAY_SUFFIX.size()));
  if (!stamp) return std::nullopt;
  return stamp->first;
}

std::optional<ListedReplay> replay_listing_entry(const fs::directory_entry& entry) {
  // Only the game's own recordings: regular files (not a link, not a folder)
  // under a name that the game makes.
  std::error_code kind;
  if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) return std::nullopt;
  const std::optional<u64> stamp = replay_stamp(entry.path().filename().string());
  if (!stamp) return std::nullopt;
  return ListedReplay{*stamp, entry.path()};
}

std::optional<std::vector<ListedReplay>> list_replay_files(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<ListedReplay> listed;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (std::optional<ListedReplay> replay = replay_listing_entry(*it)) listed.push_back(std::move(*replay));
  }
  return listed;
}

void prune_replays(const fs::path& folder) {
  std::optional<std::vector<ListedReplay>> counted = list_replay_files(folder);
  if (!counted || counted->size() < REPLAYS_KEPT) return;
  std::stable_sort(counted->begin(), counted->end(),
                   [](const ListedReplay& a, const ListedReplay& b) { return a.stamp < b.stamp; });
  const usize excess = counted->size() - (REPLAYS_KEPT - 1);
  for (usize i = 0; i < excess; ++i) {
    std::error_code removed;
    fs::remove((*counted)[i].path, removed);
    if (removed)
      log::warn("wq_app::replay", "could not prune the old replay {}: {}", (*counted)[i].path.string(), removed.message());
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

Result<ReplayWriter> start_replay_file(u64 number, const ReplayHeader& header) {
  const std::optional<fs::path> path = new_replay_path(number);
  if (!path) return tl::unexpected(Error("there is no data folder to keep replays in"));
  return write_replay_file(*path, header, ReplayCreate::NextFree);
}

}  // namespace wq::game
