#include "wq_view/flagmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_base/panic.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"
#include "wq_view/draw/marks.h"
#include "wq_view/lists.h"

namespace wq::view {
namespace {

constexpr u32 CAPTURE_GLOW_TICKS = 45;
constexpr u32 LIVE_FRONT_LOOK = 600;
constexpr u32 BAND_ROWS = 8;

// ---- what the match keeps for the ground marks

template <class T>
T at_or_zero(const std::vector<T>& v, u32 tile) {
  return tile < v.size() ? v[tile] : T{};
}

// Scorched ground (warhead craters and beam burns) and the rails laid through a
// tile; both lists stay empty until their first mark.
u32 crater_byte(const sim::Match& m, u32 tile) { return at_or_zero(m.scorched, tile); }
u32 rail_byte(const sim::Match& m, u32 tile) { return at_or_zero(m.rail_count, tile); }

// The trenches dug between posts (cables are no trenches): the links through a
// tile, the version of the list of links, and the tiles of every line.
u32 trench_byte(const sim::Match& m, u32 tile) { return at_or_zero(m.trench_tiles, tile); }
u32 trench_version(const sim::Match& m) { return m.links_version; }
std::vector<u32> trench_line_tiles(const sim::Match& m) {
  std::vector<u32> tiles;
  for (const sim::PostLink& t : m.trenches)
    if (!t.cable) tiles.insert(tiles.end(), t.tiles.begin(), t.tiles.end());
  return tiles;
}

bool closed_here(const sim::Match& m, u32 tile) { return m.closed_on != 0 && at_or_zero(m.closed_mask, tile) != 0; }

// The fallout's age on the tile, 0 to 3.
u32 fallout_age(const sim::Match& m, u32 tile) {
  const u32 since = at_or_zero(m.fallout_since, tile);
  const u32 ends = at_or_zero(m.fallout_ends, tile);
  const u32 elapsed = m.tick - since;  // wraps when the tick is earlier
  if (elapsed > 0x3FFFFFFFu) return 3;
  const u64 span = std::max<u32>(ends - since, 1u);
  return static_cast<u32>(std::min<u64>(3, u64{elapsed} * 4 / span));
}

// The leaders list's record keeps the protection's end in its tick, the
// Sister's line in its first flag and the line's end in its second.
u32 protected_until(const sim::LeaderRecord& r) { return r.tick; }
bool sister_line(const sim::LeaderRecord& r) { return r.flag_a; }
bool line_ended(const sim::LeaderRecord& r) { return r.flag_b; }

bool in_play(const sim::Realm& r) { return r.seated && r.alive && !r.withdrawn; }

// ---- blocks

u32 blocks_in_row(u32 width) { return (width + FLAG_BLOCK - 1) / FLAG_BLOCK; }

u64 block_id(const FlagMap& fm, u32 tile) {
  return u64{tile / fm.width} * blocks_in_row(fm.width) + (tile % fm.width) / FLAG_BLOCK;
}

void mark_block_of(DirtyBlocks& set, const FlagMap& fm, u32 tile) { set.mark_tile(tile, fm.width); }

u32 tile_word(const FlagMap& fm, const sim::Match& m, u32 tile) {
  const u16 owner = m.tile_owner[tile];
  u32 w = 0;
  if (at_or_zero(m.fallout, tile) != 0) w |= FLAG_FALLOUT | (fallout_age(m, tile) << 5);
  if (closed_here(m, tile)) w |= FLAG_CLOSED;
  if (fm.selected && owner == *fm.selected) w |= FLAG_SELECTED;
  if (rail_byte(m, tile) != 0) w |= FLAG_RAIL;
  if (owner != 0 && fm.defended[tile] == owner) w |= FLAG_DEFENDED;
  w |= (crater_byte(m, tile) & 1u) << 7;
  if (owner < fm.realm_bits.size()) w |= fm.realm_bits[owner];
  if (trench_byte(m, tile) != 0) w |= FLAG_TRENCH;
  if (fm.hover_front[tile] != 0) w |= FLAG_HOVER_FRONT;
  if (fm.live_front[tile] != 0) w |= FLAG_LIVE_FRONT;
  if (fm.breach[tile] != 0 && fm.breach[tile] == owner) {
    w |= FLAG_BREACH;
    if (!(fm.viewer && *fm.viewer == owner)) w |= FLAG_YOU_CUT;
  }
  u32 capture = fm.capture_ticks[tile];
  if (owner != 0 || capture != 0) {
    for (const auto& [realm, tick] : fm.unlit_captures)
      if (realm == owner && tick == capture) {
        capture = capture >= CAPTURE_GLOW_TICKS ? capture - CAPTURE_GLOW_TICKS : 0;
        break;
      }
    w |= ((capture + 1) & 0xFFFFu) << 16;
  }
  return w;
}

void rebuild_flag_block(FlagMap& fm, const sim::Match& m, u32 row, u32 column) {
  const u32 x0 = column * FLAG_BLOCK;
  const u32 x1 = std::min(x0 + FLAG_BLOCK, fm.width);
  bool fallout = false;
  for (u32 x = x0; x < x1; ++x) {
    const u32 t = row * fm.width + x;
    fm.words[t] = tile_word(fm, m, t);
    fallout = fallout || (fm.words[t] & FLAG_FALLOUT) != 0;
  }
  DirtyBlocks& fb = fm.fallout_blocks;
  u64& word = fb.words[usize{row} * fb.words_per_row + column / 64];
  const u64 bit = u64{1} << (column % 64);
  if (fallout)
    fb.mark(row, column);
  else
    word &= ~bit;
}

// Every tile of the disc round a post, inside the map.
template <class Visit>
void for_disc(const FlagMap& fm, u32 centre, u32 reach, Visit&& visit) {
  const i64 cx = centre % fm.width, cy = centre / fm.width, r = reach;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{fm.height} - 1);
  const i64 x0 = std::max<i64>(cx - r, 0), x1 = std::min<i64>(cx + r, i64{fm.width} - 1);
  for (i64 y = y0; y <= y1; ++y)
    for (i64 x = x0; x <= x1; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) visit(static_cast<u32>(y * fm.width + x));
}

}  // namespace

