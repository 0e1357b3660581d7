#include "wq_hud/cards/building_card.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_queries.h"
#include "wq_hud/cards/launch_buttons.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/cards/relation_lines.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/research/icons.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

using sim::UnitKind;

constexpr std::string_view CAMP_HOVER =
    "Raised free by a Greek landing. It stays as a defence post if you still hold this tile when the time runs out, "
    "and is struck otherwise.";
constexpr std::string_view HUB_HOVER = "Holds the land round it from being cut off. Falls if its tile is taken.";
constexpr std::string_view SAM_NOTE = "Shoots bombs near their launch or their target";

// The icon of a building kind: the research screens' table.
u8 kind_icon(UnitKind kind) { return research::kind_icon_ids(static_cast<u8>(kind)).value_or(ui::NO_ICON); }

u32 card_level(const sim::Unit& u) {
  if (const auto* s = u.data.get_if<sim::UnitData::Structure>()) return s->level;
  if (const auto* f = u.data.get_if<sim::UnitData::Fortress>()) return f->level;
  return 1;
}

// A tick count in seconds: whole, with no decimals, from a float division (the chips' form).
std::string float_seconds(u32 ticks) { return fmt::format("{:.0f}", static_cast<f64>(ticks) / 10.0); }

void city_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  const f64 level = s != nullptr ? static_cast<f64>(s->level) : 1.0;
  const f64 base = sim::realm_culture(m, u.owner) == sim::Culture::Egypt ? 275000.0 : 250000.0;
  const f64 bonus = sim::heritage_strengthens(m, u.owner, UnitKind::City) ? base / 10 : 0.0;
  out.rows.push_back({.value = "+" + game::format_compact_number(level * (base + bonus)),
                      .hover = "Raises how many troops this realm can field.",
                      .label = "POP CAP",
                      .icon = kind_icon(u.kind)});
}

void port_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  out.rows.push_back({.value = fmt::format("{}", card_level(u)),
                      .hover = "Trade ships this port keeps at sea at a time.",
                      .label = "TRADE SHIPS",
                      .icon = kind_icon(u.kind)});
  u32 mending = 0;
  for (const sim::Unit& w : m.units) {
    if (!w.alive || w.kind != UnitKind::Warship || w.owner != u.owner) continue;
    const auto* ship = w.data.get_if<sim::UnitData::Warship>();
    if (ship == nullptr) continue;
    const auto* docked = std::get_if<sim::ShipMend::Docked>(&ship->mend.value);
    if (docked != nullptr && docked->port == u.tile) ++mending;
  }
  if (mending > 0) out.footnote = fmt::format("Mending {} warship{}", mending, mending == 1 ? "" : "s");
}

void post_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  out.rows.push_back({.value = fmt::format("{:.0f}", sim::level_radius(m, u.owner, card_level(u))),
                      .hover = "Tiles around it where attackers are slowed and take losses.",
                      .label = "RANGE",
                      .icon = kind_icon(u.kind)});
  out.rows.push_back({.value = defence_factor_text(m, u.index),
                      .hover = "How much harder land in range is to take.",
                      .label = "DEFENCE"});
}

void silo_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  const u32 level = card_level(u);
  const u32 cap = sim::silo_stock_cap(m, u.tile, std::max<u32>(level, 1));
  const u32 stored = sim::ready_rounds_at(m, u.tile);
  const bool doomsday = m.settings.mode == sim::Mode::Doomsday;
  if (doomsday) {
    const f64 price = sim::nuke_price(m, u.owner, sim::NukeKind::Atom);
    const std::string compact = game::format_compact_number(price);
    ui::Color32 colour = ui::LIGHT_TEXT;
    if (price < sim::nuke_price(m, 0, sim::NukeKind::Atom)) {
      const sim::CultureCard* card = sim::culture_by_id(sim::realm_culture(m, u.owner));
      const ui::Color32 c =
          card != nullptr ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : ui::AMBER;
      colour = ui::lerp_colour(c, ui::Color32::from_rgb(255, 255, 255), 0.32f);
    }
    out.rows.push_back({.value = compact,
                        .hover = fmt::format("An atom bomb costs {} here and needs no warhead. Hydrogen bombs and MIRVs "
                                             "still need theirs.",
                                             compact),
                        .label = "ATOM",
                        .colour = colour,
                        .icon = kind_icon(u.kind)});
  }
  if (!doomsday || stored > 0) {
    out.rows.push_back(
        {.value = fmt::format("{}", stored),
         .hover =
             fmt::format("Warheads stored here, {} of {}: spent on atom bombs, hydrogen bombs and MIRVs.", stored, cap),
         .secondary = fmt::format("/{}", cap),
         .label = "WARHEADS",
         .colour = stored == 0 ? ui::ALERT_RED : ui::LIGHT_TEXT,
         .icon = doomsday ? ui::NO_ICON : kind_icon(u.kind)});
  }
  const u32 launchers = nonzero_or_one(level);
  out.rows.push_back({.value = fmt::format("{}", ready_shots(u, m.tick, 0)),
                      .hover = fmt::format("{} \u00b7 launcher reload {}", shots_ready_line(u, m.tick, 0),
                                           fmt::format("{:.0f} s", 9.0)),
                      .secondary = fmt::format("/{}", launchers),
                      .label = "SHOTS"});
  if (stored == 0 && !doomsday && sim::count_realm_units(m, u.owner, UnitKind::Reactor) == 0)
    out.footnote = "No warheads: build a reactor";
}

