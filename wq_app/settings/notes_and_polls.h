#pragma once
// Reading and keeping the front end's release-notes and community-poll state:
// the read marker and the presented version in settings.json with the notes'
// cache beside it, the poll's voter id and cache in the roaming folder, and
// the steps of the window's settings saver that write them back.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_base/error.h"
#include "wq_hud/news_record.h"
#include "wq_hud/poll_record.h"

namespace wq::app {

// At window creation: "updates_seen" and "devlog_presented_version" from the
// settings file (at most 65,536 bytes; a key that is not a text reads as ""; a
// file that does not read leaves both as they were), the cache path beside it
// and the cached notes.
void load_release_notes_state(hud::ReleaseNotesState& state, const std::filesystem::path& settings);

// When a marker changed: writes both keys; success clears `dirty`.
Result<void> save_release_notes_state(hud::ReleaseNotesState& state, const std::filesystem::path& settings);

// At window creation, with both an endpoint and a roaming folder: the voter id
// (made once; a failure is logged as "community poll identity unavailable: {}"
// and leaves the polls idle), the cache path and the cached answer.
void load_poll_state(hud::PollState& state, const std::optional<std::string>& endpoint,
                     const std::optional<std::filesystem::path>& roaming);

// The saver's step: writes the poll's cache when its view changed (a failure
// is logged as "could not save community poll: {}" and tried again later).
void save_poll_state(hud::PollState& state);

}  // namespace wq::app
