#pragma once
// The program's place on this machine: its data folders, the process-wide
// start-up state (console, log file, update watch), the panic report and the
// error box.
//
// Folders: the local data folder holds what can be rebuilt (the unpacked maps,
// the logs); the roaming data folder holds the player's own files. On Linux the
// local folder is "Velmora" under $XDG_DATA_HOME (or ~/.local/share), then under
// $TMPDIR (or /tmp); the roaming folder is "Velmora" under $XDG_CONFIG_HOME (or
// ~/.config). WQ_DATA_DIR, when set, replaces the local candidates.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

namespace fs = std::filesystem;

// The folder name of the product under every data folder.
inline constexpr std::string_view PRODUCT_FOLDER = "Velmora";
// Folders of the program's former name, display form first: the player's files
// are carried over from them once.
inline constexpr std::string_view LEGACY_FOLDERS[2] = {"Ostrel", "ostrel"};

// ---- data folders ----

// The local data folder candidates, in the order to try them; never empty.
// Nothing is created here.
std::vector<fs::path> data_dir();

// The roaming data folder, or none when the system names no place for it. The
// first call in a process carries the player's files over from the legacy
// folders (once, whatever its outcome). The folder is not created here.
std::optional<fs::path> roaming_dir();

// The `music` folder of the roaming data folder (not created here).
std::optional<fs::path> music_folder();

// The folder the map bundle was unpacked into (the one that holds `maps`), or
// none when the unpack gave no folder.
std::optional<fs::path> unpacked_assets_root();
// Set by the map unpack at start-up, before the run mode's threads exist.
void set_unpacked_assets_root(std::optional<fs::path> folder);
// Why the map unpack failed at start-up, for the run mode that then finds no
// maps ("D: error" for each data folder candidate); none after a success.
std::optional<std::string> unpack_failure();
void set_unpack_failure(std::optional<std::string> failure);

// Copies the files of the legacy folders `l1` then `l2` into the new roaming
// folder `n` when `n` does not exist yet; returns the number of files copied.
u64 carry_over_settings(const fs::path& l1, const fs::path& l2, const fs::path& n);

// Copies the tree `source` into `target`, never overwriting a file that is
// already there; returns the number of files copied.
u64 copy_tree_missing(const fs::path& source, const fs::path& target);

// ---- state files ----

// The text of a state file; none when it is not a regular file of at most
// `limit` bytes or cannot be read.
std::optional<std::string> read_state_file(const fs::path& path, u64 limit);

// Why a state file that is there cannot be read ("Permission denied": a file
// of mode 000, or one that another user owns); none when there is no file or
// it can be opened for reading. Anything but a regular file is the business of
// its reader.
std::optional<std::string> state_file_unreadable(const fs::path& path);

// Says once in a process, under the log target `target`, that the state file
// at `path` is there but cannot be read: "{path} could not be read ({why}); it
// is left as it is". Nothing for a missing file or one that can be read.
// The cause when the file could not be read.
std::optional<std::string> note_unreadable_state_file(const fs::path& path, std::string_view target);

// What stands at a state file's path when it is nothing this game writes or
// reads: "is a named pipe, not a file" (a device, a socket likewise), "is a
// folder, not a file", or "is a link (to T)" for a link to anything but a
// regular file; none for a regular file, a link to one, or nothing there.
std::optional<std::string> state_file_not_a_file(const fs::path& path);

// The one rule for a player's state file that is there but is not one this
// game can use (its text damaged, its values ones the game cannot use, or
// `state_file_not_a_file`): it is said once, under `target`, and kept. A
// folder stays where it is ("{path} is a folder, not a file: it is left as it
// is and nothing is saved there"); anything else is moved as it is to
// `backup_path` (a pipe is never opened, a link keeps its target) and the
// next save makes a new file: "{path} {why}: it is kept as {bad} and {then}",
// or "...: it could not be kept as {bad} ({error}) and {then}". `then` says
// what the reader starts from instead.
void keep_damaged_state_file(const fs::path& path, std::string_view why, std::string_view target,
                             std::string_view then);

// The same rule for a file whose reader has its own sentence for it (a text
// that is no JSON: "{path} is not a form this game wrote; ..."): the file is
// moved as it is to `backup_path` and "{said}; it is kept as {bad}" is logged
// under `target`; when it cannot be moved it stays to be read again, and
// "{said}; it could not be kept as {bad} ({error})" is said once.
void keep_unread_state_file(const fs::path& path, std::string_view said, std::string_view target);

// Writes a state file whole: the missing parent folders are made, the text goes
// to the path with ".tmp" added to its name, is flushed to the disk, and that
// file then replaces the old one. The error of the step that failed; the old
// file stays as it was unless the last step happened. A file that is there but
// cannot be read is never written over ("{path} could not be read ({why}): it
// is not written over"), nor is a pipe, a device, a socket or a folder in its
// place ("{path} is a named pipe, not a file: it is not written over"; no
// temporary file is made beside a folder), nor is a
// temporary file opened through a link left in
// its place. A link to a regular file is written through: the file it names is
// replaced beside itself and the link stays. The writers of one folder's state
// files, in this process and in others, take their turns on a lock of the
// folder, so that two games on one config folder both save.
Result<void> write_state_file(const fs::path& path, std::string_view text);

