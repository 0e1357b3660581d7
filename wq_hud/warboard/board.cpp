#include "wq_hud/warboard/board.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/prompts/air_balance_bar.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_hud/warboard/counter.h"
#include "wq_hud/warboard/fight_weapons.h"
#include "wq_hud/warboard/fit.h"
#include "wq_hud/warboard/rows.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/rules.h"
#include "wq_sim/war/attack.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace c = board_colour;
namespace act = sim::actions;

namespace {

constexpr f32 BOARD_WIDTH = 316;
constexpr f32 BOARD_GAP = 7;
constexpr f32 HEADER_LINE = 18;
constexpr f32 FLOOR = 48;
constexpr std::string_view NO_BORDER = "No shared border to answer across.";


std::vector<const sim::AttackState*> collect_realm_attacks(const sim::Match& m, u16 realm, bool by_attacker) {
  std::vector<const sim::AttackState*> out;
  out.reserve(4);
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && (by_attacker ? a.attacker : a.target) == realm) out.push_back(&a);
  std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->troops > b->troops; });
  return out;
}

std::vector<u32> collect_realm_units(const sim::Match& m, u16 realm, sim::UnitKind kind) {
  std::vector<u32> out;
  out.reserve(4);
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    // A unit of the kind always carries its kind's state; one that does not is left out.
    const bool state = kind == sim::UnitKind::Transport ? u.data.get_if<sim::UnitData::Transport>() != nullptr
                                                        : u.data.get_if<sim::UnitData::Warship>() != nullptr;
    if (u.alive && u.owner == realm && u.kind == kind && state) out.push_back(slot);
  }
  return out;
}

ui::Response text(ui::Ui& ui, std::string s, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple_singleline(std::move(s), font, colour)).ui(ui);
}

