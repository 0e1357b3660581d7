#include "wq_platform/update/apk.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_platform/update/download.h"
#include "wq_platform/update/hash.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {

struct ApkShared {
  std::mutex mutex;
  ApkStatus status;
};

namespace {

namespace fs = std::filesystem;

constexpr std::string_view APK_LOG = "wq_app::update::apk";
constexpr std::string_view NOT_SAVED = "The update could not be saved on this phone.";
constexpr std::string_view STOPPED = "The download stopped. Tap Update now to go on.";
constexpr std::string_view NOT_RIGHT = "The download was not right and was deleted. Try again later.";
constexpr std::string_view NO_INSTALL = "Android could not start the install. Tap Update now to try again.";

InstallerResult no_installer(const fs::path& package) {
  log::info(APK_LOG, "update: no installer off Android ({})", package.string());
  return InstallerResult::Fail;
}

std::mutex& installer_mutex() {
  static std::mutex m;
  return m;
}
SystemInstaller& installer_slot() {
  static SystemInstaller installer;
  return installer;
}

InstallerResult ask_system_installer(const fs::path& package) {
  SystemInstaller installer;
  {
    std::lock_guard lock(installer_mutex());
    installer = installer_slot();
  }
  return installer ? installer(package) : no_installer(package);
}

apk_state::Failed failed(std::string_view text) { return apk_state::Failed{std::string(text)}; }

bool build_tag_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

void package_job_thread(std::shared_ptr<ApkShared> shared, fs::path folder, ApkRelease release,
                        std::shared_ptr<std::atomic<bool>> cancel) {
  pthread_setname_np(pthread_self(), "apk-update");
  ApkState outcome = download_package(*shared, folder, release, *cancel);
  log::info(APK_LOG, "update: the APK job ended {}", apk_state_debug(outcome));
  std::lock_guard lock(shared->mutex);
  shared->status.state = std::move(outcome);
  shared->status.busy = false;
}

// Renames the checked part file to the package's name, over a file of that
// name when needed.
bool name_package(const fs::path& part, const fs::path& final_path, std::string& error) {
  std::error_code ec;
  fs::rename(part, final_path, ec);
  if (!ec) return true;
  std::error_code exists_ec;
  if (fs::exists(final_path, exists_ec)) {
    std::error_code remove_ec;
    fs::remove(final_path, remove_ec);
    if (remove_ec) {
      error = remove_ec.message();
      return false;
    }
    fs::rename(part, final_path, ec);
    if (!ec) return true;
  }
  error = ec.message();
  return false;
}

}  // namespace

std::string apk_state_debug(const ApkState& state) {
  struct Debug {
    std::string operator()(const apk_state::Idle&) const { return "Idle"; }
    std::string operator()(const apk_state::Downloading& d) const {
      return fmt::format("Downloading {{ done: {}, total: {} }}", d.done, d.total);
    }
    std::string operator()(const apk_state::Checking&) const { return "Checking"; }
    std::string operator()(const apk_state::Ready& r) const { return "Ready(" + debug_quoted(r.package.string()) + ")"; }
    std::string operator()(const apk_state::Asking& a) const { return "Asking(" + debug_quoted(a.package.string()) + ")"; }
    std::string operator()(const apk_state::Failed& f) const { return "Failed(" + debug_quoted(f.text) + ")"; }
  };
  return std::visit(Debug{}, state);
}

std::string_view installer_result_name(InstallerResult result) {
  switch (result) {
    case InstallerResult::Open: return "Open";
    case InstallerResult::Ask: return "Ask";
    case InstallerResult::Fail: return "Fail";
  }
  return "";
}

void set_system_installer(SystemInstaller installer) {
  std::lock_guard lock(installer_mutex());
  installer_slot() = std::move(installer);
}

