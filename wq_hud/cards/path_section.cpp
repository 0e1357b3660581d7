#include "wq_hud/cards/path_section.h"

#include "wq_hud/cards/path_effect_line.h"
#include "wq_hud/cards/path_status.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/art/kind_emblem.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/cards/trench_line.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/airlift.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

using sim::PickKind;
using sim::UnitKind;

constexpr u8 AIM_AIRLIFT = 9;
constexpr u32 AIRLIFT_REACH = 200;

u32 seconds_up(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }


u32 path_ticks_until(u32 at, u32 now) { return at > now ? at - now : 0; }

constexpr std::string_view PATH_BUTTON_HOVER = "One path for every building of this kind, now and later.";
constexpr std::string_view WATCHED_HEADER = "All watched projects";
constexpr f32 WATCHED_LIST_MOST = 96;

// The path state's line for another realm's building: what the live path
// does, or how long it is fitted or cold.
std::string path_summary_line(const PathState& st, const sim::Match& m, u16 owner) {
  const PathState::Entry& e = *st.entry;
  const u8 state = st.ticks_to_live == 0 ? PATH_LIVE : e.captured ? PATH_COLD : PATH_FITTING;
  return path_effect_line(e.pick, st.mark_ii, state, st.ticks_to_live, m, owner);
}

void fixed_path_row(ui::Ui& ui, const sim::Match& m, const sim::Unit& u, const PathState& st, ui::Color32 colour) {
  auto [rect, resp] = ui.allocate_exact_size({20, 20}, ui::Sense::hover());
  path_emblem(ui.painter(), rect, st.entry->pick, colour);
  const ui::Response label = ui::ladder_label(ui, path_summary_line(st, m, u.owner), colour);
  ui::hover_text_owned(label, path_description(static_cast<u8>(st.entry->pick), m, u.owner));
}

void path_status_line(ui::Ui& ui, const PathState& st) {
  if (const std::optional<StatusLine> line = path_status_text(st)) ui::ladder_label(ui, line->text, line->colour);
}

}  // namespace

// ---- texts

std::string_view short_building_name(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return "City";
    case UnitKind::Port: return "Port";
    case UnitKind::DefensePost: return "Defense Post";
    case UnitKind::MissileSilo: return "Silo";
    case UnitKind::SamLauncher: return "SAM";
    case UnitKind::Factory: return "Factory";
    case UnitKind::Airport: return "Airport";
    case UnitKind::Laboratory: return "Lab";
    default: return "building";
  }
}

std::string_view building_word(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return "city";
    case UnitKind::Port: return "port";
    case UnitKind::MissileSilo: return "silo";
    case UnitKind::SamLauncher: return "SAM";
    case UnitKind::Factory: return "factory";
    case UnitKind::Airport: return "airport";
    case UnitKind::Laboratory: return "lab";
    default: return "post";
  }
}

std::string fuse_text(u32 ticks) { return fmt::format("Fuse lit \u00b7 blows in {} s", seconds_up(ticks)); }

std::string fitting_text(PickKind pick, u32 ticks) {
  return fmt::format("{} fitting, {} s \u00b7 a plain {} until then", path_display_name(static_cast<u8>(pick)),
                     seconds_up(ticks), building_word(sim::pick_building(pick)));
}

std::string path_live_text(PickKind pick, bool mark_ii) {
  return fmt::format("{}{} is live", path_display_name(static_cast<u8>(pick)), mark_ii ? " Mark II" : "");
}

std::string captured_path_text(PickKind pick, u32 ticks) {
  return fmt::format("Captured {}: it is yours now. Cold for {} s.", path_display_name(static_cast<u8>(pick)),
                     seconds_up(ticks));
}

std::optional<StatusLine> path_status_text(const PathState& st) {
  if (!st.research_met) return std::nullopt;
  if (st.fuse) return StatusLine{fuse_text(*st.fuse), ui::ALERT_RED};
  if (st.camp_on_trial) return StatusLine{"A camp on trial takes no path", ui::DIM_TEXT};
  if (!st.entry) {
    const std::string_view word = building_word(st.kind);
    return StatusLine{st.under_construction ? fmt::format("Choose now \u00b7 fitted once the {} is up", word)
                                            : fmt::format("No path yet \u00b7 a plain {}", word),
                      ui::DIM_TEXT};
  }
  if (st.ticks_to_live > 0 && st.entry->captured) return std::nullopt;
  if (st.ticks_to_live > 0) return StatusLine{fitting_text(st.entry->pick, st.ticks_to_live), ui::SOFT_OUTLINE};
  return StatusLine{path_live_text(st.entry->pick, st.mark_ii), ui::SOFT_OUTLINE};
}