// A ui whose items sit `x` apart in rows and `y` apart in columns.
void set_spacing(ui::Ui& ui, f32 x, f32 y) {
  ui::Style style = ui.style();
  style.spacing.item_spacing = {x, y};
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

// What the rows share in one frame.
struct Board {
  ui::Context& ctx;
  Hud& hud;
  const HudInput& in;
  const sim::Match& match;
  u16 realm;
  HudActions& actions;
  const WarBoardLists& lists;
  f32 v = 24;  // the button height
  bool touch = false;
  bool call_off_all = false;
  bool header_overflow = false;
  usize hidden = 0;
  usize budget = 0;
  bool first = true;
  std::vector<f32> drawn;  // each drawn row's height, in row order
  f32 time() const { return in.anim_time; }
};

// The rows' heights as they were drawn last frame, kept under the board's id.
struct DrawnRowHeights {
  std::vector<f32> heights;
};
const ui::Id DRAWN_ROWS_ID = ui::Id::make("war_board_drawn_rows");

// A guide anchor of the touch layouts: the lesson steps point at the board's
// controls by their kind and key.
void anchor(Board& b, u8 kind, ui::Rect rect, u16 key16 = 0, u32 key32 = 0) {
  if (b.touch) b.hud.element_list.push_back({kind, 0, key16, key32, rect});
}

// Any other row button, numbered by its place in the list, when it lies wholly
// inside the part of the board that shows.
void row_button_anchor(const ui::Ui& ui, Board& b, ui::Rect rect) {
  if (!b.touch) return;
  const ui::Rect visible = ui.clip_rect().expand(0.5f);
  if (!visible.contains(rect.min) || !visible.contains(rect.max)) return;
  const auto n = static_cast<u16>(std::min<usize>(b.hud.element_list.size(), 65535));
  b.hud.element_list.push_back({ANCHOR_ROW_BUTTON, 0, n, 0, rect});
}

ui::Response board_button(ui::Ui& ui, const Board& b, std::string label, std::string_view hotkey,
                          ui::ButtonKind kind = ui::ButtonKind::Plain) {
  ui::ButtonSpec spec{.scale = b.touch ? b.hud.touch_scale : std::nullopt,
                      .label = std::move(label),
                      .hotkey = b.touch ? std::string() : std::string(hotkey),
                      .size = ui::button_size::Compact{b.v},
                      .kind = kind};
  return ui::lit_button(ui, spec);
}

// A button that cannot act now: the dim look, no click.
ui::Response dim_button(ui::Ui& ui, const Board& b, std::string label, std::string_view hotkey) {
  return ui.add_enabled_ui(false, [&](ui::Ui& inner) { return board_button(inner, b, std::move(label), hotkey, ui::ButtonKind::Muted); })
      .inner;
}

void board_go_button(ui::Ui& ui, Board& b, std::optional<std::pair<f32, f32>> point) {
  if (!point) {
    row_button_anchor(ui, b, dim_button(ui, b, "Go", "").rect());
    return;
  }
  const ui::Response r = board_button(ui, b, "Go", "");
  row_button_anchor(ui, b, r.rect());
  if (r.clicked()) b.actions.push_back(hud_action::LookAt{point->first, point->second});
}

// ---- the header and the footer

void more_rows_button(ui::Ui& ui, Board& b) {
  const ui::Response r = board_button(ui, b, fmt::format("+{} more", b.hidden), "");
  ui::hover_text(r, "Show every row");
  anchor(b, ANCHOR_MORE_ROWS, r.rect());
  if (r.clicked()) b.hud.show_every_row = true;
}

void war_board_header_controls(ui::Ui& ui, Board& b) {
  if (b.call_off_all) {
    const ui::Response r = board_button(ui, b, "Call off all", "");
    ui::hover_text(r, "Bring every push home, as each row's Call off does");
    anchor(b, ANCHOR_CALL_OFF_ALL, r.rect());
    if (r.clicked())
      for (const sim::AttackState* a : b.lists.mine)
        if (!a->retreating) b.actions.push_back(hud_action::Order{act::Retreat{a->id}});
  }
  if (b.hud.layout_class == 2) return;
  std::optional<std::pair<std::string, std::string_view>> control;
  if (b.hud.show_every_row) control = {{"fewer", "Show only the rows that fit"}};
  else if (b.header_overflow && b.hidden > 0) control = {{fmt::format("+{} more", b.hidden), "Show every row"}};
  if (!control) return;
  ui::Response r;
  if (b.touch) {
    r = board_button(ui, b, control->first, "");
    anchor(b, ANCHOR_MORE_ROWS, r.rect());
  } else {
    r = ui::Label(ui::LayoutJob::simple_singleline(control->first, ui::body_font(11), c::WHITE)).sense(ui::Sense::click()).ui(ui);
  }
  ui::hover_text(r, control->second);
  if (r.clicked()) b.hud.show_every_row = !b.hud.show_every_row;
}

void war_board(ui::Ui& ui, Board& b) {
  if (b.hud.layout_class != 2) ui::dim_caption(ui, "War board", b.touch, b.hud.touch_scale.value_or(1));
  const auto [on_you, yours] = war_board_counts(b.lists);
  const usize n = b.lists.threats.size() + b.lists.on_me.size();
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 0, 0);
    text(row, on_you, ui::body_font(11), n > 0 ? BOARD_ALARM : ui::DIM_TEXT);
    text(row, yours, ui::body_font(11), ui::DIM_TEXT);
    if (const u32 lost = b.hud.feed_state.warships_lost; lost != 0) {
      row.add_space(8);
      text(row, fmt::format("ships lost {}", lost), ui::body_font(11), ui::DIM_TEXT);
    }
    row.add_space(8);
    war_board_header_controls(row, b);
  });
}

// ---- one row

void separator(ui::Ui& ui, Board& b) {
  if (b.first) {
    ui.add_space(BOARD_GAP);
  } else {
    const auto [rect, resp] = ui.allocate_exact_size({ui.available_width(), BOARD_GAP}, ui::Sense::hover());
    const f32 y = std::round(rect.center().y) + 0.5f;
    ui.painter().line_segment({rect.min.x, y}, {rect.max.x, y}, {1.0f, c::SEPARATOR});
  }
  b.first = false;
}

