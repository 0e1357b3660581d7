#include "wq_hud/cards/stronghold_card.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cards/owner_rows.h"
#include "wq_hud/cards/relation_lines.h"
#include "wq_hud/cards/structure_card.h"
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
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr ui::Color32 KEEP_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 KEEP_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 KEEP_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 KEEP_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 KEEP_ORANGE = ui::Color32::from_rgb(255, 179, 71);

// The keeps' rules, as the simulation plays them.
constexpr f64 SIEGE_ODDS = sim::KEEP_SIEGE_ODDS;
constexpr f64 SIEGE_MIN_TILES = sim::GOTTHARD_RING_MIN_TILES;
constexpr u32 GOTTHARD_SIEGE_SECONDS = sim::GOTTHARD_SIEGE_TICKS / sim::TICKS_A_SECOND;
constexpr f64 BUNKER_DEFENCE_CUT = (1 - sim::LEADER_BUNKER_LOSS_SCALE) * 100;
constexpr f64 LEADER_EYE_CUT = (1 - sim::LEADER_EYE_LOSS_SCALE) * 100;
constexpr u8 AIM_BUNKER_CITY = 11;

std::string bomb_hits_hover() {
  return fmt::format("Bomb hits it can take: an atom bomb within {} tiles counts {}, a hydrogen bomb within {} {}, a "
                     "MIRV warhead within {} {}.",
                     sim::KEEP_ATOM_HIT_REACH, sim::KEEP_ATOM_HITS, sim::KEEP_HYDROGEN_HIT_REACH,
                     sim::KEEP_BIG_BOMB_HITS, sim::KEEP_ATOM_HIT_REACH, sim::KEEP_BIG_BOMB_HITS);
}


// Adding +0 shows a keep without besiegers (its sum is −0) at 0.0.
f64 siege_ratio(const sim::StrongholdView& v) { return v.besieging_troops / std::max(v.defenders, 1.0) + 0.0; }

bool bunker_moved_of(const sim::Match& m, u16 realm) {
  const sim::LeaderRecord* e = sim::leader_entry_of(m, realm);
  return e != nullptr && e->flag_c;
}

}  // namespace

const std::string& stronghold_tag_line(u8 form) {
  static const std::string bunker = fmt::format(
      "North Korea's Bunker, raised on its start with its Supreme Leader. Inside it he is safe from the land and from "
      "bombs while it stands, and his eye is on all the realm's land: its defenders anywhere lose {}% fewer. It takes "
      "{} hits: an atom bomb within {} tiles counts {}, a hydrogen bomb within {} {}, a MIRV warhead within {} {}, a "
      "Freedom Delivery {}. Its tile cannot be taken by land; it falls when the realm holds no land within {} tiles of "
      "it. Bombs or bombers that bring it down kill a Leader inside; overrun, it lets him out by a tunnel to a City "
      "far from it. It moves once, to a City, and is never rebuilt.",
      ui::format_trimmed_number(BUNKER_DEFENCE_CUT), sim::KEEP_FALL_HITS, sim::KEEP_ATOM_HIT_REACH, sim::KEEP_ATOM_HITS,
      sim::KEEP_HYDROGEN_HIT_REACH, sim::KEEP_BIG_BOMB_HITS, sim::KEEP_ATOM_HIT_REACH, sim::KEEP_BIG_BOMB_HITS,
      sim::KEEP_AIR_STRIKE_HITS, sim::BUNKER_HOLD_RADIUS);
  static const std::string gotthard = fmt::format(
      "A fortress cut into the hill on the Swiss start. Its machine guns take {}% of every enemy attack on this realm "
      "within {} tiles each second; its artillery takes {}% of the largest every {} s. Its tile cannot be taken by "
      "land. It falls to two atom bombs within {} tiles, a hydrogen bomb within {}, or a siege at {} to 1 for {} s: "
      "enemy attacks in its ring with twice the troops the realm holds there. Below that the siege falls back at half "
      "the pace. It is never rebuilt.",
      ui::format_trimmed_number(sim::GOTTHARD_MACHINE_GUN_SHARE * 100), ui::format_trimmed_number(sim::GOTTHARD_GUN_REACH),
      ui::format_trimmed_number(sim::GOTTHARD_SHELL_SHARE * 100), sim::GOTTHARD_SHELL_TICKS / sim::TICKS_A_SECOND,
      sim::KEEP_ATOM_HIT_REACH, sim::KEEP_HYDROGEN_HIT_REACH, ui::format_trimmed_number(SIEGE_ODDS),
      GOTTHARD_SIEGE_SECONDS);
  return form == 1 ? bunker : gotthard;
}