// ---- DirtyBlocks

DirtyBlocks DirtyBlocks::for_map(u32 width, u32 height) {
  DirtyBlocks d;
  d.rows = height;
  d.blocks_per_row = blocks_in_row(width);
  d.words_per_row = (d.blocks_per_row + 63) / 64;
  d.words.assign(usize{d.rows} * d.words_per_row, 0);
  return d;
}

void DirtyBlocks::mark(u32 row, u32 column) {
  if (row >= rows || column >= blocks_per_row) return;
  words[usize{row} * words_per_row + column / 64] |= u64{1} << (column % 64);
  if (!any) {
    first_row = last_row = row;
    any = true;
  } else {
    first_row = std::min(first_row, row);
    last_row = std::max(last_row, row);
  }
}

bool DirtyBlocks::marked(u32 row, u32 column) const {
  if (row >= rows || column >= blocks_per_row) return false;
  return (words[usize{row} * words_per_row + column / 64] >> (column % 64) & 1u) != 0;
}

void DirtyBlocks::clear() {
  std::fill(words.begin(), words.end(), 0);
  any = false;
}

// ---- the flag map

FlagMap new_flag_map(const sim::Match& m) {
  const sim::TileMap& map = *m.map;
  const usize n = map.tile_count();
  if (m.tile_owner.size() != n || m.tile_owned_at.size() != n)
    panic("the match's tile arrays do not fit its map");
  FlagMap fm;
  fm.width = map.width;
  fm.height = map.height;
  fm.words.assign(n, 0);
  fm.capture_ticks = m.tile_owned_at;
  fm.live_front.assign(n, 0);
  fm.hover_front.assign(n, 0);
  fm.defended.assign(n, 0);
  fm.touched.assign(n, 0);
  fm.breach.assign(n, 0);
  fm.realm_bits.assign(m.players.size(), 0);
  fm.realm_scratch.assign(m.players.size(), 0);
  fm.trench_tiles = trench_line_tiles(m);
  fm.trench_version = trench_version(m);
  fm.unlit_captures = arriving_outsiders(m);  // a neighbour's land is not lit when it arrives
  fm.fallout_blocks = DirtyBlocks::for_map(fm.width, fm.height);
  fm.dirty_flags = DirtyBlocks::for_map(fm.width, fm.height);
  fm.dirty_owners = DirtyBlocks::for_map(fm.width, fm.height);
  fm.rebuild_all = true;
  return fm;
}