// The shared row drawer: marker, figure, name and chips, the detail line and the note.
void war_row(ui::Ui& ui, const Board& b, const WarRow& row) {
  ui.horizontal([&](ui::Ui& line) {
    set_spacing(line, 6, 0);
    const auto [mark, resp] = line.allocate_exact_size({4, 20}, ui::Sense::hover());
    line.painter().rect_filled(mark, ui::CornerRadius::same(2), row.marker);
    text(line, row.figure, ui::display_font(16), row.figure_colour);
    text(line, row.name, ui::body_font(b.touch ? 15 : 13), row.name_colour);
    for (const RowChip& chip : row.chips)
      text(line, chip.text, chip.display ? ui::display_font(11) : ui::body_font(11), chip.colour);
  });
  ui::Label(ui::LayoutJob::simple(row.detail, ui::body_font(b.touch ? 15 : 13), ui::LIGHT_TEXT, ui.available_width())).ui(ui);
  if (row.note)
    ui::Label(ui::LayoutJob::simple(*row.note, ui::body_font(11), ui::DIM_TEXT, ui.available_width())).ui(ui);
}

void threat_go_button(ui::Ui& row, Board& b, const ThreatRow& t) { board_go_button(row, b, std::pair<f32, f32>{t.x, t.y}); }

void threat_row(ui::Ui& ui, Board& b, const ThreatRow& t) {
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 5, 0);
    const f32 button = b.touch ? 44 * b.hud.touch_scale.value_or(1) : 32;
    const f32 width = std::max(0.0f, row.available_width() - button - 5);
    auto job = ui::LayoutJob::simple(t.text, ui::body_font(b.touch ? 15 : 13), pulse_colour(b.time()), width);
    job.wrap.max_rows = 1;
    const ui::Response label = ui::Label(std::move(job)).ui(row);
    ui::hover_text(label, t.text);
    row.add_space(std::max(0.0f, width - label.rect().width() - 5));
    threat_go_button(row, b, t);
  });
}

void air_focus_row(ui::Ui& row, Board& b, u16 other, std::optional<std::pair<f32, f32>> point);

void front_controls(ui::Ui& row, Board& b, const sim::AttackState& a, u16 other,
                    std::optional<std::pair<f32, f32>> point) {
  row.add_space(std::round((14 - row.spacing().item_spacing.x) * 32) / 32);
  board_go_button(row, b, point);
  if (other == 0) return;
  air_balance_bar(row, b.match, a.attacker, a.target, b.realm, a.id);
  air_focus_row(row, b, other, point);
}

// The air over a front against realm `other`: the realm's wings there and its
// focus button, shown while it has an airport or its focus is on that realm.
void air_focus_row(ui::Ui& row, Board& b, u16 other, std::optional<std::pair<f32, f32>> point) {
  const AirFocusButton focus = air_focus_button(b.match, b.realm, other);
  const bool airport = std::any_of(b.match.units.begin(), b.match.units.end(), [&](const sim::Unit& u) {
    return u.alive && u.owner == b.realm && u.kind == sim::UnitKind::Airport;
  });
  const bool focused = b.realm < b.match.players.size() && b.match.players[b.realm].air_focus == other;
  if (!airport && live_air_focus(b.match, b.realm) != other) return;
  // In reach: one of the realm's airports reaches the front's point.
  const u32 width = b.match.map ? b.match.map->width : 0;
  const bool reach = point && width > 0 && std::any_of(b.match.units.begin(), b.match.units.end(), [&](const sim::Unit& u) {
    if (!u.alive || u.owner != b.realm || u.kind != sim::UnitKind::Airport) return false;
    const f64 dx = static_cast<f64>(u.tile % width) + 0.5 - point->first;
    const f64 dy = static_cast<f64>(u.tile / width) + 0.5 - point->second;
    return std::sqrt(dx * dx + dy * dy) <= sim::structure_reach(b.match, u.tile);
  });
  const u32 wings = fighters_over_front(b.match, b.realm, other);
  const ui::Color32 ink = !reach ? c::GREY : wings > 0 ? c::GREEN : c::WHITE;
  const auto [icon, icon_resp] = row.allocate_exact_size({14, 14}, ui::Sense::hover());
  ui::draw_icon(row.painter(), icon, ui::IconKind::Airport, ink);
  text(row, reach ? std::to_string(wings) : "-", ui::display_font(11), ink);
  const std::string label = focused ? "Air focus (realm)" : "Focus air";
  const ui::Response r = focus.enabled ? board_button(row, b, label, "", focused ? ui::ButtonKind::Primary : ui::ButtonKind::Plain)
                                       : dim_button(row, b, label, "");
  ui::hover_text_owned(r, focus.explanation);
  ui::register_anchor(b.ctx, "warboard.focusair", r.rect());
  row_button_anchor(row, b, r.rect());
  if (r.clicked() && focus.enabled && focus.order) b.actions.push_back(hud_action::Order{*focus.order});
}

