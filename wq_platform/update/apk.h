#pragma once
// The phone's own update: on a phone there is no launcher, so the game
// downloads the new package itself on a thread named "apk-update", checks its
// size and SHA-256 against the version file and asks the system installer to
// install it. The interface reads a copy of the shared state every frame and
// offers "Update now" or "Cancel".
//
// The download folder holds the package under its name ("Velmora-1.1-abc1234.apk")
// and, while it downloads, the same name with ".part": a broken download keeps
// the part for a resume; a refused answer or a wrong digest deletes it.
//
// The system installer is the phone platform's; this build has none, so
// `start_installer` logs that and fails, and only tests and the capture run's
// sample states make handles here.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "wq_base/types.h"
#include "wq_platform/update/check.h"

namespace wq::platform {

namespace apk_state {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Downloading {
  u64 done = 0;
  u64 total = 0;
  friend bool operator==(const Downloading&, const Downloading&) = default;
};
struct Checking {
  friend bool operator==(const Checking&, const Checking&) = default;
};
struct Ready {
  std::filesystem::path package;
  friend bool operator==(const Ready&, const Ready&) = default;
};
struct Asking {
  std::filesystem::path package;
  friend bool operator==(const Asking&, const Asking&) = default;
};
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace apk_state
using ApkState = std::variant<apk_state::Idle, apk_state::Downloading, apk_state::Checking, apk_state::Ready,
                              apk_state::Asking, apk_state::Failed>;

// The variant's name and its data: Downloading { done: 1, total: 2 }, Ready("p").
std::string apk_state_debug(const ApkState& state);

// What the interface and the job share, behind one lock.
struct ApkStatus {
  ApkState state;
  bool busy = false;               // a job runs
  bool installer_started = false;  // the installer was asked for the current Ready file
  bool asking = false;             // the system shows its install prompt now
};
struct ApkShared;

// What the update section holds as `phone`.
struct ApkHandle {
  std::optional<std::filesystem::path> folder;  // none: nothing is downloaded or installed
  std::shared_ptr<ApkShared> shared;
  std::shared_ptr<std::atomic<bool>> cancel;
};

// What a download needs of a release.
struct ApkRelease {
  std::string link;
  std::string sha256;
  std::string file_name;  // "Velmora-{version}-{build}.apk"
  u64 bytes = 0;
  friend bool operator==(const ApkRelease&, const ApkRelease&) = default;
};

enum class InstallerResult : u8 {
  Open,  // the installer started and asks the player
  Ask,   // the system wants the install-from-this-source permission first
  Fail,  // the installer could not be started
};
std::string_view installer_result_name(InstallerResult result);

// The system installer, given a package file. This build's logs "update: no
// installer off Android ({})" and answers Fail; a test puts its own in (an
// empty function puts this build's back).
using SystemInstaller = std::function<InstallerResult(const std::filesystem::path& package)>;
void set_system_installer(SystemInstaller installer);

// The release as a package download: none unless it has a byte count and a
// lower-case SHA-256, its version parses, its build has 1 to 40 letters,
// digits and "-", and its link is http or https.
std::optional<ApkRelease> apk_release(const std::optional<Release>& snapshot);

// The phone's "Update now": the installer again for a Ready or Asking file,
// else a download.
void start_phone_update(ApkHandle& handle, const std::optional<Release>& snapshot);

// Starts the download job unless one runs; false when nothing started (no
// folder, no package release, a job running).
bool start_package_download(ApkHandle& handle, const std::optional<Release>& snapshot);

// The phone's "Cancel": stops a running download, which then ends Idle.
void cancel_phone_download(ApkHandle& handle);

// Every frame: a finished download is offered to the installer once, when `ask`.
void ask_installer_when_ready(ApkHandle& handle, bool ask);

// The window is in front again: the system's prompt was answered or put away.
void note_window_front(ApkHandle& handle);

// Copies taken under the lock.
ApkState read_apk_state(const ApkHandle& handle);
ApkStatus read_apk_status(const ApkHandle& handle);
void set_apk_state(ApkShared& shared, ApkState state);

// Asks the system installer for the package (nothing without a folder).
void start_installer(const std::optional<std::filesystem::path>& folder, ApkShared& shared,
                     const std::filesystem::path& package);

// The job: the package into `folder`, resumed, checked and named; its outcome.
ApkState download_package(ApkShared& shared, const std::filesystem::path& folder, const ApkRelease& release,
                          const std::atomic<bool>& cancel);

// Whether the file has the release's size and SHA-256 (a warning says why not).
bool check_package_file(const std::filesystem::path& path, const ApkRelease& release);

// Removes a package file; a failure other than its absence is a warning.
void remove_package_file(const std::filesystem::path& path);

// A handle in `state` without a folder: no job, the installer counted as
// asked, `asking` exactly when Ready.
ApkHandle new_apk_handle(ApkState state);

// The capture run's sample states: "downloading", "checking", "opening",
// "ask", "failed-net", "failed-hash", another name Idle; Idle without a name
// when forced; no handle otherwise.
std::optional<ApkHandle> sample_apk_handle(const std::optional<std::string>& name, bool force);

}  // namespace wq::platform
