#pragma once
// The launcher's install store: `install.json` in the installation root,
// written by the launcher and only read by the game, which needs to know
// whether the launcher installed a build, and which.
//
// One JSON object, every key optional (or an array of up to seven values in
// this order): "format" (a whole number), "current", "previous", "base" and
// "pending_check" (texts or null), "shortcuts" and "registered" (true or
// false). Other keys are ignored; a key given twice, a value of another type or
// anything after the object makes the whole file unreadable.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::platform {

struct InstallState {
  u64 format = 0;                            // not used by the game
  std::optional<std::string> current;        // the launcher's current build ("1.0.14-abc1234")
  std::optional<std::string> previous;       // the build before it
  std::optional<std::string> base;           // the launcher's own text; not checked
  std::optional<std::string> pending_check;  // a build waiting for a check
  bool shortcuts = false;
  bool registered = false;
  friend bool operator==(const InstallState&, const InstallState&) = default;
};

// The state of `install.json` in `root`. Never fails: a missing file is
// "nothing installed" (the default state) without a word; a file that cannot
// be read or does not read as the store gives a warning and "nothing
// installed"; a build name that is no installed build's name is left out with
// a warning, the rest staying in force.
InstallState load_install_state(const std::filesystem::path& root);

}  // namespace wq::platform