// The fight's Jam and Laser buttons.
void fight_weapons_cell(ui::Ui& row, Board& b, const sim::AttackState& a, u16 other) {
  std::vector<ui::Rect> shown;
  fight_weapon_buttons(row, FightWeapons{.match = b.match,
                                         .local = b.realm,
                                         .fight = a.id,
                                         .other = other,
                                         .jammed = b.hud.own_jam_timer_list,
                                         .height = b.v,
                                         .hits = b.touch ? &shown : nullptr,
                                         .actions = b.actions});
  for (const ui::Rect& r : shown) row_button_anchor(row, b, r);
}

std::optional<std::pair<f32, f32>> front_point(const HudInput& in, u16 attacker, u16 target) {
  for (const FrontPoint& p : in.front_points)
    if (p.attacker == attacker && p.target == target) return std::pair<f32, f32>{p.x, p.y};
  return std::nullopt;
}

// The counter-attack at the player's attack share: its three orders on a
// click, dim (with the reason) where the two realms share no border.
void retaliate_button(ui::Ui& row, Board& b, const sim::AttackState& a,
                      const std::optional<std::vector<sim::Action>>& orders, f64 share) {
  const std::string label = retaliate_label(orders.has_value(), counter_troops(b.match, b.realm, a.troops, share));
  const ui::Response r = orders ? board_button(row, b, label, "G") : dim_button(row, b, label, "G");
  ui::register_anchor(b.ctx, "warboard.row.retaliate", r.rect());
  anchor(b, ANCHOR_RETALIATE, r.rect(), a.attacker);
  if (!orders) {
    if (!b.touch) ui::hover_text(r, NO_BORDER);
    return;
  }
  ui::hover_text_owned(r, counter_line(b.match, b.realm, a.attacker, a.troops, share) + ". Sent at their nearest border tile.");
  if (r.clicked())
    for (const sim::Action& order : *orders) b.actions.push_back(hud_action::Order{order});
}

// The controls at the end of an attack on the realm: Go, the air over the
// front, Retaliate, then the fight's weapons.
void incoming_row_controls(ui::Ui& ui, Board& b, const sim::AttackState& a) {
  const f64 share = b.hud.attack_share;
  const std::optional<std::vector<sim::Action>> orders =
      counter_attack_orders(b.match, b.realm, a.attacker, a.troops, share);
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 5, 0);
    front_controls(row, b, a, a.attacker, front_point(b.in, a.attacker, b.realm));
    retaliate_button(row, b, a, orders, share);
    fight_weapons_cell(row, b, a, a.attacker);
  });
  if (!orders && b.touch) text(ui, std::string(NO_BORDER), ui::body_font(12), ui::DIM_TEXT);
}

void incoming_row(ui::Ui& ui, Board& b, const sim::AttackState& a) {
  separator(ui, b);
  war_row(ui, b, incoming_war_row(b.match, a, b.hud.own_jam_timer_list));
  ui.add_space(2);
  incoming_row_controls(ui, b, a);
}

bool raid_offered(const Board& b, const sim::AttackState& a) {
  return a.target != 0 && !a.retreating && b.hud.aim_mode == 8 &&
         sim::realm_culture(b.match, b.realm) == sim::Culture::Poland;
}

