// The files that one run reads and writes: no two options may name one file
// that the run writes, or a recording is lost under its own hash log.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "wq_app/cli/parser.h"
#include "wq_base/files.h"

namespace wq::app {
namespace {

struct RunFile {
  std::string_view option;
  const std::optional<fs::path>* path;
  bool written;
};

// The path as the system would resolve it once the file is made: absolute,
// through every link (a link whose target is missing included), with "." and
// ".." gone.
fs::path resolved_path(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  // A link to a file still to be made: follow it by hand, as far as a loop of links allows.
  for (int hop = 0; hop < 40; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path out = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : out;
}

// Whether two paths are one file: the same device and inode when both exist,
// else the same resolved path.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ea, eb;
  const bool a_exists = fs::exists(a, ea);
  const bool b_exists = fs::exists(b, eb);
  if (a_exists && b_exists) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  } else if (a_exists != b_exists && !ea && !eb) {
    return false;
  }
  return resolved_path(a) == resolved_path(b);
}

}  // namespace

Result<void> check_run_files(const Options& o, const std::optional<fs::path>& log_file) {
  // What the run reads first, then what it writes, each in the help's order.
  const std::array<RunFile, 12> files{{
      {"--replay", &o.replay, false},
      {"--starts-file", &o.starts_file, false},
      {"--token-file", &o.token_file, false},
      {"--board-file", &o.board_file, false},
      {"--net-config", &o.net_config, true},  // the Multiplayer page keeps its server, pass and name there
      {"--record-replay", &o.record_replay, true},
      {"--sweep-log", &o.sweep_log, true},
      {"--hash-log", &o.hash_log, true},
      {"--hud-log", &o.hud_log, true},
      {"--sound-log", &o.sound_log, true},
      {"--capture", &o.capture, true},
      {"--window-shot", &o.window_shot, true},
  }};
  std::error_code ec;
  if (o.replay && fs::is_directory(*o.replay, ec))
    return fail(fmt::format("--replay {}: is a folder, not a replay file", o.replay->string()));
  for (usize i = 0; i < files.size(); ++i) {
    const RunFile& a = files[i];
    if (!*a.path || (*a.path)->empty()) continue;
    if (a.written && log_file && same_file(**a.path, *log_file))
      return fail(fmt::format("{} {} is the game's own log file: give it a file of its own", a.option,
                              (*a.path)->string()));
    for (usize j = i + 1; j < files.size(); ++j) {
      const RunFile& b = files[j];
      if (!*b.path || (*b.path)->empty() || !(a.written || b.written)) continue;
      if (same_file(**a.path, **b.path))
        return fail(fmt::format("{} {} and {} {} are one file, and the run writes it: give each its own file",
                                a.option, (*a.path)->string(), b.option, (*b.path)->string()));
    }
  }
  // Every file the run writes is looked at before the run starts: one that
  // names something other than a regular file, or lies in a missing folder,
  // is refused now rather than replaced, waited on or made at the end.
  for (const RunFile& f : files) {
    if (!f.written || !*f.path) continue;
    const std::string_view option =
        f.path == &o.capture && o.capture_screen == "portraits" ? std::string_view("--portrait-sheet") : f.option;
    WQ_CHECK(check_output_path(option, **f.path));
  }
  if (o.sound_board) WQ_CHECK(check_output_folder("--sound-board", *o.sound_board));
  return {};
}

}  // namespace wq::app