void step_flag_map(FlagMap& fm, const sim::Match& m, std::span<const sim::RowSpan> owner_rows,
                   std::span<const sim::RowSpan> feature_rows) {
  update_live_fronts(fm, m);

  const u32 blocks = blocks_in_row(fm.width);
  for (const sim::RowSpan& span : owner_rows) {
    for (u32 row = span.start; row < span.end && row < fm.height; ++row) {
      for (u32 c = 0; c < blocks; ++c) {
        const usize from = usize{row} * fm.width + c * FLAG_BLOCK;
        const usize to = usize{row} * fm.width + std::min(c * FLAG_BLOCK + FLAG_BLOCK, fm.width);
        if (!std::equal(m.tile_owned_at.begin() + from, m.tile_owned_at.begin() + to, fm.capture_ticks.begin() + from)) {
          std::copy(m.tile_owned_at.begin() + from, m.tile_owned_at.begin() + to, fm.capture_ticks.begin() + from);
          fm.dirty_flags.mark(row, c);
          fm.dirty_owners.mark(row, c);
        }
      }
    }
  }
  for (const sim::RowSpan& span : feature_rows)
    for (u32 row = span.start; row < span.end && row < fm.height; ++row)
      for (u32 c = 0; c < blocks; ++c) fm.dirty_flags.mark(row, c);

  if (m.fallout_tiles > 0 && m.tick % 125 == 0 && fm.fallout_blocks.any) {
    const DirtyBlocks& fb = fm.fallout_blocks;
    DirtyBlocks& d = fm.dirty_flags;
    for (u32 row = fb.first_row; row <= fb.last_row && row < fb.rows; ++row) {
      bool bits = false;
      for (u32 k = 0; k < fb.words_per_row; ++k) {
        const u64 w = fb.words[usize{row} * fb.words_per_row + k];
        d.words[usize{row} * d.words_per_row + k] |= w;
        bits = bits || w != 0;
      }
      if (bits) {
        d.first_row = d.any ? std::min(d.first_row, row) : row;
        d.last_row = d.any ? std::max(d.last_row, row) : row;
        d.any = true;
      }
    }
  }

  if (const u32 version = trench_version(m); version != fm.trench_version) {
    fm.trench_version = version;
    ++fm.trench_changes;
    for (u32 t : fm.trench_tiles) mark_block_of(fm.dirty_flags, fm, t);
    fm.trench_tiles = trench_line_tiles(m);
    for (u32 t : fm.trench_tiles) mark_block_of(fm.dirty_flags, fm, t);
  }
}

void flag_map_start_passes(FlagMap& fm, const sim::Match& m) {
  update_live_fronts(fm, m);
  flag_map_upkeep(fm, m);
}

void flag_map_upkeep(FlagMap& fm, const sim::Match& m) {
  update_defended(fm, m);
  update_breaches(fm, m);
  update_realm_bits(fm, m);
}

void refresh_flag_map(FlagMap& fm, const sim::Match& m) {
  fm.trench_tiles = trench_line_tiles(m);
  fm.trench_version = trench_version(m);
  fm.rebuild_all = true;
}

