#pragma once
// The start-up check of the floating-point unit before online play and the
// window: it logs whether subnormal numbers survive (the rules need them) and
// starts a thread that logs a hash of every unpacked map file, so that two
// players' logs can be compared after a desync. Both only log.

#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "wq_base/types.h"

namespace wq::app {

// The line the check logs: "float unit: MXCSR 0x........; subnormal numbers ...".
std::string float_unit_line(u32 mxcsr, bool kept);
// The "map hashes" thread, owned by the run that started it: letting go of it
// asks it to stop at the next file and waits for it, so that it never reads
// what the run's end frees. Empty when no thread could be had.
class MapHashes {
 public:
  MapHashes() = default;
  explicit MapHashes(std::jthread thread) : thread_(std::move(thread)) {}

 private:
  std::jthread thread_;
};

// Logs the float unit's state and starts the "map hashes" thread.
[[nodiscard]] MapHashes check_float_mode();
// The body of the map hashes thread: one line per map folder of `maps`, then the
// totals; once `stop` is asked, no further file is read and nothing more said.
void hash_map_files(const std::filesystem::path& maps, std::stop_token stop = {});
// What the "map hashes" thread runs: `hash_map_files` of the folder, which it
// then lets go of.
void map_hashes_thread_body(std::filesystem::path maps, std::stop_token stop);
// The full paths of the folder's entries, files and folders alike, in the order
// the file system lists them; an unreadable folder gives none.
std::vector<std::filesystem::path> folder_entry_paths(const std::filesystem::path& folder);
// The folder's entries in path order (component by component, byte for byte),
// so that every machine walks the maps alike.
std::vector<std::filesystem::path> list_folder_sorted(const std::filesystem::path& folder);

}  // namespace wq::app
