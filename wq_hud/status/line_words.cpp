#include "wq_hud/status/line_words.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "wq_hud/feed_record.h"
#include "wq_sim/event.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::hud {

namespace {

constexpr std::string_view COMPASS[8] = {"east", "south-east", "south", "south-west",
                                         "west", "north-west", "north", "north-east"};

namespace ev = sim::events;

constexpr u32 NOTE_RED = feed_rgba(255, 92, 92);
constexpr u32 NOTE_GREEN = feed_rgba(94, 227, 111);
constexpr u32 NOTE_STEEL = feed_rgba(196, 204, 222);

std::pair<f32, f32> post_point(const sim::Match& m, u32 tile) {
  const u32 w = m.map->width;
  return {static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f};
}

// The live unit standing on the tile, if any.
const sim::Unit* post_unit(const sim::Match& m, u32 tile) {
  const u32 slot = tile < m.tile_unit.size() ? m.tile_unit[tile] : 0;
  if (slot == 0 || slot - 1 >= m.units.size() || !m.units[slot - 1].alive) return nullptr;
  return &m.units[slot - 1];
}

bool post_held_by(const sim::Match& m, u32 tile, std::optional<u16> realm) {
  const sim::Unit* u = post_unit(m, tile);
  return realm && u != nullptr && u->owner == *realm;
}

struct CutGroup {
  u32 post = 0;
  u16 realm = 0;
  std::vector<u32> far_ends;
};

// Who cut the line at the post: the new holder of the post, else the first
// blast over it or the first realm that destroyed the post this tick.
std::optional<u16> cut_cause(const sim::Match& m, const CutGroup& g, std::span<const sim::Event> events) {
  if (const sim::Unit* u = post_unit(m, g.post); u != nullptr && u->owner != g.realm) return u->owner;
  for (const sim::Event& e : events) {
    if (const auto* n = e.get_if<ev::NukeExploded>()) {
      if (sim::tile_distance(*m.map, n->tile, g.post) <= static_cast<f64>(n->radius)) return n->owner;
    } else if (const auto* d = e.get_if<ev::UnitDestroyed>()) {
      if (d->kind == sim::UnitKind::DefensePost && d->tile == g.post && d->by != g.realm) return d->by;
    }
  }
  return std::nullopt;
}

// The posts of the line, the cut post first, then depth first along the links.
std::vector<u32> line_posts(const sim::Match& m, const CutGroup& g) {
  std::vector<u32> order;
  std::set<u32> seen;
  std::vector<u32> stack;
  const auto visit = [&](u32 post) {
    if (!seen.insert(post).second) return;
    order.push_back(post);
    stack.push_back(post);
    while (!stack.empty()) {
      const u32 at = stack.back();
      stack.pop_back();
      for (const sim::PostLink& t : m.trenches) {
        const std::optional<u32> next = t.a == at ? std::optional(t.b) : t.b == at ? std::optional(t.a) : std::nullopt;
        if (next && seen.insert(*next).second) {
          order.push_back(*next);
          stack.push_back(*next);
        }
      }
    }
  };
  visit(g.post);
  for (const u32 end : g.far_ends) visit(end);
  return order;
}

}  // namespace

std::optional<std::string_view> compass_word(i64 post_x, i64 post_y, i64 other_x, i64 other_y) {
  const f32 dx = static_cast<f32>(other_x - post_x);
  const f32 dy = static_cast<f32>(other_y - post_y);
  if (std::sqrt(dx * dx + dy * dy) < 0.5f) return std::nullopt;
  return compass_word_at(std::atan2(dy, dx));
}

std::string_view compass_word_at(f32 angle) {
  const f32 sector = std::round(angle / (std::numbers::pi_v<f32> / 4));
  const i32 s = ((static_cast<i32>(sector) % 8) + 8) % 8;
  return COMPASS[s];
}

std::string dug_text(u32 count) {
  return fmt::format("Trench dug \u00B7 {} linked", fmt::format("{} post{}", count, count == 1 ? "" : "s"));
}

std::string cut_text(std::optional<std::string_view> owner, std::optional<std::string_view> word) {
  const std::string who = owner ? fmt::format("{}'s", *owner) : std::string("Your");
  return fmt::format("{} line is cut at the {} post", who, word.value_or("middle"));
}

std::string_view line_position_word(std::span<const std::pair<f32, f32>> line, std::pair<f32, f32> post) {
  if (line.empty()) return "middle";
  f32 cx = 0, cy = 0;
  for (const auto& [x, y] : line) cx += x, cy += y;
  cx /= static_cast<f32>(line.size());
  cy /= static_cast<f32>(line.size());
  f32 far = 0;
  for (const auto& [x, y] : line) far = std::max(far, std::hypot(x - cx, y - cy));
  const f32 dx = post.first - cx, dy = post.second - cy;
  const f32 e = std::hypot(dx, dy);
  if (e < far / 4 || e < 0.5f) return "middle";
  return compass_word_at(std::atan2(dy, dx));
}

void line_notes(const sim::Match& m, std::optional<u16> local, std::span<const sim::Event> events,
                std::vector<LineNote>& out) {
  std::vector<CutGroup> groups;
  for (const sim::Event& e : events) {
    const auto* c = e.get_if<ev::TrenchCut>();
    if (c == nullptr) continue;
    auto g = std::ranges::find(groups, c->at, &CutGroup::post);
    if (g == groups.end()) g = groups.insert(groups.end(), CutGroup{.post = c->at, .realm = c->owner});
    g->far_ends.push_back(c->a == c->at ? c->b : c->a);
  }
  for (const CutGroup& g : groups) {
    const bool ours = (local && g.realm == *local) ||
                      std::ranges::any_of(g.far_ends, [&](u32 end) { return post_held_by(m, end, local); });
    const std::optional<u16> cause = cut_cause(m, g, events);
    if (!ours && !(local && cause == local)) continue;
    std::vector<std::pair<f32, f32>> points;
    for (const u32 post : line_posts(m, g)) points.push_back(post_point(m, post));
    const auto [x, y] = post_point(m, g.post);
    const std::string_view word = line_position_word(points, {x, y});
    const bool own_line = local && g.realm == *local;
    const std::string name = g.realm < m.players.size() ? m.players[g.realm].name : std::string();
    out.push_back({cut_text(own_line ? std::nullopt : std::optional<std::string_view>(name), word), x, y,
                   ours ? NOTE_RED : NOTE_GREEN, LINE_NOTE_CUT});
  }
  std::vector<u32> dug;
  for (const sim::Event& e : events) {
    const auto* d = e.get_if<ev::TrenchDug>();
    if (d == nullptr) continue;
    for (const u32 end : {d->a, d->b})
      if (post_held_by(m, end, local) && std::ranges::find(dug, end) == dug.end()) dug.push_back(end);
  }
  if (dug.empty()) return;
  const auto [x, y] = post_point(m, dug.front());
  out.push_back({dug_text(static_cast<u32>(dug.size())), x, y, NOTE_STEEL, LINE_NOTE_DUG});
}

}  // namespace wq::hud
