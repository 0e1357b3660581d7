#pragma once
// The release notes and community polls as the window sees them, until the
// game fetches them: each state keeps its address and no thread ever starts.
// (The update check itself is wq_platform/update/check.h, held by the HUD's
// update section.)

#include <optional>
#include <string>

namespace wq::app {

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
