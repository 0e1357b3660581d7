#pragma once
// The flag map: the view's copy of the one 32-bit word per tile from which the
// terrain program draws every mark on the ground (fallout, craters, rails,
// trenches, closed and defended ground, live and hovered fronts, open Breaches,
// the selected realm, a Leader's mourning and the Sister's flash, and the light on
// ground that has just changed hands). It follows the match tick by tick,
// rebuilds only the 32-tile blocks that changed and hands the view the
// rectangles to upload, or asks for one whole upload.
//
// Word layout (what the terrain program reads):
//   bit 0 fallout, 1 closed, 2 selected realm, 3 rail, 4 defended by the owner,
//   bits 5-6 fallout age (0..3), 7 crater, 8 the Sister's flash, 9 its fading,
//   10 trench, 11 hover front, 12 live front, 13 open Breach, 14 "you cut",
//   15 the realm mourns its Leader, bits 16-31 the capture stamp
//   ((capture tick + 1) mod 65536, 0 for never).

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/upload.h"
#include "wq_sim/game/space_record.h"
#include "wq_view/lists.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

inline constexpr u32 FLAG_FALLOUT = 1u << 0;
inline constexpr u32 FLAG_CLOSED = 1u << 1;
inline constexpr u32 FLAG_SELECTED = 1u << 2;
inline constexpr u32 FLAG_RAIL = 1u << 3;
inline constexpr u32 FLAG_DEFENDED = 1u << 4;
inline constexpr u32 FLAG_CRATER = 1u << 7;
inline constexpr u32 FLAG_SISTER = 1u << 8;
inline constexpr u32 FLAG_SISTER_FADING = 1u << 9;
inline constexpr u32 FLAG_TRENCH = 1u << 10;
inline constexpr u32 FLAG_HOVER_FRONT = 1u << 11;
inline constexpr u32 FLAG_LIVE_FRONT = 1u << 12;
inline constexpr u32 FLAG_BREACH = 1u << 13;
inline constexpr u32 FLAG_YOU_CUT = 1u << 14;
inline constexpr u32 FLAG_MOURNING = 1u << 15;

// Tiles in a block: a block is a run of 32 tiles of one row.
inline constexpr u32 FLAG_BLOCK = 32;

// One bit per block, with the range of rows that got a mark.
struct DirtyBlocks {
  u32 rows = 0;
  u32 blocks_per_row = 0;
  u32 words_per_row = 0;
  std::vector<u64> words;
  u32 first_row = 0;
  u32 last_row = 0;
  bool any = false;

  static DirtyBlocks for_map(u32 width, u32 height);
  // Outside the map nothing happens.
  void mark(u32 row, u32 column);
  void mark_tile(u32 tile, u32 width) { mark(tile / width, (tile % width) / FLAG_BLOCK); }
  bool marked(u32 row, u32 column) const;
  void clear();
};

// A Defense Post as the defended ground is painted from it.

// A shown Breach, as compared between steps.
struct BreachSummary {
  u32 open_until = 0;
  u32 first_line_tile = 0;
  u16 cutting = 0;
  u16 cut = 0;
  u16 viewer = 0;
  u64 shown_steps = 0;
  friend bool operator==(const BreachSummary&, const BreachSummary&) = default;
};

struct FlagMap {
  u32 width = 0;
  u32 height = 0;
  std::vector<u32> words;
  std::vector<u32> capture_ticks;  // the copy of the match's capture ticks
  std::vector<u8> live_front;
  std::vector<u32> live_front_tiles;
  std::vector<u8> hover_front;
  std::vector<u32> hover_front_tiles;
  std::vector<u16> defended;
  std::vector<PostMark> posts;  // in the posts' order
  u32 post_changes = 0;
  std::vector<u8> touched;  // clear between updates
  std::vector<u16> breach;
  std::vector<u32> breach_tiles;
  std::vector<BreachSummary> breaches;
  std::vector<u32> realm_bits;
  std::vector<u32> realm_scratch;
  std::vector<u8> greyed_scratch;
  std::vector<u32> trench_tiles;
  u32 trench_version = 0;
  u32 trench_changes = 0;
  std::vector<std::pair<u16, u32>> unlit_captures;  // (realm, tick)
  std::map<u64, u64> front_block_hashes;            // block id → hash of its live-front tiles
  std::optional<u16> selected;
  std::optional<u16> viewer;
  DirtyBlocks fallout_blocks;
  DirtyBlocks dirty_flags;
  DirtyBlocks dirty_owners;
  bool rebuild_all = true;
};