void update_live_fronts(FlagMap& fm, const sim::Match& m) {
  for (u32 t : fm.live_front_tiles) fm.live_front[t] = 0;
  fm.live_front_tiles.clear();
  std::map<u64, u64> hashes;
  const usize n = fm.live_front.size();
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 1.0) continue;
    u32 looked = 0;
    for (u32 t : a.front) {
      if (looked++ >= LIVE_FRONT_LOOK) break;
      if (t >= n || fm.live_front[t] != 0) continue;
      fm.live_front[t] = 1;
      fm.live_front_tiles.push_back(t);
      hashes[block_id(fm, t)] ^= sim::splitmix_finalise(u64{t} + 0x9E3779B97F4A7C15ull);
    }
  }
  const u32 blocks = blocks_in_row(fm.width);
  auto mark_id = [&](u64 id) { fm.dirty_flags.mark(static_cast<u32>(id / blocks), static_cast<u32>(id % blocks)); };
  for (const auto& [id, hash] : hashes) {
    auto old = fm.front_block_hashes.find(id);
    if (old == fm.front_block_hashes.end() || old->second != hash) mark_id(id);
  }
  for (const auto& [id, hash] : fm.front_block_hashes)
    if (!hashes.contains(id)) mark_id(id);
  fm.front_block_hashes = std::move(hashes);
}

void set_hover_front(FlagMap& fm, std::span<const u32> tiles) {
  std::vector<u32> old = std::move(fm.hover_front_tiles);
  std::sort(old.begin(), old.end());
  const usize n = fm.hover_front.size();
  for (u32 t : old) fm.hover_front[t] = 0;
  for (u32 t : tiles)
    if (t < n) fm.hover_front[t] = 1;
  for (u32 t : old)
    if (fm.hover_front[t] == 0) mark_block_of(fm.dirty_flags, fm, t);
  for (u32 t : tiles)
    if (t < n && !std::binary_search(old.begin(), old.end(), t)) mark_block_of(fm.dirty_flags, fm, t);
  fm.hover_front_tiles.clear();
  for (u32 t : tiles)
    if (t < n) fm.hover_front_tiles.push_back(t);
}

void flag_map_mark_tiles(FlagMap& fm, std::span<const u32> tiles) {
  for (u32 t : tiles)
    if (t < fm.words.size()) mark_block_of(fm.dirty_flags, fm, t);
}

void update_defended(FlagMap& fm, const sim::Match& m) {
  std::vector<PostMark> posts;
  const usize n = fm.defended.size();
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::DefensePost || u.tile >= n) continue;
    const auto* s = std::get_if<sim::UnitData::Structure>(&u.data.value);
    if (s == nullptr || s->pending != 0) continue;
    const f64 reach = sim::level_radius(m, u.owner, s->level);
    const i32 r = std::isnan(reach) ? 0 : static_cast<i32>(std::clamp(reach, 0.0, f64{INT32_MAX}));
    posts.push_back({u.tile, u.owner, r});
  }
  post_mark_order(posts);
  if (posts == fm.posts) return;
  ++fm.post_changes;

  // The records in only one of the two sorted lists.
  std::vector<PostMark> changed;
  std::set_symmetric_difference(fm.posts.begin(), fm.posts.end(), posts.begin(), posts.end(), std::back_inserter(changed));
  fm.posts = std::move(posts);

  std::vector<u32> touched;
  for (const PostMark& p : changed) {
    for_disc(fm, p.tile, static_cast<u32>(p.value), [&](u32 t) {
      fm.defended[t] = 0;
      if (fm.touched[t] == 0) {
        fm.touched[t] = 1;
        touched.push_back(t);
      }
    });
    const i64 cx = p.tile % fm.width, cy = p.tile / fm.width, r = p.value;
    const u32 x0 = static_cast<u32>(std::max<i64>(cx - r, 0)), x1 = static_cast<u32>(std::min<i64>(cx + r, fm.width - 1));
    const u32 y0 = static_cast<u32>(std::max<i64>(cy - r, 0)), y1 = static_cast<u32>(std::min<i64>(cy + r, fm.height - 1));
    for (u32 y = y0; y <= y1; ++y)
      for (u32 c = x0 / FLAG_BLOCK; c <= x1 / FLAG_BLOCK; ++c) fm.dirty_flags.mark(y, c);
  }
  for (const PostMark& p : fm.posts) {
    const i64 px = p.tile % fm.width, py = p.tile / fm.width;
    const bool meets = std::any_of(changed.begin(), changed.end(), [&](const PostMark& c) {
      const i64 dx = px - i64{c.tile % fm.width}, dy = py - i64{c.tile / fm.width};
      const i64 sum = i64{p.value} + c.value;
      return sum * sum >= dx * dx + dy * dy;
    });
    if (!meets) continue;
    for_disc(fm, p.tile, static_cast<u32>(p.value), [&](u32 t) {
      if (fm.touched[t] != 0) fm.defended[t] = p.owner;
    });
  }
  for (u32 t : touched) fm.touched[t] = 0;
}