void sam_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  const u32 level = card_level(u);
  const u32 capacity = sim::sam_shot_capacity(m, u);
  const u32 base = std::max<u32>(level, 1);
  const u32 extra = capacity > base ? capacity - base : 0;
  const u32 launchers = nonzero_or_one(level) + extra;
  const u32 ready = ready_shots(u, m.tick, extra);
  out.rows.push_back({.value = fmt::format("{}", ready),
                      .hover = shots_ready_line(u, m.tick, extra),
                      .secondary = fmt::format("/{}", launchers),
                      .label = "SHOTS",
                      .colour = ready == 0 ? ui::ALERT_RED : ui::LIGHT_TEXT,
                      .icon = kind_icon(u.kind)});
  out.rows.push_back({.value = fmt::format("{:.0f}", std::floor(sim::sam_reach(m, u))),
                      .hover = "Tiles this SAM reaches to shoot down bombs and planes. A bomb whose blast would reach "
                               "it is shot at wherever it is aimed.",
                      .label = "RANGE"});
  if (const std::optional<u32> secs = next_shot_seconds(u, m.tick, extra))
    out.footnote = fmt::format("next shot in {}s", *secs);
}

void factory_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  out.rows.push_back({.value = fmt::format("{}", sim::factory_bays(m, u.tile)),
                      .hover = "Trains run from each bay to cities, ports and factories in reach, paying gold at every "
                               "stop.",
                      .label = "TRAIN BAYS",
                      .icon = kind_icon(u.kind)});
  out.rows.push_back({.value = fmt::format("{:.0f}", sim::rail_reach(m, u.tile)),
                      .hover = "Tiles a train from this factory can travel.",
                      .label = "REACH"});
}

void reactor_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  const u32 level = u.data.get_if<sim::UnitData::Structure>() != nullptr ? std::max<u32>(card_level(u), 1) : 1;
  out.rows.push_back({.value = fmt::format("{:.0f}%", sim::reactor_progress(m, u.tile) * 100.0),
                      .hover = "How close the next warhead made here is.",
                      .label = "NEXT WARHEAD",
                      .icon = kind_icon(u.kind)});
  out.rows.push_back({.value = fmt::format("{}s", sim::reactor_breed_ticks(m, u.owner, level).ticks / 10),
                      .hover = "Warheads made: the time each takes here at this level, Enrichment and Ready Rounds "
                               "counted.",
                      .label = "CYCLE"});
}

void lab_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  out.rows.push_back({.value = fmt::format("{}", std::min<u32>(sim::count_labs(m, u.owner), 4)),
                      .hover = "Labs working for you, up to the cap: at it research is at full speed and no more can "
                               "be built.",
                      .secondary = "/4",
                      .label = "LABS",
                      .icon = kind_icon(u.kind)});
  const u8 current = u.owner < m.realm_rules.size() ? m.realm_rules[u.owner].current : sim::NO_BYTE;
  if (current == sim::NO_BYTE) {
    out.footnote = "Labs idle";
    out.footnote_colour = ui::ALERT_RED;
    return;
  }
  const auto tech = static_cast<sim::TechId>(current);
  const f64 cost = sim::research_project_info(tech).ticks;
  const f64 progress = m.realm_rules[u.owner].progress;
  const f64 pct = cost == 0 ? 100.0 : std::min(progress / cost * 100.0, 100.0);
  out.footnote = fmt::format("{} \u00b7 {:.0f}%", sim::research_project_name(tech, sim::realm_culture(m, u.owner)), pct);
}

