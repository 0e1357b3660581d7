#include "wq_platform/update/handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/store.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view HANDOVER_LOG = "wq_app::update::handover";
constexpr std::string_view LAUNCHER_NAME = "Velmora.exe";

std::optional<std::string> set_variable(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return std::nullopt;
  return std::string(v);
}

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Writes the whole text into the file, replacing it; the system's sentence on failure.
std::optional<std::string> write_note(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "wbe");
  if (f == nullptr) return std::strerror(errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int write_error = written ? 0 : errno;
  if (std::fclose(f) != 0 && written) return std::strerror(errno);
  if (!written) return std::strerror(write_error);
  return std::nullopt;
}

}  // namespace

std::optional<Launcher> find_launcher() {
  std::error_code ec;
  std::optional<fs::path> exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe.reset();
  auto found = locate_launcher(exe, set_variable("VELMORA_LAUNCHER"), set_variable("VELMORA_ROOT"));
  if (found) log::info(HANDOVER_LOG, "installed by Velmora.exe: {} (root {})", found->exe.string(), found->root.string());
  return found;
}

std::optional<Launcher> locate_launcher(const std::optional<fs::path>& executable,
                                        const std::optional<std::string>& launcher_variable,
                                        const std::optional<std::string>& root_variable) {
  if (launcher_variable && !launcher_variable->empty() && is_file(*launcher_variable)) {
    const fs::path exe = *launcher_variable;
    if (root_variable && !root_variable->empty()) return Launcher{exe, *root_variable};
    if (!exe.has_parent_path()) return std::nullopt;
    return Launcher{exe, exe.parent_path()};
  }
  if (!executable) return std::nullopt;
  const fs::path versions = executable->parent_path().parent_path();
  if (!ascii_iequals(versions.filename().string(), "versions")) return std::nullopt;
  const fs::path root = versions.parent_path();
  if (!is_file(root / LAUNCHER_NAME) || !is_file(root / "install.json")) return std::nullopt;
  auto store = open_install_store(root);
  if (!store || !load_install_state(*store).current) return std::nullopt;
  return Launcher{root / LAUNCHER_NAME, root};
}

Result<fs::path> open_install_store(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return fail(ec.message());
  return root;
}

bool hand_over_update(const Launcher& launcher, std::string_view version, const std::optional<std::string>& base) {
  const char* extra = std::getenv("VELMORA_LAUNCHER_EXTRA");
  std::optional<std::string> extra_text;
  if (extra != nullptr && is_utf8(extra)) extra_text = extra;
  const std::vector<std::string> args =
      launcher_arguments(launcher, static_cast<u32>(::getpid()), version, base, extra_text);
  std::string joined;
  for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
  log::info(HANDOVER_LOG, "update: handing over to {} {}", launcher.exe.string(), joined);
  std::error_code ec;
  const fs::path exe = fs::absolute(launcher.exe, ec);
  ProgramStart how;
  how.folder = launcher.root;
  how.unset = {"VELMORA_WATCH", "VELMORA_LAUNCHER_EXTRA"};
  how.no_input = true;
  if (auto started = start_program((ec ? launcher.exe : exe).string(), args, how); !started) {
    log::warn(HANDOVER_LOG, "update: could not start {} ({})", launcher.exe.string(), started.error().message());
    return false;
  }
  return true;
}

std::vector<std::string> launcher_arguments(const Launcher& launcher, u32 pid, std::string_view version,
                                            const std::optional<std::string>& base,
                                            const std::optional<std::string>& extra) {
  std::vector<std::string> out = {"--update", "--after-pid", std::to_string(pid), "--expect", std::string(version),
                                  "--root",   launcher.root.string()};
  if (base) {
    out.emplace_back("--base");
    out.push_back(address_folder(*base));
  }
  if (extra) push_words(out, *extra);
  return out;
}

std::string address_folder(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  const usize scheme = address.find("://");
  const usize from = scheme == std::string_view::npos ? 0 : scheme + 3;
  const usize slash = address.rfind('/');
  if (slash == std::string_view::npos || slash < from) return fmt::format("{}/", address);
  return std::string(address.substr(0, slash + 1));
}

void push_words(std::vector<std::string>& list, std::string_view text) {
  for (usize start = 0; start <= text.size();) {
    const usize space = text.find(' ', start);
    const std::string_view word = text.substr(start, space == std::string_view::npos ? space : space - start);
    if (!word.empty()) list.emplace_back(word);
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
}

std::string started_note() { return fmt::format("{}-{} {}\n", game_version(), build_tag(), ::getpid()); }

void tell_launcher_started() {
  if (mark_watch_answered()) return;
  const char* path = std::getenv("VELMORA_WATCH");
  if (path == nullptr || *path == 0) return;
  if (auto error = write_note(path, started_note()))
    log::warn(HANDOVER_LOG, "started: could not write {} ({})", path, *error);
  else
    log::info(HANDOVER_LOG, "started: told Velmora.exe ({})", path);
}

}  // namespace wq::platform