// What an update sends to the GPU.
namespace flag_upload {
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
struct Full {
  friend bool operator==(const Full&, const Full&) = default;
};
struct Rects {
  std::vector<render::TileRect> owners;
  std::vector<render::TileRect> flags;
};
}  // namespace flag_upload
using FlagUploads = std::variant<flag_upload::Nothing, flag_upload::Full, flag_upload::Rects>;

// The flag map of a match: every array sized from the map, the capture ticks
// and trench tiles copied, the unlit captures of a Neighbours match, the whole
// map to be rebuilt. A match whose tile arrays do not fit its map stops the
// program.
FlagMap new_flag_map(const sim::Match& match);

// A tick's changes: the live fronts, the blocks whose capture ticks changed in
// the owner row spans, every block of the map-feature row spans, fallout ageing
// every 125 ticks, and the trench lines when their version moved.
void step_flag_map(FlagMap& fm, const sim::Match& match, std::span<const sim::RowSpan> owner_rows,
                   std::span<const sim::RowSpan> feature_rows);
// Instead of a step, when the caller asks for everything afresh: the trench
// tiles taken again and the whole map rebuilt (the row spans are drained by the
// caller and dropped).
void refresh_flag_map(FlagMap& fm, const sim::Match& match);

void update_live_fronts(FlagMap& fm, const sim::Match& match);
void update_defended(FlagMap& fm, const sim::Match& match);
void update_breaches(FlagMap& fm, const sim::Match& match);
void update_realm_bits(FlagMap& fm, const sim::Match& match);
// The passes a new view runs once: the live fronts, the defended land, the
// breaches and the realms' bits.
void flag_map_start_passes(FlagMap& fm, const sim::Match& match);
// The passes of every digested tick: the defended land, the breaches and the
// realms' bits.
void flag_map_upkeep(FlagMap& fm, const sim::Match& match);
// One byte per realm id from `first` up to (not including) `end`, appended to
// `out`: 1 for a realm the map draws in grey (its leader is mourning: a realm in
// play with a leader entry whose line goes on and whose mourning has not ended
// by this tick), 0 otherwise.
void greyed_realms(const sim::Match& match, u16 first, u16 end, std::vector<u8>& out);
// Replaces the hover front: the tiles that the pointer's next click would press.
void set_hover_front(FlagMap& fm, std::span<const u32> tiles);
// Marks the blocks of the listed tiles for the next upload; a tile past the
// map is left out.
void flag_map_mark_tiles(FlagMap& fm, std::span<const u32> tiles);

// The blocks that changed, rebuilt, as at most `max_rects` rectangles of each
// kind (bands of rows grow until they fit), or one whole upload.
FlagUploads take_flag_uploads(FlagMap& fm, const sim::Match& match, u32 max_rects);

// The rectangles of a set of blocks, in bands of 8 rows (× 4 until there are at
// most `max_rects` or a band covers the map); a single clear block between two
// marked ones is bridged.
std::vector<render::TileRect> dirty_rects(const DirtyBlocks& set, u32 width, u32 height, u32 max_rects);

// "front blocks", "front tiles", "hover tiles", "breach tiles".
void flag_map_counts(const FlagMap& fm, std::vector<std::pair<std::string, u64>>& out);

}  // namespace wq::view