// "Raid this one" while the Winged Hussars' raid waits for an aim, else the
// retreat button while the push is not already coming home. Returns whether
// the retreat button was drawn.
bool retreat_or_raid_button(ui::Ui& row, Board& b, const sim::AttackState& a) {
  if (raid_offered(b, a)) {
    const ui::Response r = board_button(row, b, "Raid this one", "I", ui::ButtonKind::Gold);
    ui::hover_text(r, fmt::format("Its losses and time take no defence post's bonus for {} s.", sim::item_seconds(sim::Culture::Poland)));
    if (r.clicked()) {
      b.actions.push_back(hud_action::Order{act::UseItem{sim::ItemTarget::Attack{a.id}}});
      b.hud.aim_mode = 0;
      b.hud.card_flourish = {true, r.rect().center(), b.time(), sim::realm_culture(b.match, b.realm)};
    }
    return false;
  }
  if (a.retreating) return false;
  const bool beam = wing_supports_attack(b.match, a.id, b.realm);
  const auto [label, hover] = retreat_label(sim::retreat_terms(b.match, 0, a).loss);
  const ui::Response r = board_button(row, b, label, "X", beam ? ui::ButtonKind::Danger : ui::ButtonKind::Plain);
  ui::hover_text_owned(r, hover);
  ui::register_anchor(b.ctx, "warboard.row.retreat", r.rect());
  anchor(b, ANCHOR_RETREAT, r.rect(), 0, a.id);
  if (r.clicked()) b.actions.push_back(hud_action::Order{act::Retreat{a.id}});
  return true;
}

// The controls at the end of one of the realm's own pushes: Go, the air over
// the front, the raid or retreat button, then (after a retreat button) the
// fight's weapons.
void own_attack_row_controls(ui::Ui& ui, Board& b, const sim::AttackState& a, std::optional<std::pair<f32, f32>> point) {
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 5, 0);
    front_controls(row, b, a, a.target, point);
    if (retreat_or_raid_button(row, b, a)) fight_weapons_cell(row, b, a, a.target);
  });
}

void own_row(ui::Ui& ui, Board& b, const sim::AttackState& a) {
  separator(ui, b);
  const std::string_view view_word = [&] {
    for (const PaceWord& w : b.in.attack_pace_words)
      if (w.attack == a.id) return w.word;
    return std::string_view{};
  }();
  war_row(ui, b, own_war_row(b.match, b.realm, a, b.hud.own_jam_timer_list, own_pace_word(b.match, a, view_word), b.time()));
  ui.add_space(2);
  std::optional<std::pair<f32, f32>> point;
  if (a.lead == sim::LEAD_PLAIN) {
    point = front_point(b.in, b.realm, a.target);
  } else if (a.lead_unit < b.match.units.size() && b.match.units[a.lead_unit].alive) {
    const u32 tile = b.match.units[a.lead_unit].tile, w = b.match.map->width;
    point = std::pair<f32, f32>{static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f};
  }
  own_attack_row_controls(ui, b, a, point);
}

void turn_back_button(ui::Ui& row, Board& b, u32 slot) {
  const ui::Response r = board_button(row, b, "Turn back", "");
  row_button_anchor(row, b, r.rect());
  if (r.clicked()) b.actions.push_back(hud_action::Order{act::RetreatBoat{sim::unit_id_of(b.match, slot)}});
}

void boat_row(ui::Ui& ui, Board& b, u32 slot) {
  separator(ui, b);
  const sim::Unit& u = b.match.units[slot];
  const auto& boat = std::get<sim::UnitData::Transport>(u.data.value);
  const u32 seconds = seconds_rounded_up(steps_to_finish(b.match, u).value_or(0));
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 5, 0);
    row.allocate_ui_at_rect(ui::Rect::from_min_size(row.available_rect_before_wrap().min, {76, b.v}), [&](ui::Ui& cell) {
      text(cell, game::format_compact_number(boat.troops), ui::display_font(16), c::WHITE);
    });
    row.add_space(std::max(0.0f, 76 - row.min_rect().width()));
    text(row, boat_label(boat.returning, seconds), ui::body_font(b.touch ? 15 : 13), c::WHITE);
    if (!boat.returning) turn_back_button(row, b, slot);
  });
}

// The ship's tile from the middle of it that the line points at.
void warship_go_button(ui::Ui& row, Board& b, const WarshipLine& line) {
  const f32 width = b.touch ? 44 * b.hud.touch_scale.value_or(1) : 32;
  hud::go_button(row, b.hud, width, static_cast<u32>(line.point.first), static_cast<u32>(line.point.second), b.actions);
}

