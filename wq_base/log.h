#pragma once
// The logger: one line per record, "[2026-12-15T19:43:12Z INFO  wq_app::bundle] message",
// filtered by level per module path prefix, written under one lock.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_base/types.h"

namespace wq::log {

enum class Level : u8 { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// Module paths of the GPU layer, which log at warn unless the filter says otherwise.
inline constexpr std::string_view GPU_MODULES[] = {"wq_render::gpu", "wq_render::gl", "wq_render::shader"};

// Environment variables: the filter ("info", "warn,wq_sim=debug", ...) and the
// colour style (only "always" colours the lines).
inline constexpr const char* FILTER_VAR = "VELMORA_LOG";
inline constexpr const char* STYLE_VAR = "VELMORA_LOG_STYLE";

// A level filter: a default level and `module=level` directives. The longest
// directive that is a prefix of a record's target decides its level.
class Filter {
 public:
  // Info everywhere, the GPU layer's modules at warn.
  static Filter defaults();
  // Parses a comma-separated list of `level` or `module=level` items. Items that
  // do not read are skipped; the caller may report them.
  static Filter parse(std::string_view spec, std::vector<std::string>* bad_items = nullptr);

  Level level_for(std::string_view target) const;
  Level max_level() const;

 private:
  Level default_ = Level::Error;
  std::vector<std::pair<std::string, Level>> directives_;  // sorted by name length
};

// Receives each finished line (with its line break). Called under the logger's lock.
using Writer = std::function<void(std::string_view line)>;

// Reads the filter and style variables. Without the filter variable the default
// filter holds; a set variable replaces it whole.
void init_from_env();
// True the first time the process asks with this key, false after: a warning
// about a file that several readers read is said once (the key names the file
// and what is wrong with it).
bool first_time(std::string key);
void set_filter(Filter filter);
void set_color(bool on);
// Replaces the output; the default writes to standard error.
void set_writer(Writer writer);

bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

// The line of one record, ending in a line break. `unix_seconds` is UTC.
std::string format_line(i64 unix_seconds, Level level, std::string_view target, std::string_view message,
                        bool color);
std::string_view level_name(Level level);  // "ERROR", "WARN", ...
bool parse_level(std::string_view text, Level& out);

template <class... A>
void error(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Error, target)) write(Level::Error, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Warn, target)) write(Level::Warn, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Info, target)) write(Level::Info, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void debug(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Debug, target)) write(Level::Debug, target, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace wq::log