std::optional<ApkRelease> apk_release(const std::optional<Release>& snapshot) {
  if (!snapshot || !snapshot->bytes || !snapshot->sha256) return std::nullopt;
  const Release& r = *snapshot;
  if (!is_sha256_hex(*r.sha256) || !parse_version(r.version)) return std::nullopt;
  if (r.build.empty() || r.build.size() > 40 || !std::ranges::all_of(r.build, build_tag_char)) return std::nullopt;
  if (!r.link.starts_with("https://") && !r.link.starts_with("http://")) return std::nullopt;
  return ApkRelease{r.link, *r.sha256, fmt::format("{}{}-{}.apk", "Velmora-", r.version, r.build), *r.bytes};
}

void start_phone_update(ApkHandle& handle, const std::optional<Release>& snapshot) {
  const ApkState state = read_apk_state(handle);
  if (const auto* ready = std::get_if<apk_state::Ready>(&state))
    start_installer(handle.folder, *handle.shared, ready->package);
  else if (const auto* asking = std::get_if<apk_state::Asking>(&state))
    start_installer(handle.folder, *handle.shared, asking->package);
  else
    start_package_download(handle, snapshot);
}

bool start_package_download(ApkHandle& handle, const std::optional<Release>& snapshot) {
  if (!handle.folder) return false;
  const auto release = apk_release(snapshot);
  if (!release) return false;
  {
    std::lock_guard lock(handle.shared->mutex);
    ApkStatus& s = handle.shared->status;
    if (s.busy) return false;
    s.busy = true;
    s.installer_started = false;
    s.asking = false;
    s.state = apk_state::Downloading{0, release->bytes};
  }
  handle.cancel->store(false);
  try {
    std::thread(package_job_thread, handle.shared, *handle.folder, *release, handle.cancel).detach();
  } catch (const std::system_error&) {
    std::lock_guard lock(handle.shared->mutex);
    handle.shared->status.busy = false;
    handle.shared->status.state = failed(STOPPED);
    return false;
  }
  return true;
}

void cancel_phone_download(ApkHandle& handle) {
  std::lock_guard lock(handle.shared->mutex);
  if (!handle.shared->status.busy) return;
  log::info(APK_LOG, "update: the APK download cancelled");
  handle.cancel->store(true);
}

void ask_installer_when_ready(ApkHandle& handle, bool ask) {
  if (!ask) return;
  std::optional<fs::path> package;
  {
    std::lock_guard lock(handle.shared->mutex);
    const ApkStatus& s = handle.shared->status;
    if (const auto* ready = std::get_if<apk_state::Ready>(&s.state); ready && !s.installer_started)
      package = ready->package;
  }
  if (package) start_installer(handle.folder, *handle.shared, *package);
}

void note_window_front(ApkHandle& handle) {
  std::lock_guard lock(handle.shared->mutex);
  handle.shared->status.asking = false;
}

ApkState read_apk_state(const ApkHandle& handle) {
  std::lock_guard lock(handle.shared->mutex);
  return handle.shared->status.state;
}

ApkStatus read_apk_status(const ApkHandle& handle) {
  std::lock_guard lock(handle.shared->mutex);
  return handle.shared->status;
}

void set_apk_state(ApkShared& shared, ApkState state) {
  std::lock_guard lock(shared.mutex);
  shared.status.state = std::move(state);
}

void start_installer(const std::optional<fs::path>& folder, ApkShared& shared, const fs::path& package) {
  if (!folder) return;
  {
    std::lock_guard lock(shared.mutex);
    shared.status.installer_started = true;
  }
  const InstallerResult result = ask_system_installer(package);
  log::info(APK_LOG, "update: the installer for {}: {}", package.string(), installer_result_name(result));
  std::lock_guard lock(shared.mutex);
  switch (result) {
    case InstallerResult::Open:
      shared.status.state = apk_state::Ready{package};
      shared.status.asking = true;
      break;
    case InstallerResult::Ask: shared.status.state = apk_state::Asking{package}; break;
    case InstallerResult::Fail: shared.status.state = failed(NO_INSTALL); break;
  }
}