void warship_row(ui::Ui& ui, Board& b, u32 slot) {
  separator(ui, b);
  const WarshipLine line = warship_line(b.match, slot, b.time());
  ui.horizontal([&](ui::Ui& row) {
    set_spacing(row, 5, 0);
    row.allocate_ui_at_rect(ui::Rect::from_min_size(row.available_rect_before_wrap().min, {76, b.v}), [&](ui::Ui& cell) {
      text(cell, fmt::format("{:.0f}%", line.hull), ui::display_font(16), line.colour);
    });
    row.add_space(std::max(0.0f, 76 - row.min_rect().width()));
    const std::string label = fmt::format("Warship · {}", line.state);
    ui::hover_text_owned(text(row, label, ui::body_font(b.touch ? 15 : 13), line.colour), label);
    warship_go_button(row, b, line);
  });
}

// The rows in group order within the budget, then the footer.
void war_board_rows(ui::Ui& ui, Board& b) {
  set_spacing(ui, ui.spacing().item_spacing.x, 0);
  if (!b.touch) war_board(ui, b);
  auto group = [&](usize length, auto&& draw) {
    const usize n = std::min(length, b.budget);
    for (usize i = 0; i < n; ++i) {
      const f32 top = ui.available_rect_before_wrap().min.y;
      draw(i);
      b.drawn.push_back(std::max(ui.available_rect_before_wrap().min.y - top - BOARD_GAP, 0.0f));
    }
    b.budget -= n;
  };
  group(b.lists.threats.size(), [&](usize i) {
    separator(ui, b);
    threat_row(ui, b, b.lists.threats[i]);
  });
  group(b.lists.on_me.size(), [&](usize i) { incoming_row(ui, b, *b.lists.on_me[i]); });
  group(b.lists.mine.size(), [&](usize i) { own_row(ui, b, *b.lists.mine[i]); });
  group(b.lists.boats.size(), [&](usize i) { boat_row(ui, b, b.lists.boats[i]); });
  group(b.lists.warships.size(), [&](usize i) { warship_row(ui, b, b.lists.warships[i]); });
  if (b.hidden != 0 && !b.header_overflow) {
    ui.add_space(BOARD_GAP);
    more_rows_button(ui, b);
  }
}

// The board's body in its phone window: the head in the touch layouts, then
// the rows in their scroll area "war_board_scroll"; records the height the body
// needed under "warboard" so that the window sizes itself, and returns it.
f32 war_board_window_body(ui::Ui& ui, Board& b, const ui::Rect& sheet) {
  const f32 top = ui.available_rect_before_wrap().min.y;
  if (b.touch) war_board(ui, b);
  const f32 room = panel_body_room(ui, sheet);
  // The floating bar's room follows the metrics' row height (30 without them).
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ui.ctx());
  const f32 bar_room = 10 * (metrics ? metrics->card_row_height : 30.0f) / 44;
  scrolled_body(ui, ui::Id::make("war_board_scroll"), room, ui.available_width(), bar_room,
                [&](ui::Ui& rows) { war_board_rows(rows, b); });
  const f32 used = ui.min_rect().max.y - top;
  report_body_need(b.ctx, "warboard", used);
  return used;
}

}  // namespace

void go_button(ui::Ui& ui, Hud& hud, f32 width, u32 tile_x, u32 tile_y, HudActions& actions) {
  const f32 height = hud.touch_scale ? std::max(44 * *hud.touch_scale, 24.0f) : 24.0f;
  const ui::ButtonSpec go{.label = "Go", .size = ui::button_size::Fixed{width, height}};
  const ui::Response r = ui::lit_button(ui, go);
  // The touch layouts' guide finds the button by its running number while it shows whole.
  const ui::Rect visible = ui.clip_rect().expand(0.5f);
  if (hud.touch_scale && visible.contains(r.rect().min) && visible.contains(r.rect().max)) {
    const auto n = static_cast<u16>(std::min<usize>(hud.element_list.size(), 65535));
    hud.element_list.push_back({ANCHOR_ROW_BUTTON, 0, n, 0, r.rect()});
  }
  if (r.clicked())
    actions.emplace_back(hud_action::LookAt{static_cast<f32>(tile_x) + 0.5f, static_cast<f32>(tile_y) + 0.5f});
}

WarBoardLists war_board_lists(const sim::Match& match, u16 realm, std::span<const HullMark> hulls) {
  WarBoardLists l;
  l.threats = incoming_threats(match, realm);
  const std::vector<WanderburgThreatPoint> points = hull_threat_points(hulls);
  for (ThreatRow& row : wanderburg_rows(match, points, WANDERBURG_BOARD_ROWS)) l.threats.push_back(std::move(row));
  l.on_me = collect_realm_attacks(match, realm, false);
  l.mine = collect_realm_attacks(match, realm, true);
  l.boats = collect_realm_units(match, realm, sim::UnitKind::Transport);
  l.warships = collect_realm_units(match, realm, sim::UnitKind::Warship);
  return l;
}

