#include "wq_hud/cards/leader_card.h"

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_helpers.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_hud/cards/owner_rows.h"
#include "wq_hud/cards/relation_lines.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/prompt_texts.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

// The leader's rules, as the simulation plays them.
constexpr f64 LEADER_AURA_TILES = sim::LEADER_REACH;
constexpr f64 LEADER_AURA_CUT = (1 - sim::LEADER_EYE_LOSS_SCALE) * 100;
constexpr f64 LEADER_BUNKER_DEFENCE_CUT = (1 - sim::LEADER_BUNKER_LOSS_SCALE) * 100;
constexpr u32 LEADER_SAFE_MINUTES = sim::LEADER_SAFE_TICKS / sim::TICKS_A_SECOND / 60;
constexpr u32 LEADER_ESCAPE_TILES = static_cast<u32>(sim::ESCAPE_RADIUS);
constexpr u32 LEADER_MOURNING_SECONDS = sim::LEADER_MOURNING_TICKS / sim::TICKS_A_SECOND;
constexpr f64 LEADER_MOURNING_DEFENCE = sim::LEADER_PROTECTED_LOSS_SCALE;
constexpr u32 LEADER_SISTER_SAFE_SECONDS = sim::SISTER_SAFE_TICKS / sim::TICKS_A_SECOND;
constexpr f64 LEADER_FRONT_RADIUS = sim::LEADER_REACH;
constexpr u32 LEADER_BUNKER_HITS = sim::KEEP_FALL_HITS;
// The fronts he is warned of, the farthest first.
constexpr f64 LEADER_WARNED_FAR = sim::LEADER_WARNING_TILES[0];
constexpr f64 LEADER_WARNED_NEAR = sim::LEADER_WARNING_TILES[2];

constexpr ui::Color32 LEADER_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 LEADER_ORANGE = ui::Color32::from_rgb(255, 179, 71);

std::string_view pronoun_of(bool sister) { return sister ? "her" : "him"; }


}  // namespace

LeaderCardFacts leader_card_facts(const sim::Match& m, std::optional<u16> viewer, u32 slot) {
  if (slot >= m.units.size()) panic("the leader card names a unit outside the match");
  const sim::Unit& u = m.units[slot];
  const auto* l = u.data.get_if<sim::UnitData::Leader>();
  if (l == nullptr) panic("the leader card names a unit that is no leader");
  LeaderCardFacts f;
  f.sister = l->sister;
  f.in_bunker = l->inside;
  f.walking = !l->path.empty();
  f.own = viewer && *viewer == u.owner;
  if (const sim::LeaderRecord* e = sim::leader_entry_of(m, u.owner); e != nullptr && e->tick > m.tick)
    f.safe_ticks = e->tick - m.tick;
  if (const auto threat = sim::leader_threat_of(m, u.owner, u.tile, LEADER_FRONT_RADIUS)) f.enemy_front = threat->first;
  if (const std::optional<u32> keep = sim::stronghold_of(m, u.owner)) {
    const auto* s = m.units[*keep].data.get_if<sim::UnitData::Stronghold>();
    if (s != nullptr && s->keep == sim::KeepKind::Bunker) {
      f.bunker = sim::unit_id_of(m, *keep);
      f.hits_left = s->hits <= LEADER_BUNKER_HITS ? LEADER_BUNKER_HITS - s->hits : 0;
    }
  }
  return f;
}

const std::string& leader_tag_line() {
  static const std::string text = fmt::format(
      "North Korea's Supreme Leader walks your own land. Out of his bunker, your troops fighting within {} tiles of "
      "him lose {}% fewer, attacking and defending; in it, your defenders anywhere lose {}% fewer. He cannot die in "
      "the first {} minutes. After them, when an enemy takes his tile he steps to your nearest land within {} tiles; "
      "with none there, he is lost. He dies if the inner ring of an atom bomb or a MIRV warhead, or any hydrogen bomb, "
      "reaches him out of the bunker, or if bombs or bombers bring his bunker down on him; an overrun bunker lets him "
      "out by a tunnel. Then the realm mourns for {} s: no new attacks, defence x{}, no growth. His Sister takes over "
      "at your largest City with the same rules and {} s in which she cannot die. If she dies, your realm collapses.",
      std::round(LEADER_AURA_TILES), std::round(LEADER_AURA_CUT), std::round(LEADER_BUNKER_DEFENCE_CUT), LEADER_SAFE_MINUTES, LEADER_ESCAPE_TILES,
      LEADER_MOURNING_SECONDS, LEADER_MOURNING_DEFENCE, LEADER_SISTER_SAFE_SECONDS);
  return text;
}