PathState path_state_of(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  const paths::PathCardFacts facts = paths::path_card_facts(m, u);
  PathState st;
  st.kind = facts.kind;
  st.fuse = facts.fuse;
  if (facts.entry) {
    st.entry = PathState::Entry{facts.entry->kind, facts.entry->changed, facts.entry->active_at};
    st.ticks_to_live = facts.ready_in;
  }
  st.research_met = facts.research_met;
  st.camp_on_trial = facts.trial_camp;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  st.under_construction = s != nullptr && s->level == 0;
  st.mark_ii = facts.mark_two;
  return st;
}

// ---- the section

void path_chooser_section(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, bool own, HudActions& actions) {
  const sim::Match& m = *input.match;
  const sim::Unit& u = m.units[slot];
  const UnitKind k = u.kind;
  const bool phone = hud.layout_class == 2;
  const bool touch = hud.touch_scale.has_value();
  const f32 scale = hud.touch_scale.value_or(1.0f);

  if (sim::kind_picks_in_match(m, k)[0] == sim::NO_BYTE) {
    if (own && phone) {
      heritage_sheet_button(ui, hud, m, slot);
    } else {
      path_chooser_rows(ui, hud, input, slot, own, actions);
    }
    return;
  }
  const PathState st = path_state_of(m, slot);

  if (own) {
    // A pending confirmation made for another building goes with the selection.
    if (hud.shift_preview && hud.shift_preview->unit != sim::unit_id_of(m, slot)) hud.shift_preview.reset();
    if (hud.shift_preview && hud.shift_preview->pick < sim::PICK_KIND_COUNT)
      ui::ladder_label(ui,
                       shift_preview_text(static_cast<PickKind>(hud.shift_preview->pick), hud.shift_preview->tiles.size(),
                                          hud.shift_preview->price),
                       ui::GOLD);
    if (st.entry && st.entry->captured && st.ticks_to_live > 0)
      ui::ladder_label(ui, captured_path_text(st.entry->pick, st.ticks_to_live), ui::DIM_TEXT);
    const u8 fixed = sim::realm_pick_choice(m, u.owner, k);
    if (fixed == sim::NO_BYTE) {
      const ui::Response b = ui::lit_button(ui, {.label = "Choose a path for this building",
                                                 .hotkey = "T",
                                                 .size = ui::button_size::Standard{}});
      ui::hover_text(b, PATH_BUTTON_HOVER);
      // A staged hover shows the button's hover text under it.
      if (hud.card_hover) ui::ladder_label(ui, PATH_BUTTON_HOVER, ui::DIM_TEXT);
      if (b.clicked()) {
        hud.open_sheet = 2;
        actions.push_back(hud_action::ChoosePath{static_cast<u8>(k)});
      }
      if (st.research_met) path_status_line(ui, st);
      building_path_lines(ui, m, slot, st, touch, scale);
    } else {
      icon_note_row(ui, fmt::format("Research choice: {} \u00b7 on every {}", path_display_name(fixed),
                                    short_building_name(k)));
      // A staged hover on the choice shows what the path does.
      if (hud.card_hover) ui::ladder_label(ui, path_description(fixed, m, u.owner), ui::DIM_TEXT);
      path_status_line(ui, st);
      building_path_lines(ui, m, slot, st, touch, scale);
      airlift_drop_button(ui, hud, m, slot, st.ticks_to_live);
    }
    if (phone) {
      heritage_sheet_button(ui, hud, m, slot);
    } else {
      path_chooser_rows(ui, hud, input, slot, true, actions);
    }
    trench_line(ui, m, slot);
    return;
  }

  if (st.fuse) ui::ladder_label(ui, fuse_text(*st.fuse), ui::ALERT_RED);
  if (st.entry) {
    const bool live = st.ticks_to_live == 0;
    const ui::Color32 colour = !live                                  ? ui::DIM_TEXT
                               : st.entry->pick == PickKind::Scorched ? ui::ALERT_RED
                                                                      : ui::SOFT_OUTLINE;
    const f32 height = ui::ui_metrics(ui.ctx()).value_or(ui::UiMetrics::desktop()).interact_height;
    const ui::Rect row{ui.available_rect_before_wrap().min,
                       {ui.available_rect_before_wrap().max.x, ui.available_rect_before_wrap().min.y + height}};
    ui.allocate_ui_at_rect(row, [&](ui::Ui& area) {
      area.horizontal([&](ui::Ui& r) { fixed_path_row(r, m, u, st, colour); });
    });
  }
  if (k == UnitKind::Factory || k == UnitKind::Laboratory) building_path_lines(ui, m, slot, st, touch, scale);
  path_chooser_rows(ui, hud, input, slot, false, actions);
  trench_line(ui, m, slot);
}

