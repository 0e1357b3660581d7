#pragma once
// The release notes as the front end keeps them: the fetch in flight, the
// read marker and the celebrated version (both kept in settings.json as
// "updates_seen" and "devlog_presented_version"), the notes, their address and
// cache, and the Updates sheet's state with its confetti clock.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/channel.h"
#include "wq_base/types.h"
#include "wq_platform/update/notes.h"

namespace wq::hud {

struct ReleaseNotesState {
  // The receiving end of the running fetch's channel; none while no fetch runs.
  std::shared_ptr<ChannelReceiver<platform::NotesMessage>> fetch;
  std::string updates_seen;              // the id of the newest release counted as read
  std::string devlog_presented_version;  // the version whose notes last presented themselves
  std::optional<std::vector<platform::Entry>> entries;  // newest first; none until a cache or a fetch gave them
  std::optional<std::string> url;                       // the release notes' address
  std::optional<std::filesystem::path> cache_path;      // devlogs-cache.json
  bool confetti_started = false;
  f64 confetti_start = 0;   // the burst's start on the UI clock
  f64 confetti_offset = 0;  // seconds added to the burst's age at its first frame
  bool sheet_open = false;
  bool dirty = false;          // a marker changed: the settings are to be saved
  bool fetch_failed = false;   // the last fetch ended in an error
  bool auto_present = false;   // the notes may open by themselves and celebrate
  bool celebrate = false;      // a confetti burst is due or running
};
// The release notes as the Updates sheet reads them.
using NewsState = ReleaseNotesState;

}  // namespace wq::hud
