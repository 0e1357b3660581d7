#pragma once
// The map bundle carried inside the program, and its unpacking at start.
//
// The bundle is a table of files (path, raw deflate stream, size, FNV-1a hash)
// sorted by path, packed at build time from assets/ and embedded in the
// executable. At every start `unpack_maps` makes sure that the current bundle
// is unpacked under the local data folder, in assets/TAG: a stamp file tells a
// finished unpack, a lock file keeps other processes out while one unpacks,
// and older unpack folders are removed but for the most recently used one.
// An unpack writes into a fresh folder of its own, assets/TAG.part-XXXXXX, and
// renames it into place once whole. Every process that uses an unpack folder
// (or writes one) holds it, a shared lock on its used.txt, for as long as it
// runs: the clean-up of another version deletes only folders that no running
// process holds.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::app {

namespace fs = std::filesystem;

struct MapBundleEntry {
  std::string_view path;            // relative to the assets folder, "/" separated
  std::span<const u8> compressed;   // raw deflate stream
  u64 size = 0;                     // length of the unpacked file
  u64 hash = 0;                     // FNV-1a of the unpacked file
};

using MapBundle = std::span<const MapBundleEntry>;

// The bundle built into this program.
MapBundle embedded_bundle();

// FNV-1a over every entry's path, a zero byte, its size and its hash (both as
// 8 bytes, least significant first), in table order.
u64 bundle_fingerprint(MapBundle bundle);
// Appends the text made safe for a folder name to `out`: ASCII letters, digits,
// "-" and "." stay, every other code point (and every ill-formed UTF-8 part)
// becomes one "_".
void folder_safe_text(std::string_view text, std::string& out);
// The text in UTF-16 code units (a code point past U+FFFF as a surrogate pair;
// an ill-formed UTF-8 part as U+FFFD), ended by one unit 0: the form a wide
// file-system call takes.
std::u16string wide_text(std::string_view text);
// The folder-safe commit id, "-" and the low 32 bits of the fingerprint in
// hexadecimal: "a605901-1f2e3d4c".
std::string bundle_tag(std::string_view commit, MapBundle bundle);
// The text of stamp.txt: the commit id, the fingerprint in 16 hexadecimal
// digits and the number of entries, one a line.
std::string stamp_text(std::string_view commit, MapBundle bundle);