void update_breaches(FlagMap& fm, const sim::Match& m) {
  std::vector<const sim::Breach*> shown;
  std::vector<BreachSummary> summaries;
  if (fm.viewer) {
    // A Breach opens along its line as the Wanderburg's gun sweeps it.
    for (const CommandReveal& r : fortress_command_reveal(m, *fm.viewer)) {
      const sim::Breach& b = *r.command;
      shown.push_back(&b);
      summaries.push_back({.open_until = b.ends,
                           .first_line_tile = b.tiles.empty() ? 0 : b.tiles.front(),
                           .cutting = b.realm,
                           .cut = b.victim,
                           .viewer = *fm.viewer,
                           .shown_steps = r.shown});
    }
  }
  if (summaries == fm.breaches) return;
  fm.breaches = std::move(summaries);
  for (u32 t : fm.breach_tiles) {
    fm.breach[t] = 0;
    mark_block_of(fm.dirty_flags, fm, t);
  }
  fm.breach_tiles.clear();
  const usize n = fm.breach.size();
  for (usize i = 0; i < shown.size(); ++i) {
    for (u32 t : first_seed_tiles(m, shown[i]->tiles, shown[i]->list, fm.breaches[i].shown_steps)) {
      if (t >= n) continue;
      fm.breach[t] = shown[i]->victim;
      fm.breach_tiles.push_back(t);
      mark_block_of(fm.dirty_flags, fm, t);
    }
  }
}

void greyed_realms(const sim::Match& m, u16 first, u16 end, std::vector<u8>& out) {
  for (u32 r = first; r < end; ++r) {
    const sim::LeaderRecord* line = sim::leader_entry_of(m, static_cast<u16>(r));
    const bool grey = line != nullptr && r < m.players.size() && !line_ended(*line) && in_play(m.players[r]) &&
                      m.tick < line->mourning_until;
    out.push_back(grey ? 1 : 0);
  }
}

void update_realm_bits(FlagMap& fm, const sim::Match& m) {
  fm.realm_bits.resize(m.players.size(), 0);
  if (m.leaders.empty() && std::all_of(fm.realm_bits.begin(), fm.realm_bits.end(), [](u32 w) { return w == 0; }))
    return;
  std::vector<u32>& next = fm.realm_scratch;
  next.assign(m.players.size(), 0);
  std::vector<u8>& grey = fm.greyed_scratch;
  grey.clear();
  greyed_realms(m, 0, static_cast<u16>(m.players.size()), grey);
  for (const sim::LeaderRecord& rec : m.leaders) {
    const u16 realm = rec.realm;
    if (realm >= m.players.size()) continue;
    const sim::LeaderRecord* line = sim::leader_entry_of(m, realm);
    if (line == nullptr || line_ended(*line) || !in_play(m.players[realm])) {
      next[realm] = 0;
      continue;
    }
    u32 word = 0;
    if (grey[realm] != 0) {
      word = FLAG_MOURNING;
    } else {
      const u32 since = protected_until(*line) > 600 ? protected_until(*line) - 600 : 0;
      const u32 age = m.tick > since ? m.tick - since : 0;
      if (age < 50 && line->mourning_until == 0 && sister_line(*line) && sim::leader_unit_of(m, realm)) {
        if (age < 20)
          word = FLAG_SISTER;
        else if (age < 30)
          word = FLAG_SISTER_FADING;
      }
    }
    next[realm] = word;
  }
  if (next == fm.realm_bits) return;
  std::swap(fm.realm_bits, next);
  fm.rebuild_all = true;
}

// ---- uploads