ApkState download_package(ApkShared& shared, const fs::path& folder, const ApkRelease& release,
                          const std::atomic<bool>& cancel) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log::warn(APK_LOG, "update: could not make {} ({})", folder.string(), ec.message());
    return failed(NOT_SAVED);
  }
  const fs::path final_path = folder / release.file_name;
  const fs::path part = folder / fmt::format("{}.part", release.file_name);
  std::error_code file_ec;
  if (fs::is_regular_file(final_path, file_ec)) {
    set_apk_state(shared, apk_state::Checking{});
    if (check_package_file(final_path, release)) return apk_state::Ready{final_path};
    remove_package_file(final_path);
  }
  log::info(APK_LOG, "update: downloading {} into {}", release.link, part.string());
  HttpOptions options;
  options.connect_limit = std::chrono::seconds(10);
  options.idle_limit = std::chrono::seconds(30);
  auto progress = [&](u64 held) { set_apk_state(shared, apk_state::Downloading{held, release.bytes}); };
  auto result = download_to_file(release.link, part, release.bytes, progress, cancel, options);
  if (result) {
    set_apk_state(shared, apk_state::Checking{});
    if (!check_package_file(part, release)) {
      remove_package_file(part);
      return failed(NOT_RIGHT);
    }
    std::string error;
    if (!name_package(part, final_path, error)) {
      log::warn(APK_LOG, "update: could not name the APK {} ({})", final_path.string(), error);
      return failed(NOT_SAVED);
    }
    log::info(APK_LOG, "update: {} checked ({} bytes)", final_path.string(), release.bytes);
    return apk_state::Ready{final_path};
  }
  const DownloadError& e = result.error();
  if (const auto* local = std::get_if<LocalFile>(&e)) {
    log::warn(APK_LOG, "update: {}", local->text);
    return failed(NOT_SAVED);
  }
  const HttpError& http = std::get<HttpError>(e);
  if (std::holds_alternative<http_error::Cancelled>(http)) return apk_state::Idle{};
  if (const auto* refused = std::get_if<http_error::Other>(&http)) {
    log::warn(APK_LOG, "update: the APK was refused: {}", refused->text);
    remove_package_file(part);
    return failed(NOT_RIGHT);
  }
  log::info(APK_LOG, "update: the APK download stopped: {}", http_error_text(http));
  return failed(STOPPED);
}

bool check_package_file(const fs::path& path, const ApkRelease& release) {
  auto digest = sha256_file(path);
  if (!digest) {
    log::warn(APK_LOG, "update: could not read {} ({})", path.string(), digest.error().message());
    return false;
  }
  if (digest->bytes == release.bytes && digest->sha256 == release.sha256) return true;
  log::warn(APK_LOG, "update: {} does not match: {} bytes, sha256 {}; version.json says {} bytes, {}", path.string(),
            digest->bytes, digest->sha256, release.bytes, release.sha256);
  return false;
}

void remove_package_file(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    log::warn(APK_LOG, "update: could not remove {} ({})", path.string(), ec.message());
}

ApkHandle new_apk_handle(ApkState state) {
  ApkHandle handle{std::nullopt, std::make_shared<ApkShared>(), std::make_shared<std::atomic<bool>>(false)};
  ApkStatus& s = handle.shared->status;
  s.asking = std::holds_alternative<apk_state::Ready>(state);
  s.installer_started = true;
  s.state = std::move(state);
  return handle;
}

std::optional<ApkHandle> sample_apk_handle(const std::optional<std::string>& name, bool force) {
  if (!name) {
    if (!force) return std::nullopt;
    return new_apk_handle(apk_state::Idle{});
  }
  const fs::path package = fs::path("updates") / "Velmora-1.1-abc1234.apk";
  ApkState state = apk_state::Idle{};
  if (*name == "downloading")
    state = apk_state::Downloading{12'345'678, 40'123'456};
  else if (*name == "checking")
    state = apk_state::Checking{};
  else if (*name == "opening")
    state = apk_state::Ready{package};
  else if (*name == "ask")
    state = apk_state::Asking{package};
  else if (*name == "failed-net")
    state = failed(STOPPED);
  else if (*name == "failed-hash")
    state = failed(NOT_RIGHT);
  return new_apk_handle(std::move(state));
}

}  // namespace wq::platform