ui::Color32 war_board_accent(const WarBoardLists& l) {
  return !l.on_me.empty() || !l.threats.empty() ? BOARD_ALARM : BOARD_AMBER;
}

std::pair<std::string, std::string> war_board_counts(const WarBoardLists& l) {
  return {fmt::format("{} on you", l.threats.size() + l.on_me.size()),
          fmt::format(" · {} yours", l.mine.size() + l.boats.size() + l.warships.size())};
}

std::vector<f32> war_board_row_heights(const WarBoardLists& l, f32 v, f32 u) {
  std::vector<f32> h;
  h.reserve(l.rows());
  h.insert(h.end(), l.threats.size(), u);
  h.insert(h.end(), l.on_me.size() + l.mine.size(), v + 22);
  h.insert(h.end(), l.boats.size() + l.warships.size(), u);
  return h;
}

std::pair<std::string, std::string> retreat_label(f64 cost) {
  if (cost <= 0) return {"Call off (free)", "Bring them home. Nobody is lost."};
  return {fmt::format("Retreat (-{:.0f}%)", cost), fmt::format("Bring them home. {:.0f}% are lost on the way.", cost)};
}

std::string boat_label(bool returning, u32 seconds) {
  return returning ? fmt::format("landing boat, home in {}s", seconds) : fmt::format("landing boat, lands in {}s", seconds);
}

std::string retaliate_label(bool orders, f64 sent) {
  return orders ? fmt::format("Retaliate {}", game::format_compact_number(sent)) : std::string("Retaliate");
}

f32 war_board_lift(const Hud& hud, const BoardPlace& place, f32 band, f32 allowed) {
  if (!hud.touch_scale || hud.layout_class == 2) return 0;
  const f32 up_to_above = place.top - (place.above + 8);
  if (hud.show_every_row) return std::max(0.0f, up_to_above);
  if (hud.layout_class != 1) return 0;
  const f32 bottom = place.top + place.height;
  return std::max(0.0f, std::min(band + place.top + allowed - bottom, up_to_above));
}