std::string_view stronghold_title(u8 keep) {
  switch (keep) {
    case 1: return "The Bunker";
    case 2: return "The Pass";
    default: return "The Gotthard";
  }
}

bool stronghold_siege_shown(const sim::StrongholdView& v) {
  return v.siege != 0 || v.besieging_troops > 0 || !v.besiegers.empty();
}

std::vector<ui::StatRow> gotthard_stat_rows(const StrongholdFigures& f) {
  return {{.value = fmt::format("{}", f.charges_left),
           .hover = bomb_hits_hover(),
           .secondary = fmt::format("/{}", sim::KEEP_FALL_HITS),
           .label = "HIT POINTS",
           .colour = f.charges_left < sim::KEEP_FALL_HITS ? KEEP_RED : KEEP_WHITE},
          {.value = fmt::format("{:.0f}", f.reach),
           .hover = "Tiles its guns reach: every enemy attack on this realm whose front comes this near is under fire.",
           .label = "GUNS REACH",
           .colour = KEEP_WHITE}};
}

std::pair<std::string, ui::Color32> gotthard_firing_line(u32 attacks) {
  if (attacks == 0) return {"Guns quiet: no attack in reach", KEEP_DIM};
  if (attacks == 1) return {"Firing on one attack", KEEP_GREEN};
  return {fmt::format("Firing on {} attacks", attacks), KEEP_GREEN};
}

std::pair<std::string, ui::Color32> stronghold_siege_line(const sim::StrongholdView& v) {
  const f64 ratio = siege_ratio(v);
  const u32 left = v.siege_needed > v.siege ? v.siege_needed - v.siege : 0;
  if (v.besieging_troops > 0 && ratio >= SIEGE_ODDS)
    return {fmt::format("Besieged {:.1f} : 1 \u00b7 falls in {}", ratio, game::format_clock(left)), KEEP_RED};
  if (v.siege > 0) return {fmt::format("Siege falling back {:.1f} : 1 \u00b7 {} left at 2 : 1", ratio, game::format_clock(left)), KEEP_ORANGE};
  return {fmt::format("Besiegers at {:.1f} : 1; 2 : 1 lays a siege", ratio), KEEP_DIM};
}

void siege_bar(ui::Painter& painter, ui::Rect rect, const sim::StrongholdView& v) {
  painter.rect_filled(rect, ui::CornerRadius::same(3), ui::DARK_FILL);
  const f32 share = v.siege_needed > 0 ? std::min(1.0f, static_cast<f32>(v.siege) / static_cast<f32>(v.siege_needed)) : 0;
  if (share > 0) {
    ui::Rect fill = rect;
    fill.max.x = rect.min.x + std::max(rect.width() * share, 4.0f);
    painter.rect_filled(fill, ui::CornerRadius::same(3), siege_ratio(v) >= SIEGE_ODDS ? KEEP_RED : KEEP_ORANGE);
  }
  painter.rect_stroke(rect, ui::CornerRadius::same(3), ui::Stroke{1, ui::RIM});
}

std::vector<ui::StatRow> bunker_stat_rows(u32 hits_left, u32 hits_most, bool moved) {
  return {{.value = fmt::format("{}", hits_left),
           .hover = bomb_hits_hover(),
           .secondary = fmt::format("/{}", hits_most),
           .label = "HIT POINTS",
           .colour = hits_left < hits_most ? KEEP_RED : KEEP_WHITE},
          {.value = moved ? "0" : "1",
           .hover = "It can be moved once a match, to one of the realm's Cities.",
           .secondary = "/1",
           .label = "MOVES LEFT",
           .colour = moved ? KEEP_DIM : KEEP_WHITE}};
}

std::string bunker_occupant_line(const sim::Match& m, u16 realm) {
  const std::optional<u32> leader = sim::leader_unit_of(m, realm);
  if (!leader) return "Empty: the realm mourns";
  const auto* l = m.units[*leader].data.get_if<sim::UnitData::Leader>();
  const std::string_view who = l != nullptr && l->sister ? "The Sister" : "The Leader";
  if (l != nullptr && l->inside) return fmt::format("{} is inside: all your defenders lose {}% fewer", who,
                                                  ui::format_trimmed_number(BUNKER_DEFENCE_CUT));
  return fmt::format("{} is out on the land", who);
}

