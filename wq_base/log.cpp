#include "wq_base/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>

namespace wq::log {
namespace {

struct State {
  std::mutex mutex;
  Filter filter = Filter::defaults();
  bool color = false;
  Writer writer;
};

// Never destroyed: a thread the run let go of (a music render, an update
// check) may still log while the process's statics are torn down, and must not
// read a filter or a writer freed under it.
State& state() {
  static State* const s = new State;
  return *s;
}

std::atomic<u8> g_max_level{static_cast<u8>(Level::Info)};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void write_stderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool parse_level(std::string_view text, Level& out) {
  static constexpr std::pair<std::string_view, Level> names[] = {
      {"off", Level::Off},     {"error", Level::Error}, {"warn", Level::Warn},
      {"info", Level::Info},   {"debug", Level::Debug}, {"trace", Level::Trace}};
  for (auto& [name, level] : names)
    if (iequals(text, name)) {
      out = level;
      return true;
    }
  return false;
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "OFF";
}

Filter Filter::defaults() {
  Filter f;
  f.default_ = Level::Info;
  for (auto m : GPU_MODULES) f.directives_.emplace_back(std::string(m), Level::Warn);
  std::stable_sort(f.directives_.begin(), f.directives_.end(),
                   [](auto& a, auto& b) { return a.first.size() < b.first.size(); });
  return f;
}

Filter Filter::parse(std::string_view spec, std::vector<std::string>* bad_items) {
  Filter f;
  bool has_default = false;
  while (true) {
    auto comma = spec.find(',');
    std::string_view item = trim(spec.substr(0, comma));
    if (!item.empty()) {
      auto eq = item.find('=');
      Level level;
      if (eq == std::string_view::npos) {
        if (parse_level(item, level)) {
          f.default_ = level;
          has_default = true;
        }
        else  // a bare module name means everything of that module
          f.directives_.emplace_back(std::string(item), Level::Trace);
      } else {
        std::string_view name = trim(item.substr(0, eq));
        std::string_view lv = trim(item.substr(eq + 1));
        if (!name.empty() && item.find('=', eq + 1) == std::string_view::npos && parse_level(lv, level))
          f.directives_.emplace_back(std::string(name), level);
        else if (bad_items)
          bad_items->emplace_back(item);
      }
    }
    if (comma == std::string_view::npos) break;
    spec.remove_prefix(comma + 1);
  }
  // With module items only, other modules are silent; an empty filter logs errors.
  if (!has_default) f.default_ = f.directives_.empty() ? Level::Error : Level::Off;
  std::stable_sort(f.directives_.begin(), f.directives_.end(),
                   [](auto& a, auto& b) { return a.first.size() < b.first.size(); });
  return f;
}

Level Filter::level_for(std::string_view target) const {
  // Directives are sorted by length: the last matching one is the longest.
  for (auto it = directives_.rbegin(); it != directives_.rend(); ++it)
    if (target.starts_with(it->first)) return it->second;
  return default_;
}

Level Filter::max_level() const {
  Level m = default_;
  for (auto& d : directives_) m = std::max(m, d.second);
  return m;
}

void init_from_env() {
  const char* spec = std::getenv(FILTER_VAR);
  const char* style = std::getenv(STYLE_VAR);
  std::vector<std::string> bad;
  if (spec) set_filter(Filter::parse(spec, &bad));
  set_color(style && std::string_view(style) == "always");
  for (auto& item : bad)
    write_stderr(fmt::format("warning: invalid logging filter '{}', ignoring it\n", item));
}

void set_filter(Filter filter) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  g_max_level.store(static_cast<u8>(filter.max_level()), std::memory_order_relaxed);
  s.filter = std::move(filter);
}

void set_color(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.color = on;
}

void set_writer(Writer writer) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.writer = std::move(writer);
}

bool enabled(Level level, std::string_view target) {
  if (static_cast<u8>(level) > g_max_level.load(std::memory_order_relaxed)) return false;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return level != Level::Off && level <= s.filter.level_for(target);
}

std::string format_line(i64 unix_seconds, Level level, std::string_view target, std::string_view message,
                        bool color) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::string out;
  out.reserve(48 + target.size() + message.size());
  if (color) out += "\x1b[2m";
  out += '[';
  if (color) out += "\x1b[0m";
  out += fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string padded = fmt::format("{:<5}", level_name(level));
  if (color) {
    const char* code = "";
    switch (level) {
      case Level::Error: code = "\x1b[31m"; break;
      case Level::Warn: code = "\x1b[33m"; break;
      case Level::Info: code = "\x1b[32m"; break;
      case Level::Debug: code = "\x1b[34m"; break;
      case Level::Trace: code = "\x1b[36m"; break;
      case Level::Off: break;
    }
    out += code;
    out += padded;
    out += "\x1b[0m";
  } else {
    out += padded;
  }
  if (!target.empty()) {
    out += ' ';
    out += target;
  }
  if (color) out += "\x1b[2m";
  out += ']';
  if (color) out += "\x1b[0m";
  out += ' ';
  // Continuation lines of a message are indented by four blanks.
  for (char c : message) {
    out += c;
    if (c == '\n') out += "    ";
  }
  out += '\n';
  return out;
}

void write(Level level, std::string_view target, std::string_view message) {
  auto now = std::chrono::system_clock::now();
  i64 secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::string line = format_line(secs, level, target, message, s.color);
  if (s.writer)
    s.writer(line);
  else
    write_stderr(line);
}

bool first_time(std::string key) {
  struct Seen {
    std::mutex mutex;
    std::set<std::string> keys;
  };
  // Never destroyed, as the state above.
  static Seen* const seen = new Seen;
  const std::lock_guard lock(seen->mutex);
  return seen->keys.insert(std::move(key)).second;
}

}  // namespace wq::log