std::vector<u32> shift_all_list(const sim::Match& m, u16 realm, PickKind pick, u32 anchor, f32 px, f32 py) {
  const sim::PickDef def = sim::pick_def_in_match(m, pick);
  const u32 width = m.map->width;
  std::vector<std::pair<f32, u32>> others;
  bool anchor_covered = false;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != realm || u.kind != def.building) continue;
    if (sim::check_pick(m, realm, u.tile, pick, def, false)) continue;
    if (u.tile == anchor) {
      anchor_covered = true;
      continue;
    }
    const auto [cx, cy] = tile_centre(width, u.tile);
    const f32 dx = cx - px, dy = cy - py;
    others.emplace_back(dx * dx + dy * dy, u.tile);
  }
  std::ranges::sort(others);
  std::vector<u32> tiles;
  if (anchor_covered) tiles.push_back(anchor);
  for (const auto& [key, tile] : others) tiles.push_back(tile);
  return tiles;
}

std::string shift_preview_text(PickKind pick, usize count, f64 total) {
  return fmt::format("{} on {} {}{} \u00b7 {}", path_display_name(static_cast<u8>(pick)), count,
                     building_word(sim::pick_building(pick)), count == 1 ? "" : "s", game::format_compact_number(total));
}

// ---- the path lines

std::string next_drop_text(u32 ticks) { return fmt::format("next drop {}", game::format_clock(ticks)); }
std::string cracked_text(u32 ticks) { return fmt::format("cracked: mends in {}", game::format_clock(ticks)); }
std::string exchange_text(u32 levels, u32 count) {
  return fmt::format("Exchange +{} gold/s, levels {} of {}", game::format_compact_number(levels * 60.0 * 10.0),
                     std::min<u32>({levels, count, sim::CITY_PATH_LEVEL_CAP}), sim::CITY_PATH_LEVEL_CAP);
}

std::optional<u32> cracked_until(const sim::Match& m, u32 tile) { return sim::blast_ends_at(m, tile); }

bool drop_in_the_air(const sim::Match& m, u16 owner) {
  return std::any_of(m.air->drop_records.begin(), m.air->drop_records.end(),
                     [&](const sim::AirliftFlight& f) { return f.owner == owner; });
}

std::optional<u32> next_drop_tick(const sim::Match& m, u32 tile, u16 owner) {
  std::optional<u32> at;
  if (const auto [reloading, ready] = sim::airport_reload(m, tile); reloading) at = ready;
  if (const auto [waiting, ready] = sim::realm_drop_wait(m, owner); waiting) at = std::max(at.value_or(0), ready);
  return at;
}

void watched_project_rows(ui::Ui& ui, std::span<const WatchedProject> projects, bool touch, f32 scale) {
  const ui::FontId font = ui::body_font(touch ? 13 * scale : 12);
  for (const WatchedProject& p : projects)
    ui::Label(ui::LayoutJob::simple(watched_project_row(p), font, ui::SOFT_OUTLINE, ui.available_width())).ui(ui);
}

void watched_projects_list(ui::Ui& ui, u32 unit_id, std::span<const WatchedProject> projects, bool touch, f32 scale) {
  const ui::Id id = ui::Id::make("watched_projects").with(u64{unit_id});
  const f32 most = touch ? WATCHED_LIST_MOST * scale : WATCHED_LIST_MOST;
  // As tall as the rows measured last frame, up to the most.
  const std::optional<ui::ScrollState> last = ui.ctx().data().get_temp<ui::ScrollState>(id);
  const f32 height = last ? std::min(last->content_height, most) : most;
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  const ui::ScrollState state =
      ui::vertical_scroll_area(ui, ui::Rect{at, {ui.available_rect_before_wrap().max.x, at.y + height}}, id,
                               [&](ui::Ui& inner) { watched_project_rows(inner, projects, touch, scale); });
  if (!last || last->content_height != state.content_height) ui.ctx().request_repaint();
}

bool watched_projects_header(ui::Ui& ui) {
  const ui::Id id = ui::Id::make(WATCHED_HEADER);
  bool open = ui.ctx().data().get_temp<bool>(id).value_or(false);
  bool clicked = false;
  ui.horizontal([&](ui::Ui& row) {
    clicked |= ui::Label(ui::LayoutJob::simple_singleline(open ? "\u25be" : "\u25b8", ui::body_font(13), ui::DIM_TEXT))
                   .sense(ui::Sense::click())
                   .ui(row)
                   .clicked();
    clicked |= ui::Label(ui::LayoutJob::simple_singleline(std::string(WATCHED_HEADER), ui::body_font(13), ui::SOFT_OUTLINE))
                   .sense(ui::Sense::click())
                   .ui(row)
                   .clicked();
  });
  if (clicked) {
    open = !open;
    ui.ctx().data().insert_temp(id, open);
  }
  return open;
}