void pad_rows(const sim::Match& m, const sim::Unit& u, BuildingCardModel& out) {
  out.rows.push_back({.value = fmt::format("{}", sim::count_realm_satellites(m, u.owner)),
                      .hover = "Satellites you have in orbit, out of this pad's room.",
                      .secondary = fmt::format("/{}", sim::launch_pad_capacity(m, u.owner)),
                      .label = "CRAFT UP",
                      .icon = kind_icon(u.kind)});
  for (const sim::LaunchEntry& e : m.space->satellite_launches) {
    if (e.owner != u.owner) continue;
    const std::string_view name = e.kind == sim::SatKind::Laser ? "Laser" : "Propaganda";
    out.footnote = fmt::format("{} on the pad \u00b7 {}s", name, float_seconds(e.due > m.tick ? e.due - m.tick : 0));
    break;
  }
}

}  // namespace

std::optional<std::string> building_help_topic(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return "City";
    case UnitKind::Port: return "Port";
    case UnitKind::DefensePost: return "Posts";
    case UnitKind::MissileSilo: return "Bombs";
    case UnitKind::SamLauncher: return "SAMs";
    case UnitKind::Factory: return "Factory";
    case UnitKind::Warship: return "Warship";
    case UnitKind::Reactor: return "Reactor";
    case UnitKind::Laboratory: return "Laboratory";
    case UnitKind::LaunchPad: return "Satellites";
    default: return std::nullopt;
  }
}

std::string defence_factor_text(const sim::Match& match, u32 slot) {
  f64 f = sim::post_defence(match, slot).harder;
  const u16 owner = match.units[slot].owner;
  if (match.settings.cultures && sim::realm_culture(match, owner) == sim::Culture::Poland) f = (f - 1) * 0.5 + 1;
  return "x" + ui::format_trimmed_number(f);
}

BuildingCardModel building_card_model(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  BuildingCardModel out;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  if (s != nullptr && s->pending > 0) {
    const std::string secs = float_seconds(s->ready_at > m.tick ? s->ready_at - m.tick : 0);
    out.chips.push_back({s->pending == 1 ? fmt::format("BUILDING {}s", secs)
                                         : fmt::format("BUILDING {}s \u00b7 {} queued", secs, s->pending),
                         ui::SKY_BLUE, std::nullopt});
  }
  const std::optional<sim::CampTrial> camp = sim::trial_camp_of(m, slot);
  if (camp)
    out.chips.push_back({fmt::format("CAMP {}s", (camp->ends > m.tick ? camp->ends - m.tick : 0) / 10), ui::AMBER,
                         std::string(CAMP_HOVER)});
  const bool hub = sim::is_supply_hub(m, u);
  if (hub) out.chips.push_back({"SUPPLY HUB", ui::AMBER, std::string(HUB_HOVER)});

  out.title = camp ? "Beachhead Camp" : hub ? "Supply Hub" : std::string(sim::unit_kind_name_for(m, u.owner, u.kind));
  out.tag_line = structure_blurb(u.kind, m, u.owner);
  out.level = card_level(u);
  out.help_topic = building_help_topic(u.kind);

  switch (u.kind) {
    case UnitKind::City: city_rows(m, u, out); break;
    case UnitKind::Port: port_rows(m, u, out); break;
    case UnitKind::DefensePost: post_rows(m, u, out); break;
    case UnitKind::MissileSilo: silo_rows(m, u, out); break;
    case UnitKind::SamLauncher: sam_rows(m, u, out); break;
    case UnitKind::Factory: factory_rows(m, u, out); break;
    case UnitKind::Reactor: reactor_rows(m, u, out); break;
    case UnitKind::Laboratory: lab_rows(m, u, out); break;
    case UnitKind::LaunchPad: pad_rows(m, u, out); break;
    default: break;
  }
  return out;
}

