#include "wq_hud/paths/trench_words.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_hud/marks/pick_overlay.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::hud::paths {
namespace {

std::string end_name(const LinkEnd& e) { return e.pick ? std::string(pick_name(*e.pick)) : std::string("post"); }

std::string_view plural_of(sim::PickKind pick) {
  switch (pick) {
    case sim::PickKind::Bastion: return "Bastions";
    case sim::PickKind::Battery: return "Batteries";
    case sim::PickKind::Scorched: return "Scorched Earth posts";
    default: return "posts";
  }
}

LinkEnd end_of(const sim::Match& m, std::optional<u16> local, u16 owner, u32 tile) {
  LinkEnd e;
  e.owner = local && *local == owner ? std::string("your")
                                     : fmt::format("{}'s", owner < m.players.size() ? m.players[owner].name : std::string());
  if (const sim::PickEntry* p = sim::pick_on(m, tile)) e.pick = p->kind;
  return e;
}

}  // namespace

std::string link_caption_text(const LinkEnd& a, const LinkEnd& b) {
  std::string text;
  if (a.owner != b.owner) {
    text = fmt::format("{} {} and {} {}", a.owner, end_name(a), b.owner, end_name(b));
  } else if (!a.pick && !b.pick) {
    text = fmt::format("two of {} {}", a.owner, "posts");
  } else if (!a.pick) {
    text = fmt::format("{} {} and {}", a.owner, "post", end_name(b));
  } else if (!b.pick || *a.pick != *b.pick) {
    text = fmt::format("{} {} and {}", a.owner, end_name(a), end_name(b));
  } else {
    text = fmt::format("two of {} {}", a.owner, plural_of(*a.pick));
  }
  return fmt::format("Trench: links {} ({} each)", text, "+1");
}

std::optional<std::string> link_caption(const sim::Match& m, std::optional<u16> local, u32 tile) {
  if (tile >= m.trench_tiles.size() || m.trench_tiles[tile] == 0) return std::nullopt;
  for (const sim::PostLink& t : m.trenches) {
    if (t.cable || std::ranges::find(t.tiles, tile) == t.tiles.end()) continue;
    return link_caption_text(end_of(m, local, t.owner_a, t.a), end_of(m, local, t.owner_b, t.b));
  }
  return std::nullopt;
}

}  // namespace wq::hud::paths