std::vector<ui::StatRow> leader_stat_rows(const LeaderCardFacts& f) {
  std::vector<ui::StatRow> rows;
  rows.push_back({.value = f.safe_ticks > 0 ? game::format_clock(f.safe_ticks) : "\u2014",
                  .hover = f.sister ? "She cannot die in her first minute." : "He cannot die in the first five minutes.",
                  .label = "SAFE FOR",
                  .colour = f.safe_ticks > 0 ? ui::GOLD : ui::DIM_TEXT});
  ui::Color32 front_colour = LEADER_WHITE;
  if (f.enemy_front) front_colour = *f.enemy_front <= LEADER_WARNED_NEAR ? ui::ALERT_RED
                   : *f.enemy_front <= LEADER_WARNED_FAR ? LEADER_ORANGE
                                                         : LEADER_WHITE;
  rows.push_back({.value = f.enemy_front ? fmt::format("{:.0f}", *f.enemy_front) : "\u2014",
                  .hover = fmt::format("How near the front of an enemy attack on this realm is to him. Everyone is "
                                       "told at {}, {} and {} tiles.",
                                       sim::LEADER_WARNING_TILES[0], sim::LEADER_WARNING_TILES[1],
                                       sim::LEADER_WARNING_TILES[2]),
                  .label = "ENEMY TILES",
                  .colour = front_colour});
  rows.push_back({.value = fmt::format("{}", f.hits_left),
                  .hover = fmt::format("Bomb hits it can take: an atom bomb within {} tiles counts {}, a hydrogen bomb "
                                       "within {} {}, a MIRV warhead within {} {}.",
                                       sim::KEEP_ATOM_HIT_REACH, sim::KEEP_ATOM_HITS, sim::KEEP_HYDROGEN_HIT_REACH,
                                       sim::KEEP_BIG_BOMB_HITS, sim::KEEP_ATOM_HIT_REACH, sim::KEEP_BIG_BOMB_HITS),
                  .secondary = fmt::format("/{}", LEADER_BUNKER_HITS),
                  .label = "BUNKER",
                  .colour = f.bunker && f.hits_left > 1 ? LEADER_WHITE : ui::ALERT_RED});
  return rows;
}

std::string leader_aura_line(const LeaderCardFacts& f) {
  if (f.in_bunker) return fmt::format("In the bunker: all your defenders lose {:.0f}% fewer", LEADER_BUNKER_DEFENCE_CUT);
  if (f.walking)
    return fmt::format("Walking. Troops within {:.0f} tiles of {} lose {:.0f}% fewer", LEADER_AURA_TILES, pronoun_of(f.sister),
                       LEADER_AURA_CUT);
  return fmt::format("Troops within {:.0f} tiles of {} lose {:.0f}% fewer", LEADER_AURA_TILES, pronoun_of(f.sister), LEADER_AURA_CUT);
}

bool bunker_row(ui::Ui& ui, bool in_bunker, bool sister, std::optional<u32> bunker, HudActions& actions) {
  const std::string_view who = pronoun_of(sister);
  bool opened = false;
  ui.horizontal([&](ui::Ui& row) {
    // Dim without a bunker to go to, but still clickable: the match refuses the order itself.
    const bool dim = !bunker && !in_bunker;
    const ui::Response move = ui::lit_button(
        row, {.label = in_bunker ? "Out of the bunker" : "Into the bunker",
              .size = ui::button_size::Standard{},
              .kind = dim ? ui::ButtonKind::Muted : ui::ButtonKind::Plain});
    ui::hover_text_owned(move, in_bunker ? fmt::format("Bring {} out: your troops within {:.0f} tiles of {} lose {:.0f}% "
                                                       "fewer, attacking too.",
                                                       who, LEADER_AURA_TILES, who, LEADER_AURA_CUT)
                                         : bunker_prompt(who, true));
    if (move.clicked()) actions.push_back(hud_action::Order{act::LeaderBunker{.enter = !in_bunker}});
    if (bunker && card_order_button(row, "Bunker", ui::ButtonKind::Plain, "Open the bunker's card.", true)) {
      actions.push_back(hud_action::Select{*bunker});
      opened = true;
    }
  });
  return opened;
}

void leader_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const LeaderCardFacts f = leader_card_facts(m, in.local_realm, slot);
  const sim::Unit& u = m.units[slot];

  const ui::HeaderClicks clicks = ui::header_with_chips(ui, f.sister ? "The Sister" : "The Supreme Leader",
                                                        leader_tag_line(), std::nullopt, {});
  if (clicks.close) actions.push_back(hud_action::Select{std::nullopt});
  if (clicks.help) {
    hud.open_sheet = 4;
    const sim::CultureCard* culture = sim::culture_by_id(sim::realm_culture(m, u.owner));
    hud.help_target = culture != nullptr ? std::string(culture->name) : std::string();
  }

  const std::vector<ui::StatRow> rows = leader_stat_rows(f);
  ui::child_ui_scope(ui, rows);
  ui::ladder_label(ui, leader_aura_line(f), ui::OK_GREEN);

  if (f.own) {
    // Esc on the bunker's card comes back to this one.
    if (bunker_row(ui, f.in_bunker, f.sister, f.bunker, actions)) hud.back_return = Hud::BackReturn{Hud::BACK_TO_UNIT, slot};
    ui::touch_hint_text(ui, f.sister ? "Click your land to walk her there." : "Click your land to walk him there.");
  } else {
    unit_owner_heading(ui, m, in.local_realm, u);
    owner_relation_lines(ui, hud, m, in.local_realm, u.owner);
  }
}

}  // namespace wq::hud