void building_card(ui::Ui& ui, const BuildingCardInputs& in) {
  const sim::Match& m = in.match;
  const sim::Unit& u = m.units[in.slot];
  Hud& hud = in.hud;

  // The path sheet stays open only for this building, while its kind is in play.
  const bool in_play = building_kind_in_play(m, u.kind);
  if (hud.heritage_sheet && (!in_play || *hud.heritage_sheet != sim::unit_id_of(m, in.slot))) {
    hud.heritage_sheet.reset();
    hud.armed_pick = 255;
  }
  if (in_play && hud.heritage_sheet && hud.layout_class == 2) {
    heritage_path_sheet(ui, hud, in.input, in.slot, in.actions);
    return;
  }

  const BuildingCardModel model = building_card_model(m, in.slot);
  const ui::HeaderClicks clicks =
      ui::header_with_chips(ui, model.title, model.tag_line, ui::HeaderLevel{model.level, std::nullopt}, model.chips);
  if (clicks.close) in.actions.push_back(hud_action::Select{std::nullopt});
  if (clicks.help) {
    hud.open_sheet = 4;
    hud.help_target = model.help_topic.value_or("");
  }

  if (in_play) path_chooser_section(ui, hud, in.input, in.slot, in.own, in.actions);

  if (!model.rows.empty()) ui::child_ui_scope(ui, model.rows);

  if (u.kind == UnitKind::SamLauncher) {
    const ui::Response r = ui::Label(ui::LayoutJob::simple(std::string(SAM_NOTE), ui::body_font(13), ui::SOFT_OUTLINE,
                                                           ui.available_width()))
                               .ui(ui);
    ui::hover_text_owned(r, fmt::format("A SAM shoots at a bomb only within {} tiles of where it was launched or where "
                                        "it will land, not in the middle of a long flight.",
                                        150));
  }
  if (model.footnote) ui::ladder_label(ui, *model.footnote, model.footnote_colour);

  if (in.own) {
    if (u.kind == UnitKind::LaunchPad) {
      const ui::UiMetrics metrics = ui::ui_metrics(ui.ctx()).value_or(ui::UiMetrics::desktop());
      ui::dim_caption(ui, "Launch", metrics.is_touch, metrics.interact_height / 44);
      satellite_launch_rows(ui, m, u.owner, in.actions);
    }
    ui.horizontal([&](ui::Ui& row) { level_up_row(row, m, in.slot, in.actions, hud, in.demolish_unit); });
  } else {
    relation_word(ui, m, in.input.local_realm, u.owner);
    owner_relation_lines(ui, hud, m, in.input.local_realm, u.owner);
  }
}

// ---- the level-up row

u32 queued_level_wait(UnitKind kind) {
  switch (kind) {
    case UnitKind::Reactor:
    case UnitKind::LaunchPad: return 300;
    case UnitKind::Laboratory: return 200;
    default: return 0;
  }
}

u32 next_level(const sim::Unit& unit) {
  if (const auto* s = unit.data.get_if<sim::UnitData::Structure>()) return s->level + s->pending + 1;
  return 2;
}

std::string level_up_explanation(UnitKind kind) {
  const u32 wait = queued_level_wait(kind);
  if (wait == 0) return "Add a level to this building at once";
  return fmt::format("Queue another level on this tile; it builds after the current one, {:.0f}s",
                     static_cast<f64>(wait) / 10.0);
}

void level_up_row(ui::Ui& ui, const sim::Match& m, u32 slot, HudActions& actions, Hud& hud, u32 demolish_unit) {
  const sim::Unit& u = m.units[slot];
  const sim::Refusal refusal = sim::upgrade_refusal(m, u.owner, u.tile);
  const f64 price = sim::upgrade_price(m, u.owner, slot);
  const std::string text = fmt::format("\u25b2 {} \u00b7 {}", next_level(u), game::format_compact_number(price));
  const ui::Response r = ui::lit_button(ui, {.label = text,
                                             .hotkey = "U",
                                             .size = ui::button_size::MinWidth{0, 28},
                                             .kind = refusal ? ui::ButtonKind::Muted : ui::ButtonKind::Plain});
  ui::hover_text_owned(r, refusal ? std::string(*refusal) : level_up_explanation(u.kind));
  if (r.clicked() && !refusal) actions.push_back(hud_action::Order{sim::actions::Build{u.kind, u.tile}});
  eta_line(ui, m, u.owner, price);
  demolish_confirm(ui, hud, demolish_unit, actions);
}

void demolish_confirm(ui::Ui& ui, Hud& hud, u32 unit, HudActions& actions) {
  // The compact interface gives the three buttons the standard size.
  const ui::ButtonSize size =
      ui::ui_compact_flag() ? ui::ButtonSize{ui::button_size::Standard{}} : ui::ButtonSize{ui::button_size::MinWidth{0, 28}};
  if (hud.demolish_armed == unit) {
    if (ui::lit_button(ui, {.label = "Really demolish", .size = size, .kind = ui::ButtonKind::Danger}).clicked()) {
      actions.push_back(hud_action::Order{sim::actions::Demolish{unit}});
      actions.push_back(hud_action::Select{std::nullopt});
      hud.demolish_armed.reset();
    }
    if (ui::lit_button(ui, {.label = "Keep it", .size = size, .kind = ui::ButtonKind::Plain}).clicked())
      hud.demolish_armed.reset();
    return;
  }
  if (ui::lit_button(ui, {.label = "Demolish", .size = size, .kind = ui::ButtonKind::Danger}).clicked())
    hud.demolish_armed = unit;
}

}  // namespace wq::hud