// The file a state file's path names: the path itself, or for a link the
// regular file it leads to (its canonical path); none for a link to anything
// else or to nothing.
std::optional<fs::path> state_file_target(const fs::path& path);

// Where a damaged state file is kept: the first of "NAME.bad", "NAME.bad.1" …
// "NAME.bad.4" that is not taken (a link counts as taken), else "NAME.bad.4",
// so that the first damage is never replaced by a later one.
inline constexpr u32 BACKUPS_KEPT = 5;
fs::path backup_path(const fs::path& path);

// ---- other programs ----

// How a program is started besides its arguments.
struct ProgramStart {
  std::optional<fs::path> folder;   // its working folder; this process's when none
  std::vector<std::string> unset;   // variables left out of the environment it inherits
  bool no_input = false;            // standard input connected to nothing
};

// A started program as the thread that reaps it sees it: running, then ended.
class ProgramRun {
 public:
  // None while it runs; then its exit status (-1 when a signal ended it).
  std::optional<int> ended() const;
  // The reaper's end of it: stores the status once the program has ended.
  void end(int status) const;
  static ProgramRun running();

 private:
  explicit ProgramRun(std::shared_ptr<std::atomic<int>> state) : state_(std::move(state)) {}
  std::shared_ptr<std::atomic<int>> state_;
};

// Starts `program` (looked up on PATH when it names no folder) with `args` as
// its arguments, no shell between them, and does not wait for it: a thread of
// its own reaps it when it ends, and the run it returns says how it ended.
// Standard output and error are inherited. The system's sentence when it
// cannot start.
Result<ProgramRun> start_program(const std::string& program, const std::vector<std::string>& args,
                                 const ProgramStart& how = {});

// What became of an open asked of the system (a link in the browser, a folder
// in the file browser): asked while its opener runs, opened once it ended with
// 0, not opened when it could not start or ended otherwise. Only an opened one
// is confirmed.
enum class OpenState : u8 { Asked, Opened, NotOpened };
OpenState open_state(const std::optional<ProgramRun>& opener);

// The program that opens a folder in the system's file browser.
inline constexpr std::string_view FILE_BROWSER = "xdg-open";

// ---- process-wide start-up state ----

// Gives each of the standard descriptors 0, 1 and 2 that the run was started
// without (`velmora 1>&-`) the null device, opened for reading only, before the
// program opens any file of its own: the log or a report can then never land
// on descriptor 1 or 2, and what is written to a standard stream that was
// closed fails as a write into a closed pipe does. Called first in `main`.
void hold_closed_standard_descriptors();

// True when neither standard output nor standard error is a terminal.
bool detect_no_console();
// The no-console flag, written once at start before any other thread exists.
bool no_console();
void set_no_console(bool value);

// The windowless flag, written once at start from the command line: true for
// the runs that open no window (help, version, the headless runs, the sound
// board, the relay probe). They never start the video system.
bool windowless_run();
void set_windowless_run(bool value);
// Whether a window system can be reached: always on Windows; on Linux when
// DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is set.
bool display_reachable();
// The splash and the error box may open: the run opens windows and a display
// is reachable.
bool may_open_windows();

// The path of the open log file, when one could be written.
std::optional<fs::path> log_path();
void set_log_path(fs::path path);

// Set once, after the first presented frame, by the update hand-over; until
// then a failure with VELMORA_WATCH set ends the process with exit code 3.
bool watch_answered();
// Sets the flag; gives whether it was already set.
bool mark_watch_answered();
// True when the watch rule applies now: the flag is not set and VELMORA_WATCH
// is set to a non-empty value.
bool watch_rule_applies();

// "The log is PATH: send it to whoever gave you the game." or
// "No log file could be written."
std::string log_sentence();

// ---- panic report and error box ----

// Runs on the thread that panicked, after the report on standard error and the
// log line: applies the watch rule (exit code 3), and without a console shows
// the error box that says where the log is.
void panic_report(const std::string& description);
// Installs `panic_report` as the process's panic hook.
void install_panic_report();

// A modal message box with the caption "Velmora", the error icon and one OK
// button; returns when the player closes it (at once when no box can be shown,
// and without trying when `may_open_windows` says no or the box is turned off).
void show_error_box(std::string_view text);

// Runs that nobody watches (tests, scripts) turn the box off by setting this
// variable to any value: an error then ends the run at once, with its text on
// standard error and in the log as always. A player never meets it.
inline constexpr const char* NO_ERROR_BOX_VARIABLE = "VELMORA_NO_ERROR_BOX";
bool error_box_turned_off();

// Tests replace the system box with their own receiver; an empty function puts
// the system box back.
using ErrorBoxSink = std::function<void(std::string_view text)>;
void set_error_box_sink(ErrorBoxSink sink);

}  // namespace wq::platform