void war_board_panel(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, HudActions& actions,
                     const BoardPlace& place) {
  const sim::Match& match = *input.match;
  const WarBoardLists lists = war_board_lists(match, realm, hud.hull_marks);
  if (lists.empty()) {
    hud.war_board_shown = false;
    hud.war_board_rect.reset();
    hud.land_chart_yields = false;
    return;
  }
  const ui::Color32 accent = war_board_accent(lists);
  Board b{ctx, hud, input, match, realm, actions, lists};
  b.touch = hud.touch_scale.has_value();
  b.call_off_all = b.touch && std::any_of(lists.mine.begin(), lists.mine.end(), [](const auto* a) { return !a->retreating; });
  b.v = b.touch ? std::max(44 * *hud.touch_scale, 24.0f) : 24.0f;
  const f32 u = hud.layout_class == 1 || hud.layout_class == 2 ? b.v : 24.0f;
  // The rows fit by the larger of their measure and their height as drawn
  // last frame: a row drawn taller than its measure (its detail line, a chip
  // row) takes the room it needs, so the footer stays in view.
  std::vector<f32> heights = war_board_row_heights(lists, b.v, u);
  if (const std::optional<DrawnRowHeights> last = ctx.data().get_temp<DrawnRowHeights>(DRAWN_ROWS_ID))
    for (usize i = 0; i < heights.size() && i < last->heights.size(); ++i)
      heights[i] = std::max(heights[i], last->heights[i]);
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ctx);
  const f32 w = metrics ? 24 + 2 * std::max(0.0f, metrics->small_text_size - 10) : 24.0f;
  // Outside the phone's sheet the board stands above the dock and the culture
  // hand: its frame's margins come off the column's room, and a first row that
  // does not fit there waits under the header's "+{n} more" instead of
  // spilling over them.
  const bool in_sheet = hud.layout_class == 2 && hud.sheet_rect.has_value();
  const f32 frame_room =
      in_sheet ? place.height
               : std::max(0.0f, place.height - 2 * ui::hud_panel_style(ctx, ui::Order::Middle, accent).margin.y - 2 -
                                    ctx.style().spacing.item_spacing.y);
  f32 s = b.call_off_all ? b.v : HEADER_LINE;
  RowFit fit = rows_that_fit(heights, frame_room - w - (s - HEADER_LINE), hud.show_every_row, b.v);
  if (b.touch && !b.call_off_all && (hud.show_every_row || (fit.shown < heights.size() && fit.overflow))) {
    s = b.v;
    fit = rows_that_fit(heights, frame_room - w - (s - HEADER_LINE), hud.show_every_row, b.v);
  }
  if (!in_sheet && !hud.show_every_row && !first_board_row_fits(heights, frame_room - w - (s - HEADER_LINE))) {
    fit = {0, true};
    if (b.touch && !b.call_off_all) s = b.v;
    if (!place.left) hud.land_chart_yields = true;
  }
  b.budget = fit.shown;
  b.hidden = heights.size() - fit.shown;
  b.header_overflow = fit.overflow;
  // The scrolling part never grows past the column's bottom nor past the
  // board's allowance in the column (nor below the floor), with what the board
  // is lifted by on top: what does not fit scrolls.
  const f32 allowed = std::max(place.allowance - w, FLOOR - w);
  const f32 lift = war_board_lift(hud, place, w, allowed);
  const f32 limit = std::min(frame_room, allowed) + lift;

  ui::Rect rect;
  f32 drawn = 0;  // the title band, the header and the rows' whole height
  if (hud.layout_class == 2 && hud.sheet_rect) {
    // The phone's sheet: the window has the title, the rows scroll under the header.
    const ui::Rect sheet = *hud.sheet_rect;
    const PanelWindowOutput out =
        hud_panel_window(ctx, "warboard", sheet, "War board", hud.touch_scale.value_or(1), false, true,
                         [&](ui::Ui& ui) { war_board_window_body(ui, b, sheet); });
    if (out.close_rect) anchor(b, ANCHOR_CLOSE, *out.close_rect);
    rect = out.frame_rect;
    drawn = rect.height();
  } else {
    const ui::Rect screen = ui::hud_screen_rect(ctx);
    // Lifted over the element above (or raised over the stack's foot by a
    // column too short for its head), the board is opaque and stands over it.
    const ui::Order order = lift > 0 || place.top < place.above ? ui::Order::Foreground : ui::Order::Middle;
    rect = hud_float_panel(ctx, "warboard", place.left ? ui::Align2::left_top() : ui::Align2::right_top(),
                           {place.left ? 12.0f : -12.0f, place.top - lift - screen.min.y}, order, accent,
                           [&](ui::Ui& ui) {
                             ui.allocate_exact_size({BOARD_WIDTH, 0}, ui::Sense::hover());
                             const ui::Pos2 at = ui.available_rect_before_wrap().min;
                             ui::Ui body = ui.child_ui(ui::Rect::from_min_size(at, {BOARD_WIDTH, place.height + lift}),
                                                       ui::Layout::top_down());
                             // The touch layout's header stands above the scroll area; the
                             // desktop's scrolls with the rows.
                             const f32 head_top = body.available_rect_before_wrap().min.y;
                             if (b.touch) war_board(body, b);
                             const f32 header = body.available_rect_before_wrap().min.y - head_top;
                             const f32 content =
                                 scrolled_body(body, ui::Id::make("war_board_scroll"), std::max(limit - header, 0.0f),
                                               BOARD_WIDTH, 0, [&](ui::Ui& rows) { war_board_rows(rows, b); });
                             drawn = w + header + content;
                             ui.advance_cursor_after_rect(body.min_rect());
                           });
  }
  ctx.data().insert_temp(DRAWN_ROWS_ID, DrawnRowHeights{std::move(b.drawn)});
  // What the board would take whole: the HUD frame grants it as the
  // allowance of the next frame, within the column's room.
  if (std::abs(drawn - hud.war_board_height) > 4) hud.war_board_height = drawn;
  hud.war_board_shown = true;
  hud.war_board_rect = rect;
}

}  // namespace wq::hud
