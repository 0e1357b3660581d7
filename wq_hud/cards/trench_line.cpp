#include "wq_hud/cards/trench_line.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/trench.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

std::vector<std::string_view> trench_directions(const sim::Match& m, u32 tile) {
  const u32 w = m.map->width;
  std::vector<std::string_view> out;
  for (const sim::PostLink& t : m.trenches) {
    if (t.a != tile && t.b != tile) continue;
    const u32 other = t.a == tile ? t.b : t.a;
    if (const auto word = compass_word(tile % w, tile / w, other % w, other / w)) out.push_back(*word);
  }
  return out;
}

std::string trench_link_text(u32 links, std::span<const std::string_view> directions, bool capped, u32 multiplier) {
  std::string text = fmt::format("Linked: +{}", links);
  if (!directions.empty()) text += fmt::format(" ({})", fmt::join(directions, ", "));
  if (capped) text += fmt::format(" \u00b7 held to x{}", multiplier);
  return text;
}

std::string trench_help_text() {
  return fmt::format("A trench digs itself between two posts of yours that carry a path, {} to {} tiles apart with no "
                     "water between them: {} on each post's defence, at most {} links a post, never past x{} (x{} at "
                     "Mark II). Lose a post and its lines are cut that instant.",
                     18, 45, "+1", 2, 9, 10);
}

TrenchMultiplier trench_multiplier(const sim::Match& m, u32 slot, u32 links) {
  const sim::Unit& u = m.units[slot];
  const bool mark_ii = sim::has_research(m, u.owner, sim::TechId::Fortification);
  bool walled = false;
  if (const sim::PickEntry* e = sim::pick_on(m, u.tile)) {
    const sim::PickKind eff = sim::effective_pick(m, u.owner, e->kind);
    walled = eff == sim::PickKind::Bastion || eff == sim::PickKind::Seilbahn;
  }
  const u32 base = walled ? (mark_ii ? 8 : 7) : 5;
  const u32 ceiling = mark_ii ? 10 : 9;
  const u32 value = std::min(base + links, ceiling);
  return {value, base + links > value};
}

void trench_line(ui::Ui& ui, const sim::Match& m, u32 slot) {
  const u32 tile = m.units[slot].tile;
  const u32 links = sim::post_trench_links(m, tile);
  if (links == 0) return;
  const std::vector<std::string_view> dirs = trench_directions(m, tile);
  const TrenchMultiplier mul = trench_multiplier(m, slot, links);
  const ui::Response r = ui::ladder_label(ui, trench_link_text(links, dirs, mul.capped, mul.value), ui::SOFT_OUTLINE);
  ui::hover_text_owned(r, trench_help_text());
}

}  // namespace wq::hud
