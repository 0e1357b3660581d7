#pragma once
// The self-update, release notes and community polls as the window
// sees them, until the game fetches anything: each state keeps its address and
// no thread ever starts. (Parts 0.24, 0.34 and 0.42's services.)

#include <optional>
#include <string>

namespace wq::app {

struct UpdateState {
  std::optional<std::string> address;  // the version file; none: no check can run
  std::string platform = "windows";
  std::string installer = "Velmora-Windows.exe";
};
UpdateState new_update_state(std::optional<std::string> address);
// Starts the update check (never, here).
void start_update_check(UpdateState& state);

struct ReleaseNotesState {
  std::optional<std::string> address;
  bool interactive = false;  // the run is not automated
};
// Starts the release-notes fetch when an address is known (never, here).
void start_release_notes_fetch(ReleaseNotesState& state);

struct PollState {
  std::optional<std::string> address;
};
// Loads the voter and the cached poll when the address and the settings file are known.
void load_community_poll(PollState& polls);

}  // namespace wq::app
