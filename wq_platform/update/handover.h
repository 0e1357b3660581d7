#pragma once
// The hand-over between the game and the launcher `Velmora.exe` that installs
// it. An installation is a root folder with the launcher, its install store
// `install.json` and a `versions` folder with one folder per installed build,
// each holding a game executable.
//
// At window creation the game finds out whether it runs from such an
// installation (`find_launcher`); "Update now" starts the launcher with the
// release to install and this process's id, and the game closes
// (`hand_over_update`). The launcher starts a new build with VELMORA_WATCH
// naming a file and waits for a note in it that the build started; until the
// note is written, a failure ends the process with exit code 3 and no message
// box (the watch rule, applied by the end-of-run and panic reports), so that
// the launcher can go back to the build before.
//
// Variables: VELMORA_LAUNCHER (the launcher's path, set by the launcher),
// VELMORA_ROOT (the installation root), VELMORA_LAUNCHER_EXTRA (more launcher
// arguments, separated by spaces), VELMORA_WATCH (the watched file).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

struct Launcher {
  std::filesystem::path exe;   // the launcher executable
  std::filesystem::path root;  // the installation root
  friend bool operator==(const Launcher&, const Launcher&) = default;
};

// The launcher of this process's installation, from the environment and the
// executable's own path; logs what it found.
std::optional<Launcher> find_launcher();

// The launcher: VELMORA_LAUNCHER when it names a file (its root VELMORA_ROOT,
// else the launcher's folder); else, when the executable sits in
// ROOT/versions/BUILD/ (`versions` in any letter case) beside ROOT/Velmora.exe
// and ROOT/install.json, and the store names a current build, ROOT's
// launcher. Unset and empty variables count alike.
std::optional<Launcher> locate_launcher(const std::optional<std::filesystem::path>& executable,
                                        const std::optional<std::string>& launcher_variable,
                                        const std::optional<std::string>& root_variable);

// Makes the root folder with its missing parents and gives its path for
// `load_install_state`; the system's sentence when it cannot be made.
Result<std::filesystem::path> open_install_store(const std::filesystem::path& root);

// Starts the launcher to install `version` (its working folder the root,
// VELMORA_WATCH and VELMORA_LAUNCHER_EXTRA left out of its environment,
// standard input connected to nothing) and lets it go; true when it started.
// `base` is the update address when it was given explicitly.
bool hand_over_update(const Launcher& launcher, std::string_view version, const std::optional<std::string>& base);

// "--update --after-pid PID --expect VERSION --root ROOT", then "--base" and
// the address's folder when an address is given, then the words of `extra`.
std::vector<std::string> launcher_arguments(const Launcher& launcher, u32 pid, std::string_view version,
                                            const std::optional<std::string>& base,
                                            const std::optional<std::string>& extra);

// The address cut at its first "?" or "#" and kept up to and including its
// last "/" after "://" (one "/" added when it has none there).
std::string address_folder(std::string_view address);

// Appends the non-empty space-separated words of a text.
void push_words(std::vector<std::string>& list, std::string_view text);

// "VERSION-COMMIT PID\n": what the started note says.
std::string started_note();

// Once per process (after the first presented frame, or when the headless run
// has built its match): ends the watch rule and, when VELMORA_WATCH is set and
// not empty, writes the note into that file, replacing its contents. A write
// that fails is logged as a warning; the game goes on either way.
void tell_launcher_started();

}  // namespace wq::platform