std::vector<render::TileRect> dirty_rects(const DirtyBlocks& set, u32 width, u32 height, u32 max_rects) {
  std::vector<render::TileRect> rects;
  if (!set.any) return rects;
  std::vector<u64> ored(set.words_per_row);
  for (u32 h = BAND_ROWS;; h *= 4) {
    rects.clear();
    const u32 first_band = set.first_row / h, last_band = set.last_row / h;
    for (u32 band = first_band; band <= last_band; ++band) {
      std::fill(ored.begin(), ored.end(), 0);
      const u32 from = std::max(band * h, set.first_row);
      const u32 to = std::min({band * h + h - 1, set.last_row, set.rows - 1});
      std::optional<u32> first, last;
      for (u32 row = from; row <= to; ++row) {
        bool bits = false;
        for (u32 k = 0; k < set.words_per_row; ++k) {
          const u64 w = set.words[usize{row} * set.words_per_row + k];
          ored[k] |= w;
          bits = bits || w != 0;
        }
        if (bits) {
          if (!first) first = row;
          last = row;
        }
      }
      if (!first) continue;
      auto on = [&](u32 c) { return c < set.blocks_per_row && (ored[c / 64] >> (c % 64) & 1u) != 0; };
      u32 c = 0;
      while (c < set.blocks_per_row) {
        if (!on(c)) {
          ++c;
          continue;
        }
        const u32 start = c;
        u32 end = c + 1;
        while (end < set.blocks_per_row) {
          if (on(end)) {
            ++end;
          } else if (on(end + 1)) {
            end += 2;
          } else {
            break;
          }
        }
        rects.push_back({start * FLAG_BLOCK, *first, std::min(width, end * FLAG_BLOCK), *last + 1});
        c = end;
      }
    }
    if (rects.size() <= max_rects || h >= height) return rects;
  }
}

FlagUploads take_flag_uploads(FlagMap& fm, const sim::Match& m, u32 max_rects) {
  const u32 blocks = blocks_in_row(fm.width);
  if (fm.rebuild_all) {
    fm.rebuild_all = false;
    fm.dirty_flags.clear();
    fm.dirty_owners.clear();
    fm.capture_ticks = m.tile_owned_at;
    DirtyBlocks& fb = fm.fallout_blocks;
    if (fb.any)
      for (u32 row = fb.first_row; row <= fb.last_row && row < fb.rows; ++row)
        std::fill_n(fb.words.begin() + usize{row} * fb.words_per_row, fb.words_per_row, 0);
    fb.any = false;
    for (u32 row = 0; row < fm.height; ++row)
      for (u32 c = 0; c < blocks; ++c) rebuild_flag_block(fm, m, row, c);
    return flag_upload::Full{};
  }
  if (!fm.dirty_flags.any && !fm.dirty_owners.any) return flag_upload::Nothing{};
  const DirtyBlocks& d = fm.dirty_flags;
  if (d.any) {
    for (u32 row = d.first_row; row <= d.last_row && row < d.rows; ++row)
      for (u32 k = 0; k < d.words_per_row; ++k) {
        u64 w = d.words[usize{row} * d.words_per_row + k];
        while (w != 0) {
          const u32 bit = static_cast<u32>(std::countr_zero(w));
          w &= w - 1;
          const u32 c = k * 64 + bit;
          if (c < blocks) rebuild_flag_block(fm, m, row, c);
        }
      }
  }
  flag_upload::Rects out;
  out.flags = dirty_rects(fm.dirty_flags, fm.width, fm.height, max_rects);
  out.owners = dirty_rects(fm.dirty_owners, fm.width, fm.height, max_rects);
  fm.dirty_flags.clear();
  fm.dirty_owners.clear();
  return out;
}

void flag_map_counts(const FlagMap& fm, std::vector<std::pair<std::string, u64>>& out) {
  out.emplace_back("front blocks", fm.front_block_hashes.size());
  out.emplace_back("front tiles", fm.live_front_tiles.size());
  out.emplace_back("hover tiles", fm.hover_front_tiles.size());
  out.emplace_back("breach tiles", fm.breach_tiles.size());
}

}  // namespace wq::view
