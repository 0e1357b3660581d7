#pragma once
// The release notes: the document `devlogs.json` published beside the version
// file, its reader (the same checks for the download and for the cache), the
// cache writer, the document's address, and the "release-notes" thread that
// fetches it once and hands back one message.
//
// devlogs.json: {"schema": 1, "releases": [{"id", "version", "date"
// (YYYY-MM-DD), "title", "changes": [texts]}, ...]}, 1 to 32 releases; every
// key required, others skipped, a key twice refused; a record may also be an
// array of its values in field order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/channel.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

// One release.
struct Entry {
  std::string id;       // up to 80 characters, unique in the document
  std::string version;  // up to 32 characters, a version; unique by its numbers
  std::string date;     // YYYY-MM-DD
  std::string title;    // up to 100 characters
  std::vector<std::string> changes;  // 1 to 12, each up to 640 characters
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The whole document, its releases newest first once read.
struct Feed {
  u32 schema = 1;
  std::vector<Entry> releases;
  friend bool operator==(const Feed&, const Feed&) = default;
};

inline constexpr u64 RELEASE_NOTES_LIMIT = 65536;

// The document's bytes checked and sorted newest first (a stable sort by
// version), or why not: "release notes are too large", the JSON reader's
// message, "unsupported release notes format", "invalid release version",
// "invalid or duplicate release notes entry". Nothing of a refused document is
// kept.
Result<Feed> read_release_notes(std::string_view bytes);

// Writes the feed as compact JSON (keys in the record's order) through a
// temporary file beside the path (its extension replaced by the process id and
// ".tmp"), then renamed over it; missing folders are made.
Result<void> write_release_notes(const std::filesystem::path& path, const Feed& feed);

// The cached feed, or none (silently) when the file is missing, larger than
// 65,536 bytes, unreadable or refused by the reader.
std::optional<Feed> read_release_notes_cache(const std::filesystem::path& path);

// The document's address: WQ_DEVLOG_URL (`env`, trimmed) when not blank; none
// when `checks_off` and the update address was not given explicitly; else
// beside the update address (cut at "?" or "#", then after its last "/",
// "devlogs.json" appended); none without an update address.
std::optional<std::string> release_notes_address(const std::optional<std::string>& update, bool explicit_address,
                                                 const std::optional<std::string>& env, bool checks_off);

// The one message of a fetch: the checked feed, or an error text.
using NotesMessage = Result<Feed>;

// One fetch: the address within 3 s, the body through the reader, the cache
// written when a path is given (a failure there is only logged).
NotesMessage release_notes_request(std::string_view address, const std::optional<std::filesystem::path>& cache_path);

// Starts the "release-notes" thread with its copies of the address and the
// cache path and gives the receiving end at once; the thread sends exactly one
// message ("could not start release notes request" when it cannot start).
ChannelReceiver<NotesMessage> spawn_release_notes_thread(std::string address,
                                                          std::optional<std::filesystem::path> cache_path);

}  // namespace wq::platform