// A process's hold on an unpack folder: a shared lock on the folder's used.txt,
// released when the hold is dropped (or the process ends). Empty when the folder
// could not be held (it is gone, or its used.txt cannot be opened or locked).
class UnpackHold {
 public:
  UnpackHold() = default;
  explicit UnpackHold(int fd) : fd_(fd) {}
  UnpackHold(UnpackHold&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UnpackHold& operator=(UnpackHold&& other) noexcept;
  UnpackHold(const UnpackHold&) = delete;
  UnpackHold& operator=(const UnpackHold&) = delete;
  ~UnpackHold();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Holds `folder`: opens (or creates) its used.txt and takes a shared lock on it,
// waiting while another process deletes the folder; the hold is empty when the
// folder is gone by then. The file's time is left as it was.
UnpackHold hold_unpack_folder(const fs::path& folder);

struct UnpackReport {
  fs::path folder;        // the unpack folder, assets/TAG
  bool unpacked = false;  // false when the folder was found current
  f32 seconds = 0;        // the rest is set only by a fresh unpack
  u64 files = 0;
  u64 bytes = 0;
  UnpackHold hold;        // the folder held for as long as the report is kept
};

// How long a waiting process trusts another's lock file.
struct LockTimings {
  std::chrono::milliseconds stale{15'000};    // a lock untouched this long is left over: deleted
  std::chrono::milliseconds give_up{120'000}; // waiting longer fails
  std::chrono::milliseconds retry{50};
};

// Unpacks the embedded bundle into the first local data folder that takes it,
// on a worker thread, with a splash window when there is no console, the work
// takes longer than 150 ms, the run opens windows and a display is reachable
// (without a display, one log line says so). Logs the outcome; on failure
// records the cause for the run mode (`unpack_failure`) and shows the error
// box; on success records the unpack folder as the unpacked assets root and
// holds it until the process ends (or the next call). Never fails the start. An unpack that runs long says how it goes in the log, a line
// a second after the first second ("preparing the maps: unpacking the maps
// carried in the program, 3 s so far").
void unpack_maps();
// The same with given candidates, commit id and bundle, and the progress lines'
// timings.
void unpack_maps(const std::vector<fs::path>& candidates, std::string_view commit, MapBundle bundle,
                 std::chrono::milliseconds progress_first = std::chrono::milliseconds(1000),
                 std::chrono::milliseconds progress_every = std::chrono::milliseconds(1000));

// Tries `unpack_into` for each candidate in order; the first success is the
// result, else the failures as one text ("D: error; D2: error").
tl::expected<UnpackReport, std::string> unpack_worker(const std::vector<fs::path>& candidates,
                                                      std::string_view commit, MapBundle bundle,
                                                      const LockTimings& timings = {});

// Makes sure `data_folder`/assets/TAG holds the bundle: its stamp is current
// and no file differs from the program's copy (`damaged_files`). A damaged file
// is said once in the log and the bundle is unpacked again; a wait for another
// process's lock is said once. A fresh unpack writes into assets/TAG.part-XXXXXX
// and renames it to TAG once whole (the folder it replaces goes after), so that
// no process sees a part-written TAG, and an unpack that fails part-way leaves
// no partial folder behind. The report holds the folder.
Result<UnpackReport> unpack_into(const fs::path& data_folder, std::string_view commit, MapBundle bundle,
                                 const LockTimings& timings = {});

// True when the folder's stamp.txt is exactly the expected text and every
// bundle file is there as a regular file of its size (contents are not hashed).
bool stamp_is_current(const fs::path& folder, std::string_view commit, MapBundle bundle);

// The paths of the bundle files whose unpacked copy in `folder` is missing, not
// a regular file or not the bundle's bytes (by size and hash), in table order.
// A file is hashed only when it may have changed since it was last found whole:
// the folder's checked.txt keeps the device, inode, size and times of every
// file found whole, written by the unpack and renewed by this check.
std::vector<std::string> damaged_files(const fs::path& folder, MapBundle bundle);

// Deletes the old unpack folders of the assets folder but the most recently
// used one (newest first by last use, then by path), and the unpacks' own
// folders (`is_unpack_part_folder`) of every version; a folder that a process
// holds stays. A folder is renamed to a fresh unpack's name before it is
// deleted, so that no start takes it up half-deleted. Returns the folders
// deleted.
std::vector<fs::path> remove_old_unpacks(const fs::path& assets, std::string_view tag);

// An entry of the assets folder is an old unpack when it is a folder not named
// `tag` that holds a stamp.txt or is named "NAME-" and 8 hexadecimal digits,
// and is not the folder of an unpack (`is_unpack_part_folder`).
bool is_old_unpack_folder(const fs::path& entry, std::string_view tag);
// An entry is the folder that an unpack writes (or wrote) before it is renamed
// into place: a folder named "NAME.part-" and 6 letters or digits.
bool is_unpack_part_folder(const fs::path& entry);
// The time an old unpack folder was last used: the last write of its used.txt,
// else of its stamp.txt, else of the folder itself, else the Unix epoch.
std::chrono::system_clock::time_point last_use_time(const fs::path& folder);
// One other unpack of the bundle: when it was last used, and where it is.
struct BundleCandidate {
  std::chrono::system_clock::time_point last_used;
  fs::path folder;
};
// The old unpacks of the assets folder in the order the system lists them;
// entries that cannot be read are passed over, and a folder that cannot be
// listed has none.
std::vector<BundleCandidate> bundle_folder_candidates(const fs::path& assets, std::string_view current_name);

// The splash window: shown until `finished` is true. Without a window it only waits.
void show_splash_window(const std::atomic<bool>& finished);

// The splash's picture, 460 by 160 pixels, 4 bytes a pixel (red, green, blue,
// alpha), rows from the top.
struct SplashPicture {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;
};
inline constexpr u32 SPLASH_WIDTH = 460;
inline constexpr u32 SPLASH_HEIGHT = 160;
SplashPicture paint_splash();

}  // namespace wq::app