void building_path_lines(ui::Ui& ui, const sim::Match& m, u32 slot, const PathState& st, bool touch, f32 scale) {
  const sim::Unit& u = m.units[slot];
  for (const std::string& line : path_status_lines(m, slot)) ui::ladder_label(ui, line, ui::SOFT_OUTLINE);
  // A live Observatory's whole list, under a header, when its line cannot show it all.
  if (sim::part3_pick_live(m, u.tile, PickKind::Observatory)) {
    const std::vector<WatchedProject> watched = observatory_projects(m, u.owner);
    if (watch_list_is_long(watched) && watched_projects_header(ui))
      watched_projects_list(ui, sim::unit_id_of(m, slot), watched, touch, scale);
  }
  if (const std::optional<u32> mend = cracked_until(m, u.tile))
    ui::ladder_label(ui, cracked_text(path_ticks_until(*mend, m.tick)), ui::ALERT_RED);
  if (!st.entry) return;
  if (u.kind == UnitKind::Airport && st.entry->pick == PickKind::Airlift && st.ticks_to_live == 0) {
    if (drop_in_the_air(m, u.owner)) {
      ui::ladder_label(ui, "drop in the air", ui::SOFT_OUTLINE);
    } else if (const std::optional<u32> at = next_drop_tick(m, u.tile, u.owner)) {
      ui::ladder_label(ui, next_drop_text(*at - m.tick), ui::SOFT_OUTLINE);
    }
  } else if (u.kind == UnitKind::City && st.entry->pick == PickKind::Garrison) {
    ui::ladder_label(
        ui,
        fmt::format("Garrison levels counting {} of {}",
                    std::min(sim::count_running_picks(m, u.owner, PickKind::Garrison), sim::CITY_PATH_LEVEL_CAP),
                    sim::CITY_PATH_LEVEL_CAP),
        ui::SOFT_OUTLINE);
  } else if (u.kind == UnitKind::City && st.entry->pick == PickKind::Exchange) {
    const u32 count = sim::count_running_picks(m, u.owner, PickKind::Exchange);
    ui::ladder_label(ui, exchange_text(std::min(count, sim::CITY_PATH_LEVEL_CAP), count), ui::SOFT_OUTLINE);
  }
}

// ---- the airlift drop button

void toggle_airlift_aim(Hud& hud, u32 tile) {
  if (hud.aim_mode == AIM_AIRLIFT && hud.chosen_airport == tile) {
    hud.aim_mode = 0;
    hud.chosen_airport.reset();
  } else {
    hud.aim_mode = AIM_AIRLIFT;
    hud.chosen_airport = tile;
  }
  hud.airlift_preview.reset();
}

std::optional<std::string> airlift_button_label(const sim::Match& m, u32 slot, u32 ticks_to_live) {
  const sim::Unit& u = m.units[slot];
  if (u.kind != UnitKind::Airport || !sim::has_research(m, u.owner, sim::TechId::JetAge) || ticks_to_live != 0 ||
      !sim::pick_live_on(m, u.tile, PickKind::Airlift))
    return std::nullopt;
  if (drop_in_the_air(m, u.owner)) return std::string("Airlift \u00b7 drop in the air");
  if (const std::optional<u32> at = next_drop_tick(m, u.tile, u.owner))
    return fmt::format("Airlift \u00b7 {}", next_drop_text(*at - m.tick));
  return std::string("Airlift");
}

void airlift_drop_button(ui::Ui& ui, Hud& hud, const sim::Match& m, u32 slot, u32 ticks_to_live) {
  const std::optional<std::string> label = airlift_button_label(m, slot, ticks_to_live);
  if (!label) return;
  const sim::Unit& u = m.units[slot];
  const bool ready = *label == "Airlift";
  const bool aiming_here = hud.aim_mode == AIM_AIRLIFT && hud.chosen_airport == u.tile;
  const ui::ButtonKind kind = !ready ? ui::ButtonKind::Muted : aiming_here ? ui::ButtonKind::Primary : ui::ButtonKind::Plain;
  const ui::Response r = ui::lit_button(ui, {.label = *label, .size = ui::button_size::Standard{}, .kind = kind});
  ui::hover_text_owned(r, fmt::format("Aim a drop at enemy land within {} tiles of this airport. It takes the attack "
                                      "slider's share.",
                                      AIRLIFT_REACH));
  if (!ready || !r.clicked()) return;
  toggle_airlift_aim(hud, u.tile);
  if (hud.layout_class == 2) hud.phone_selected_unit = sim::unit_id_of(m, slot);
}

// ---- places other screens fill

void path_emblem(ui::Painter& painter, const ui::Rect& rect, sim::PickKind pick, ui::Color32 colour) {
  paint_kind_emblem(painter, rect, pick, colour);
}
// The heritage rows, button and sheet are the heritage folder's (heritage/rows.cpp, heritage/sheet.cpp).

}  // namespace wq::hud
