#pragma once
// The update check: whether the update website offers a newer build than this
// one. One check fetches the website's version file `version.json` with the
// fetch client (update/fetch.h), reads it into a `Release` and compares that
// with the running build; the outcome waits in a status shared with the
// interface, which takes a copy every frame and never waits for a check. The
// windowed game checks on a thread named "update-check"; a capture run checks
// on its own thread before it draws.
//
// There is no built-in update website: the version file's address is a
// setting (--update-url, WQ_UPDATE_URL or the settings), and without one no
// check is ever made.
//
// version.json, one JSON object (other keys are ignored):
//   "version"  the newest build's dotted version (required)
//   "build"    its source revision; "number" its build number (0 to 2^32 - 1)
//   "windows", "linux", "android"  per platform: "url" (the installer; else
//              derived beside the version file), "bytes" (> 0) and "sha256"
//              (64 characters 0-9 a-f)

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_platform/platform.h"

namespace wq::platform {

// ---- the version file

// One release offered by the version file.
struct Release {
  std::string version;  // trimmed, shortened (1.1.0 is 1.1)
  std::string build;    // trimmed; may be empty
  u32 number = 0;       // 0 when the file gives none
  std::string link;     // where this platform's installer lies; always set
  std::optional<u64> bytes;
  std::optional<std::string> sha256;  // 64 lower-case hexadecimal characters
  friend bool operator==(const Release&, const Release&) = default;
};

// Which entry of the version file is this program's, and its installer's name.
struct UpdatePlatform {
  std::string key;
  std::string file;
  friend bool operator==(const UpdatePlatform&, const UpdatePlatform&) = default;
};
// The desktop build's entry: ("windows", "Velmora-Windows.exe") for Windows,
// ("linux", "Velmora-Linux") for a build on another system. Every checker
// starts with the entry of the system this program was built for, so that
// Download never offers another system's installer.
UpdatePlatform desktop_platform(bool windows);
#ifdef _WIN32
inline constexpr bool WINDOWS_DESKTOP = true;
#else
inline constexpr bool WINDOWS_DESKTOP = false;
#endif
// The phone build ("android", "Velmora-Android.apk").
UpdatePlatform android_platform();

// Reads a version file's body; `address` is the one the check asked for (not
// where a redirect led), for the download link. Fails with "not JSON ({})",
// "no version" or "\"{}\" is not a version"; a wrong optional value only leaves
// its default.
Result<Release> read_version_file(std::string_view body, std::string_view address, const UpdatePlatform& platform);

// The scheme, "://" and the authority exactly as written; none without "://".
std::optional<std::string> address_origin(std::string_view address);

// ---- the check

// The running build: its version text, its source revision and its build number.
struct OwnBuild {
  std::string version;
  std::string build;
  u32 number = 0;
};
// This build: "1.0.14", "a605901", 252.
OwnBuild own_build();

namespace update_status {
struct NotChecked {
  friend bool operator==(const NotChecked&, const NotChecked&) = default;
};
struct Checking {
  friend bool operator==(const Checking&, const Checking&) = default;
};
struct Newest {
  std::string at;  // the local time of the check, "HH:MM"
  friend bool operator==(const Newest&, const Newest&) = default;
};
struct Newer {
  Release release;
  friend bool operator==(const Newer&, const Newer&) = default;
};
struct Failed {
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace update_status
using UpdateStatus = std::variant<update_status::NotChecked, update_status::Checking, update_status::Newest,
                                  update_status::Newer, update_status::Failed>;

enum class ReleaseOrder : u8 { Newer, Same, Older };
std::string_view release_order_name(ReleaseOrder order);

// The status behind its lock, shared by the checker and a running check thread.
struct UpdateStatusCell;

struct UpdateChecker {
  std::optional<std::string> address;  // none: no check is ever made
  std::shared_ptr<UpdateStatusCell> status;
  UpdatePlatform platform;
};

// The version file's address: the option's text, else the environment's
// value, each trimmed and counting only when not empty; none when neither
// gives one.
std::optional<std::string> update_address(const std::optional<std::string>& option,
                                          const std::optional<std::string>& env);

// A checker of that address (or of none) with status `NotChecked` and the
// desktop platform.
UpdateChecker new_update_checker(std::optional<std::string> address);

// Starts one check on the "update-check" thread and returns at once: nothing
// without an address or while a check runs (the test and the change to
// `Checking` happen under one hold of the lock, so two quick starts start one
// thread). `Failed` when the thread cannot start. Nobody joins the thread.
void start_update_check(UpdateChecker& checker);

// One check on the calling thread, its outcome stored; nothing without an address.
void run_update_check(UpdateChecker& checker);

// One check: `Newest` (with the time), `Newer` (with the release) or `Failed`,
// the fetch and the reading bounded by `limit` together. Logs what the website
// has, or why it could not be checked.
UpdateStatus update_check(std::string_view address, std::chrono::milliseconds limit, const OwnBuild& own,
                          const UpdatePlatform& platform);

// The release against the running build: by version, then by build text, then
// by build number.
ReleaseOrder compare_release(const OwnBuild& own, const Release& release);

// Replaces the shared status.
void store_update_status(UpdateStatusCell& cell, UpdateStatus status);

// A copy of the status, taken under its lock (held only to copy or replace).
UpdateStatus shared_status_snapshot(const UpdateChecker& checker);

// The status as a capture prints it: "NotChecked", "Checking",
// "Newest { at: \"09:05\" }", "Newer(Release { version: \"1.1\", build: ..., number: 0,
// link: ..., bytes: Some(40000000), sha256: None })" or "Failed".
std::string update_status_debug(const UpdateStatus& status);

// Asks the system to open an http or https link in the browser (xdg-open):
// the opener's run when it could be asked (`open_state` tells whether it
// opened), none when not. Any other link is refused (none).
std::optional<ProgramRun> open_in_browser(std::string_view link);

}  // namespace wq::platform
