#include "wq_platform/update_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "version.h"
#include "wq_base/log.h"
#include "wq_platform/platform.h"

namespace wq::platform {
namespace {

constexpr std::string_view UPDATE_HANDOVER_LOG_TARGET = "wq_app::update::handover";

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

std::string started_note() { return fmt::format("{}-{} {}\n", VELMORA_VERSION, VELMORA_COMMIT, ::getpid()); }

void tell_launcher_started() {
  if (mark_watch_answered()) return;
  const char* path = std::getenv("VELMORA_WATCH");
  if (path == nullptr || *path == 0) return;
  if (auto error = write_note(path, started_note()))
    log::warn(UPDATE_HANDOVER_LOG_TARGET, "started: could not write {} ({})", path, *error);
  else
    log::info(UPDATE_HANDOVER_LOG_TARGET, "started: told Velmora.exe ({})", path);
}

}  // namespace wq::platform