void leader_buttons(ui::Ui& ui, std::optional<u32> leader, bool inside, bool moved, HudActions& actions, u8& aim_mode) {
  ui.horizontal([&](ui::Ui& row) {
    if (leader) {
      const bool clicked =
          inside ? card_order_button(row, "Leader out", ui::ButtonKind::Plain,
                                     fmt::format("Bring him out: your troops within {} tiles of him lose {}% fewer, "
                                                 "attacking too.",
                                                 sim::LEADER_REACH, ui::format_trimmed_number(LEADER_EYE_CUT)))
                 : card_order_button(row, "Leader in", ui::ButtonKind::Plain, bunker_prompt("him", true));
      if (clicked) actions.push_back(hud_action::Order{act::LeaderBunker{.enter = !inside}});
    }
    const std::string hover = moved ? "It has had its one move."
                                    : "Once a match: click one of your Cities, and it is dug again beside it. He walks "
                                      "there after it if he is inside.";
    const ui::ButtonKind kind = aim_mode == AIM_BUNKER_CITY ? ui::ButtonKind::Gold : ui::ButtonKind::Plain;
    if (card_order_button(row, "Move to a City", kind, hover, !moved))
      aim_mode = aim_mode == AIM_BUNKER_CITY ? 0 : AIM_BUNKER_CITY;
  });
}

void bunker_card_body(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, u32 hits_left, u32 hits_most,
                      HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];
  const bool moved = bunker_moved_of(m, u.owner);
  const std::vector<ui::StatRow> rows = bunker_stat_rows(hits_left, hits_most, moved);
  ui::child_ui_scope(ui, rows);
  ui::ladder_label(ui, bunker_occupant_line(m, u.owner), KEEP_GREEN);
  if (in.local_realm && *in.local_realm == u.owner) {
    const std::optional<u32> leader = sim::leader_unit_of(m, u.owner);
    leader_buttons(ui, leader, sim::leader_inside(m, u.owner), moved, actions, hud.aim_mode);
  } else {
    stronghold_owner_heading(ui, m, in.local_realm, u);
    owner_relation_lines(ui, hud, m, in.local_realm, u.owner);
  }
}

void stronghold_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, const StrongholdFigures& f,
                     HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];
  const bool bunker = f.state == 1;

  const ui::HeaderClicks clicks = ui::header_with_chips(ui, stronghold_title(f.state), stronghold_tag_line(f.state),
                                                        std::nullopt, {});
  if (clicks.close) actions.push_back(hud_action::Select{std::nullopt});
  if (clicks.help) {
    hud.open_sheet = 4;
    const sim::CultureCard* culture = sim::culture_by_id(sim::realm_culture(m, u.owner));
    hud.help_target = culture != nullptr ? std::string(culture->name) : std::string();
  }
  if (bunker) {
    bunker_card_body(ui, hud, in, slot, f.charges_left, sim::KEEP_FALL_HITS, actions);
    return;
  }

  const std::vector<ui::StatRow> rows = gotthard_stat_rows(f);
  ui::child_ui_scope(ui, rows);
  const auto [firing, firing_colour] = gotthard_firing_line(f.attacks_near);
  ui::ladder_label(ui, firing, firing_colour);

  if (const std::optional<sim::StrongholdView> view = sim::stronghold_view_at(m, slot);
      view && stronghold_siege_shown(*view)) {
    const auto [text, colour] = siege_status_line(*view);
    const f32 width = std::max(ui.available_width() - 12, 0.0f);
    const auto [bar, bar_response] = ui.allocate_exact_size({width, 8}, ui::Sense::hover());
    siege_bar(ui.painter(), bar, *view);
    ui::hover_text_owned(ui::ladder_label(ui, text, colour),
                         fmt::format("Enemy attacks whose fronts lie in its ring, against the troops the realm holds "
                                     "there (never counted over fewer than {} tiles). At {:.0f} to 1 or more the siege "
                                     "advances; below it, it falls back at half the pace. Held {} s in all, the "
                                     "Gotthard falls.",
                                     ui::format_trimmed_number(SIEGE_MIN_TILES), SIEGE_ODDS, GOTTHARD_SIEGE_SECONDS));
  }

  if (!(in.local_realm && *in.local_realm == u.owner)) {
    stronghold_owner_heading(ui, m, in.local_realm, u);
    owner_relation_lines(ui, hud, m, in.local_realm, u.owner);
  }
}

}  // namespace wq::hud
