#include "wq_hud/phone/pieces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/front/pages/goals_card.h"
#include "wq_hud/gauges/goal_box.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/phone/arms_rows.h"
#include "wq_hud/phone/attack_row.h"
#include "wq_hud/phone/command_card.h"
#include "wq_hud/phone/drawer_tiles.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/phone/msgbar_card.h"
#include "wq_hud/phone/realm_sheet.h"
#include "wq_hud/phone/setup_texts.h"
#include "wq_hud/phone/texts.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/ring/tray_entries.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/touchaim/share_rows.h"
#include "wq_hud/touchaim/touch_bar.h"
#include "wq_hud/warboard/fit.h"
#include "wq_hud/warboard/threats.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/interaction.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

using namespace phone;

constexpr std::string_view LOG_PHONE = "wq_app::phonehud";
// The touch region of the minimap.
constexpr u64 PHONE_MINIMAP_REGION = 17;

// A text reported to the widget log as a label and painted at its anchor.
ui::Rect label(ui::Ui& ui, ui::Pos2 at, ui::Align2 anchor, const std::string& text, ui::FontId font, ui::Color32 colour,
               ui::Id id) {
  const ui::Rect r = ui.painter().text(at, anchor, text, font, colour);
  ui.interact(r, id, ui::Sense::hover()).widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
  return r;
}

// An arms row as its drawer tile: the figure as its fact, the state as its refusal.
BuildTileEntry arms_tile_entry(const BuildSheetEntry& row) {
  BuildTileEntry e{.name = row.name, .refusal = row.status, .has_progress = row.short_of_gold, .progress = row.progress,
                   .ready = row.can_build, .armed = row.selected};
  for (const PriceRun& run : row.runs)
    e.facts.emplace_back(ui::Color32::from_rgba_unmultiplied(run.colour[0], run.colour[1], run.colour[2], run.colour[3]),
                         run.text);
  e.icon = row.aim == static_cast<u8>(AimMode::Landing)      ? ui::IconKind::Port
           : row.aim == static_cast<u8>(AimMode::BuyWarship) ? ui::IconKind::Warship
           : row.aim == static_cast<u8>(AimMode::Airlift)    ? ui::IconKind::Airport
           : row.aim == static_cast<u8>(AimMode::Laser)      ? ui::IconKind::LaserSatellite
           : row.aim == static_cast<u8>(AimMode::Jam)        ? ui::IconKind::Broadcast
           : row.kind_byte == 1                              ? ui::IconKind::TrefoilRing
           : row.kind_byte == 2                              ? ui::IconKind::Mirv
                                                             : ui::IconKind::Trefoil;
  return e;
}

// A building of the build drawer as its tile: its tray entry's price and state when the tray offers it.
BuildTileEntry build_drawer_entry(std::string name, sim::UnitKind kind, std::span<const TrayEntry> tray) {
  BuildTileEntry e{.name = std::move(name)};
  const auto it = std::ranges::find(tray, static_cast<u8>(kind), &TrayEntry::kind);
  if (it == tray.end()) return e;
  e.name = it->look.label;
  e.refusal = it->status;
  for (const ui::TilePiece& piece : it->look.pieces) e.facts.emplace_back(piece.colour, piece.text);
  e.ready = it->look.enabled;
  e.armed = it->look.selected;
  e.icon = it->look.icon;
  return e;
}

// The tile's texts in the widget log: its facts, or its refusal as the tile words it.
void report_tile_texts(ui::Ui& ui, ui::Rect r, const BuildTileEntry& e, ui::Id id) {
  usize n = 0;
  const auto report = [&](std::string text) {
    ui.interact(r, id.with(n++), ui::Sense::hover()).widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
  };
  if (e.refusal) report(std::string(tile_refusal_text(*e.refusal)));
  else
    for (const auto& [colour, text] : e.facts) report(text);
}

f32 text_width(ui::Ui& ui, const std::string& text, ui::FontId font) {
  return ui.painter().layout_no_wrap(text, font, TEXT)->size().x;
}

void bar_separator(ui::Ui& ui, f32 x, ui::Rect bar, f32 inset) {
  ui.painter().line_segment({x, bar.min.y + inset}, {x, bar.max.y - inset}, {1, SEPARATOR});
}

u64 attacks_on(const sim::Match& match, u16 realm) {
  u64 n = 0;
  for (const auto& a : match.attacks)
    if (a.target == realm && !a.finished) ++n;
  return n;
}

}  // namespace

bool phone_power_shown(const sim::Match& match, u16 realm) { return culture_power_state(match, realm).has_value(); }

// ---- the top bar

namespace {

// Over the Research button: the running project's progress along its foot, the
// reminder's orange dot while the labs stand idle, the green dot while finished
// projects wait to be seen, and the badge of a pick waiting.
void research_button_marks(PhonePieces& p, ui::Rect r, f32 s) {
  ui::Painter& paint = p.ui.painter();
  if (p.local) {
    const sim::Match& m = *p.input.match;
    const u16 realm = *p.local;
    const bool running = realm < m.realm_rules.size() && m.realm_rules[realm].current != sim::NO_BYTE;
    if (running) {
      const sim::RealmRules& rules = m.realm_rules[realm];
      const sim::ResearchProjectInfo& info = sim::research_project_info(static_cast<sim::TechId>(rules.current));
      const f32 done = info.ticks > 0 ? std::min(1.0f, static_cast<f32>(rules.progress) / static_cast<f32>(info.ticks)) : 1.0f;
      const ui::Rect track{{r.min.x + 6 * s, r.max.y - 6 * s}, {r.max.x - 6 * s, r.max.y - 3 * s}};
      paint.rect_filled(track, ui::CornerRadius::same(0), TRACK);
      paint.rect_filled({track.min, {track.min.x + track.width() * done, track.max.y}}, ui::CornerRadius::same(0), GOLD);
    } else {
      const MsgBarQueue& q = p.hud.feed_state.msgbar;
      const f32 now = p.hud.feed_state.match_clock ? static_cast<f32>(static_cast<f64>(m.tick) / 10.0) : p.input.anim_time;
      if (q.labs_idle && now - q.labs_idle_since >= 2) paint.circle_filled({r.min.x + 8 * s, r.min.y + 7 * s}, 4.5f * s, ORANGE);
    }
  }
  if (p.hud.research.fresh != 0) paint.circle_filled({r.max.x - 8 * s, r.min.y + 7 * s}, 4.5f * s, GREEN);
  if (!p.local) return;
  const u32 waiting = paths_open_count(p.hud, *p.input.match, *p.local);
  if (waiting == 0) return;
  const ui::Rect text = paths::count_badge(paint, {r.max.x - 2 * s, r.min.y + 2 * s}, 9 * s, waiting);
  p.ui.interact(text, ui::Id::make("phone_pick_badge"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::to_string(std::min<u32>(waiting, 99))));
}

// The people figure's word while the realm does not grow.
std::optional<std::string> not_growing_line(const sim::Match& match, u16 realm) {
  const std::optional<GrowthStopChip> stop = growth_stop_chip(match, realm);
  if (!stop) return std::nullopt;
  return stop->hover + " \u00b7 Not being worn down at the moment.";
}

}  // namespace

TopBarResult phone_top_bar(PhonePieces& p) {
  TopBarResult out;
  const f32 s = p.layout.scale;
  const ui::Rect bar = p.layout.top_bar;
  const sim::Match& match = *p.input.match;
  const ui::Id id = ui::Id::make("phone_top_bar");
  const f32 pad = 4 * s, button = 44 * s, inset = 4 * s, sep_inset = 8 * s;
  const bool offline = !p.hud.online_status.has_value();

  bar_panel(p.ui, bar, s, SLATE, true);
  record_hud_rect(p.ui.ctx(), "phone_strip", bar);
  const ui::Response whole = p.ui.interact(bar, id, ui::Sense::click());
  if (p.local) {
    p.hud.element_list.push_back({CODE_REALM_SHEET, 0, 0, 0, bar});
    if (whole.clicked()) out.codes.push_back({CODE_REALM_SHEET, 0});
  }
  const ui::FontId display16 = ui::display_font(16 * s);
  auto square = [&](f32 right) { return ui::Rect{{right - button, bar.min.y + inset}, {right, bar.max.y - inset}}; };

  // The right group, leftwards from the end.
  f32 x = bar.max.x - pad;
  {
    const ui::Rect r = square(x);
    const bool researching = p.local && *p.local < match.realm_rules.size() &&
                             match.realm_rules[*p.local].current != sim::NO_BYTE;
    const bool lit = p.hud.open_sheet == 2 || researching;
    const ButtonTap tap = bar_button(p.ui, r, id.with("research"), "Research", lit, s);
    ui::hover_text(tap.response, "Research: the projects and the building paths");
    if (tap.tapped) out.codes.push_back({CODE_RESEARCH, 0});
    ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size(r.center(), {22 * s, 22 * s}), ui::IconKind::Laboratory,
                  glyph_colour(lit));
    research_button_marks(p, r, s);
    p.hud.element_list.push_back({CODE_RESEARCH, 0, 0, 0, r});
    x = r.min.x - pad;
  }
  {
    const ui::Rect r = square(x);
    const bool open = p.hud.open_sheet == 1;
    const ButtonTap tap = bar_button(p.ui, r, id.with("realms"), "Realms", open, s);
    ui::hover_text(tap.response, "Realms: everyone alive, wars and alliances");
    if (tap.tapped) out.codes.push_back({CODE_REALMS, 0});
    const u64 attacks = p.local ? attacks_on(match, *p.local) : 0;
    const ui::Pos2 c = r.center() - ui::Vec2{attacks > 0 ? 7 * s : 0, 0};
    ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size(c, {20 * s, 20 * s}), ui::IconKind::Person, glyph_colour(open));
    if (attacks > 0)
      label(p.ui, {c.x + 11 * s, c.y}, ui::Align2::left_center(), std::to_string(attacks), ui::display_font(12 * s),
            glyph_colour(open), id.with("attacks"));
    p.hud.element_list.push_back({CODE_REALMS, 0, 0, 0, r});
    x = r.min.x - pad;
  }
  if (p.hud.campaign_run && !p.hud.campaign_run->objectives.empty()) {
    const auto& goals = p.hud.campaign_run->objectives;
    const usize done = static_cast<usize>(std::ranges::count_if(goals, [](const auto& g) { return g.done >= g.goal; }));
    const std::string text = fmt::format("{}/{}", done, goals.size());
    const f32 w = std::max(text_width(p.ui, text, display16) + 30 * s, button);
    const ui::Rect r{{x - w, bar.min.y + inset}, {x, bar.max.y - inset}};
    const bool open = p.hud.sheet == SHEET_GOALS;
    const ButtonTap tap = bar_button(p.ui, r, id.with("goals"), "Goals", open, s);
    ui::hover_text(tap.response, "Goals: what this chapter asks of you");
    if (tap.tapped) out.goals_tapped = true;
    ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size({r.min.x + 13 * s, r.center().y}, {14 * s / 0.74f, 14 * s / 0.74f}),
                  ui::IconKind::Check, GOLD);
    label(p.ui, {r.min.x + 23 * s, r.center().y}, ui::Align2::left_center(), text, display16, open ? GOLD : TEXT,
          id.with("goals_text"));
    p.hud.goals_rect = r;
    x = r.min.x - pad;
  }
  bar_separator(p.ui, x, bar, sep_inset);
  x -= pad;
  if (offline) {
    const ui::Rect speed = square(x);
    const u8 step = phone_speed_step(p.hud.game_speed);
    const bool fast = p.hud.game_speed > 1 && !p.hud.paused;
    const std::string speed_text = fmt::format("{}x", step);
    const ButtonTap speed_tap = bar_button(p.ui, speed, id.with("speed"), speed_text, fast, s);
    ui::hover_text(speed_tap.response, "Speed: 1x, 2x, 4x (+ / -)");
    if (speed_tap.tapped) out.codes.push_back({CODE_SPEED, step});
    p.ui.painter().text(speed.center(), ui::Align2::center_center(), speed_text, display16,
                        phone_speed_colour(p.hud.game_speed, p.hud.paused));
    p.hud.element_list.push_back({CODE_SPEED, step, 0, 0, speed});
    const ui::Rect pause = square(speed.min.x - pad);
    const ButtonTap pause_tap = bar_button(p.ui, pause, id.with("pause"), "Pause", p.hud.paused, s);
    ui::hover_text(pause_tap.response, "Pause (Space)");
    if (pause_tap.tapped) out.codes.push_back({CODE_PAUSE, 0});
    const ui::Color32 ink = glyph_colour(p.hud.paused);
    for (f32 dx : {-4 * s, 4 * s})
      p.ui.painter().rect_filled(ui::Rect::from_center_size(pause.center() + ui::Vec2{dx, 0}, {4 * s, 15 * s}),
                                 ui::CornerRadius::same(static_cast<u8>(std::round(2 * s))), ink);
    p.hud.element_list.push_back({CODE_PAUSE, 0, 0, 0, pause});
    out.speed_group = ui::Rect{pause.min, speed.max};
    x = pause.min.x - pad;
  } else {
    // The connection: the player's own latency once measured.
    const std::optional<u32> ping = p.hud.online_status->own_ping_ms;
    const std::string text = ping ? fmt::format("{} ms", *ping) : std::string("online");
    const f32 w = 20 * s + text_width(p.ui, text, ui::body_font(13 * s));
    const ui::Rect r{{x - w, bar.min.y + inset}, {x, bar.max.y - inset}};
    p.ui.painter().circle_filled({r.min.x + 6 * s, r.center().y}, 4 * s, GREEN);
    label(p.ui, {r.min.x + 14 * s, r.center().y}, ui::Align2::left_center(), text, ui::body_font(13 * s), TEXT,
          id.with("online"));
    out.speed_group = r;
    x = r.min.x - pad;
  }
  const std::string clock = phone_clock_text(match.tick);
  const ui::Rect clock_rect =
      label(p.ui, {x - 4 * s, bar.center().y}, ui::Align2::right_center(), clock, display16, TEXT, id.with("clock"));
  x = clock_rect.min.x - 8 * s;
  bar_separator(p.ui, x, bar, sep_inset);
  const f32 right_end = x - pad;

  // The left group: the menu.
  const ui::Rect menu{{bar.min.x + pad, bar.min.y + inset}, {bar.min.x + pad + button, bar.max.y - inset}};
  const ButtonTap menu_tap = bar_button(p.ui, menu, id.with("menu"), "Menu", p.hud.pause_open, s);
  ui::hover_text(menu_tap.response, "Menu: pause, settings, help, leave");
  if (menu_tap.tapped) out.codes.push_back({CODE_MENU, 0});
  for (f32 dy : {-6 * s, 0.0f, 6 * s})
    p.ui.painter().line_segment({menu.center().x - 9 * s, menu.center().y + dy}, {menu.center().x + 9 * s, menu.center().y + dy},
                                {2 * s, glyph_colour(p.hud.pause_open)});
  p.hud.element_list.push_back({CODE_MENU, 0, 0, 0, menu});
  f32 left = menu.max.x + pad;
  bar_separator(p.ui, left, bar, sep_inset);
  left += 10 * s;

  if (!p.local) {
    label(p.ui, {left, bar.center().y}, ui::Align2::left_center(), "SPECTATING", ui::display_font(20 * s), TEXT,
          id.with("spectating"));
    return out;
  }
  const u16 realm = *p.local;
  const sim::Realm& r = match.players[realm];
  const ui::FontId caption = ui::body_font(12 * s);
  const f32 mid = bar.center().y;
  // Gold and people always stay.
  ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size({left + 9 * s, mid}, {18 * s, 18 * s}), ui::IconKind::Coin, GOLD);
  left = label(p.ui, {left + 22 * s, mid}, ui::Align2::left_center(), game::format_compact_number(r.gold), display16, TEXT,
               id.with("gold"))
             .max.x +
         10 * s;
  ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size({left + 9 * s, mid}, {18 * s, 18 * s}), ui::IconKind::Person,
                LIGHT_BLUE);
  const ui::Rect people = label(p.ui, {left + 22 * s, mid}, ui::Align2::left_center(),
                                game::format_compact_number(r.troops + r.workers + troops_out(match, realm)), display16,
                                TEXT, id.with("people"));
  left = people.max.x;
  // The room rule: the growth figure gives way first, then the goal and army blocks together.
  const std::optional<GrowthFigure> growth = phone_growth_figure(match, realm);
  if (!growth)
    if (const std::optional<std::string> why = not_growing_line(match, realm))
      ui::hover_text_owned(p.ui.interact(people, id.with("not_growing"), ui::Sense::hover()), *why);
  const ui::FontId growth_font = ui::body_font(16 * s);
  const f32 growth_w = growth ? text_width(p.ui, growth->text, growth_font) + 6 * s : 0;
  const f32 room = right_end - left - (3 * 10 + 30 + 4) * s - 44 * s;
  const auto [goal_caption, goal_figure] = phone_goal_block(match, realm);
  const f32 goal_w = std::max(text_width(p.ui, goal_figure, display16), text_width(p.ui, goal_caption, caption));
  bool show_growth = growth.has_value();
  bool blocks = true;
  if (show_growth && ((room - growth_w) / 2 < 78 * s || goal_w > room - growth_w - 78 * s)) show_growth = false;
  if (room / 2 < 78 * s) {
    blocks = false;
    show_growth = growth.has_value() && growth_w <= room;
  }
  if (show_growth)
    left = label(p.ui, {left + 6 * s, mid}, ui::Align2::left_center(), growth->text, growth_font,
                 growth->free ? GREEN : ORANGE, id.with("growth"))
               .max.x;
  if (!blocks) return out;
  auto block = [&](const std::string& cap, const std::string& figure, std::string_view key) {
    const f32 x0 = left + 10 * s;
    label(p.ui, {x0, mid - 1 * s}, ui::Align2{ui::Align::Min, ui::Align::Max}, cap, caption, DIM_TEXT,
          id.with(key).with("caption"));
    const ui::Rect f = label(p.ui, {x0, mid - 1 * s}, ui::Align2::left_top(), figure, display16, TEXT, id.with(key));
    left = std::max(f.max.x, x0 + 78 * s);
  };
  block(goal_caption, goal_figure, "goal");
  block("ARMY", phone_army_text(match, realm), "army");
  const ui::Rect look{{left + 10 * s, bar.min.y + inset}, {left + 54 * s, bar.max.y - inset}};
  const ui::Response lr = p.ui.interact(look, id.with("look"), ui::Sense::click());
  lr.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Look at"));
  ui::hover_text(lr, look_hint_text(match, realm));
  ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size(look.center(), {20 * s, 20 * s}), ui::IconKind::Target,
                lr.hovered() || lr.is_pointer_button_down_on() ? TEXT : DIM_TEXT);
  if (lr.clicked()) out.codes.push_back({CODE_LOOK_AT_GOAL, 0});
  p.hud.element_list.push_back({CODE_LOOK_AT_GOAL, 0, 0, 0, look});
  return out;
}

// ---- the strip: the standings chip, and the feed card

void phone_strip_cards(PhonePieces& p) {
  // The message bar's lines age first, so the card shows this frame's front line.
  phone_msgbar_upkeep(p.hud, p.input);
  const f32 s = p.layout.scale;
  const sim::Match& match = *p.input.match;
  const ui::Rect strip = p.layout.strip;
  f32 right = strip.max.x;
  if (p.hud.sheet_rect) right = std::min(right, p.hud.sheet_rect->min.x - 8 * s);
  const ui::Id id = ui::Id::make("phone_standing");
  f32 area_right = right;
  if (!match.spawn_phase && p.hud.aim_mode == 0)
    if (const std::optional<std::string> text = phone_standing_text(match, p.local)) {
      const ui::FontId font = ui::display_font(16 * s);
      const f32 w = std::max(28 * s + text_width(p.ui, *text, font), 44 * s);
      const ui::Rect chip{{right - w, strip.min.y + 4 * s}, {right, strip.max.y - 4 * s}};
      const bool open = p.hud.open_sheet == 1;
      const ButtonTap chip_tap = pressed_look_button(p.ui, chip, id, *text, open ? 3 : 0, s);
      ui::hover_text(chip_tap.response, "Realms: the standings, wars and alliances");
      if (chip_tap.tapped) {
        p.hud.open_sheet = open ? 0 : 1;
        p.hud.panel_scroll = 0;
      }
      p.ui.painter().text(chip.center(), ui::Align2::center_center(), *text, font, TEXT);
      p.hud.element_list.push_back({22, 0, 0, 0, chip});
      record_hud_rect(p.ui.ctx(), "phone_standing", chip);
      area_right = chip.min.x - 8 * s;
    }
  // Messages older than 12 s leave the list.
  const f32 now = p.input.anim_time;
  std::erase_if(p.hud.messages, [&](const FeedMessage& m) { return now - m.time >= 12; });
  if (match.spawn_phase || area_right - strip.min.x < 120 * s) return;
  // The message bar's front line wins over the feed while the player is in play.
  if (phone_msgbar_card(p, area_right) || p.hud.messages.empty()) return;
  // The feed's own pick with room for one message: the highest priority, the
  // later message among equals.
  std::vector<u8> priorities;
  priorities.reserve(p.hud.messages.size());
  for (const FeedMessage& m : p.hud.messages) priorities.push_back(static_cast<u8>(m.priority));
  const std::vector<u8> picked = fit_by_priority(priorities, std::vector<f32>(priorities.size(), 1.0f), 1.0f);
  const FeedMessage& top = p.hud.messages[static_cast<usize>(std::ranges::find(picked, u8{1}) - picked.begin())];
  const std::string text = ui::touch_wording(true, feed_line_text(top)).into_string();
  const ui::FontId font = ui::body_font(15 * s);
  // The box fades in the message's last half second, the text and stripe from 2.5 s to 0.5 s before it.
  const f32 remaining = 12 - (now - top.time);
  const f32 a = std::clamp(2 * remaining, 0.0f, 1.0f), b = std::clamp(0.5f * (remaining - 0.5f), 0.0f, 1.0f);
  const std::optional<std::string_view> why = click_refusal_text(top.text);
  const f32 buttons = (top.place ? 48 * s : 0) + (why ? 48 * s : 0);
  const f32 available = area_right - strip.min.x;
  // A message with a badge (the outsiders' emblems) leaves it a room before the text.
  const bool badged = top.badge < INVADER_BADGE_COUNT;
  const f32 badge_room = badged ? 20 * s : 0;
  const f32 room = std::max(available - 22 * s - badge_room - buttons, 0.0f);
  // The text as wide as it is on one row, at most the room; wrapped at that width.
  const ui::Color32 colour = ui::Color32::from_packed(top.colour);
  const f32 tw = std::min(text_width(p.ui, text, font), room);
  const std::shared_ptr<const ui::Galley> shown = ui::layout_wrapped_text(p.ui.ctx(), text, font, colour.gamma_multiply(b), tw);
  const f32 w = 12 * s + badge_room + tw + 10 * s + buttons;
  const f32 x = std::min(std::max(strip.min.x, p.layout.screen.center().x - w / 2), std::max(strip.min.x, area_right - w));
  const ui::Rect card{{x, strip.center().y - 18 * s}, {x + w, strip.center().y + 18 * s}};
  const ui::Id feed_id = ui::Id::make("phone_feed");
  ui::Ui ui(p.ui.ctx(), {ui::Order::Middle, feed_id}, feed_id, card);
  ui.painter().rect_filled(card, ui::CornerRadius::same(static_cast<u8>(std::round(8 * s))),
                           ui::Color32::from_rgba_premultiplied(16, 20, 32, 248).gamma_multiply(a));
  ui.painter().rect_filled({card.min, {card.min.x + 3 * s, card.max.y}}, ui::CornerRadius::same(0), colour.gamma_multiply(b));
  if (badged)
    paint_badge_icon(ui.painter(), ui::Rect::from_min_size({card.min.x + 9 * s, card.center().y - 8 * s}, ui::Vec2::splat(16 * s)),
                     static_cast<InvaderBadge>(top.badge));
  const f32 text_left = card.min.x + 12 * s + badge_room;
  const ui::Rect text_rect{{text_left, card.min.y}, {text_left + tw, card.max.y}};
  ui::Ui text_ui(ui.ctx(), {ui::Order::Middle, feed_id}, feed_id.with("text"), text_rect, text_rect.intersect(card));
  text_ui.painter().galley({text_rect.min.x, card.center().y - shown->size().y / 2}, shown, colour.gamma_multiply(b));
  text_ui.interact(text_rect, feed_id, ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
  record_hud_rect(p.ui.ctx(), "phone_feed", card);
  f32 bx = text_rect.max.x + 10 * s;
  if (top.place) {
    const ui::Rect go{{bx, card.min.y}, {bx + 44 * s, card.max.y}};
    p.hud.element_list.push_back({23, 0, 0, 0, go});
    if (card_button(ui, go, "phone_feed_go", "Go", b, a, s).tapped) {
      p.actions.push_back(hud_action::LookAt{top.place->first, top.place->second});
      if (top.realm) p.actions.push_back(hud_action::PingMark{top.place->first, top.place->second, *top.realm});
    }
    bx += 48 * s;
  }
  if (why) {
    const ui::Rect help{{bx, card.min.y}, {bx + 44 * s, card.max.y}};
    if (card_button(ui, help, "phone_feed_why", "?", b, a, s).tapped)
      p.actions.push_back(hud_action::OpenGlossary{std::string(*why)});
  }
}

// ---- the minimap

ui::Rect minimap_image_rect(ui::Rect frame, f32 map_width, f32 map_height, f32 s) {
  const ui::Rect inner = frame.shrink(4 * s);
  const f32 w = std::max(map_width, 1.0f), h = std::max(map_height, 1.0f);
  const f32 k = std::min(inner.width() / w, inner.height() / h);
  return ui::Rect::from_center_size(inner.center(), {w * k, h * k});
}

void phone_minimap_panel(PhonePieces& p) {
  const std::optional<ui::TextureId> texture = p.ui.ctx().textures().id_of(MINIMAP_TEXTURE);
  if (!texture) return;
  const f32 s = p.layout.scale;
  const ui::Rect frame = p.layout.minimap;
  const ui::Rect area = frame.expand(8 * s);
  const ui::Id id = ui::Id::make("phone_minimap");
  ui::Ui ui(p.ui.ctx(), {ui::Order::Middle, id}, id, area);
  const ui::CornerRadius corner = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f)));
  ui.painter().rect_filled(frame, corner, ui::Color32::from_rgb(16, 20, 32));
  ui.painter().rect_stroke(frame, corner, {1.5f, SLATE});
  const sim::TileMap& map = *p.input.match->map;
  const ui::Rect image =
      minimap_image_rect(frame, static_cast<f32>(map.width), static_cast<f32>(map.height), s);
  const ui::Response r = ui.interact(area, id.with("area"), ui::Sense::click_and_drag());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Other, true, "Minimap"));
  p.hud.touch_zones.push_back({PHONE_MINIMAP_REGION, area});
  draw_minimap(ui, p.hud, p.input, *texture, image, r, p.actions);
  record_hud_rect(p.ui.ctx(), "phone_minimap", frame);
}

// ---- the bottom bar

BarWidths phone_bar_widths(const BarTexts& t, f32 room, f32 s) {
  auto pass = [&](bool home_label, bool icons, bool caption) {
    BarWidths w{.home_label = home_label, .icons = icons, .caption = caption};
    w.build = phone_button_width(icons, t.build, s);
    w.arms = phone_button_width(icons, t.arms, s);
    w.attack = t.share + 12 * s + (caption ? 6 * s + t.caption : 0) + 30 * s;
    w.home = phone_button_width(true, home_label ? t.home : 0, s);
    w.compass = 44 * s;
    w.war = phone_button_width(false, t.war, s) + (t.badge > 0 ? 8 * s + t.badge : 0);
    return w;
  };
  auto total = [&](const BarWidths& w) {
    const f32 gaps = w.compass > 0 ? 5 : 4;
    return w.build + w.arms + w.attack + w.home + w.compass + w.war + gaps * 6 * s + 4 * s;
  };
  // What gives way first: the HOME label, then the BUILD and ARMS icons, then the ATTACK caption.
  const bool home_label = total(pass(true, true, true)) <= room;
  const bool icons = total(pass(home_label, true, true)) <= room;
  const bool caption = total(pass(home_label, icons, true)) <= room;
  BarWidths w = pass(home_label, icons, caption);
  if (total(w) <= room) return w;
  // Still too wide: the compass goes (a hold on HOME faces north too), then
  // BUILD, ARMS, HOME and WAR narrow alike, so the share stays whole and no
  // button is drawn over its neighbour.
  w.compass = 0;
  const f32 over = total(w) - room;
  if (over <= 0) return w;
  const f32 others = w.build + w.arms + w.home + w.war;
  const f32 keep = others > over ? (others - over) / others : 0;
  for (f32* x : {&w.build, &w.arms, &w.home, &w.war}) *x *= keep;
  if (keep == 0) w.attack = std::max(room - 4 * 6 * s - 4 * s, 0.0f);
  return w;
}

// The attack row's face: the bar framed in red, the row in its content, and
// the row's taps turned into actions; a press outside the bar and the target's
// card puts the row away.
void phone_attack_row_face(PhonePieces& p, ui::Rect bar, ui::Rect content) {
  Hud& hud = p.hud;
  TargetState& aim = hud.target;
  const f32 s = p.layout.scale;
  (void)bar;
  remove_targets(aim, {HudTargetKind::Release, HudTargetKind::ByLand, HudTargetKind::BySea, HudTargetKind::Shot,
                       HudTargetKind::ShareOpen});
  std::vector<HudTarget> taps;
  phone_attack_row(p.ui, hud, p.input, content, content.height(), s, PHONE_ROW_WIDTHS, aim.targets, taps);
  for (const HudTarget& tap : taps) {
    switch (tap.kind) {
      case HudTargetKind::Shot:
        // The release of the hold that opened the row sends nothing.
        if (!tap.shot || !attack_row_send_allowed(hud.bar_press_at, aim.row_opened_at)) break;
        p.actions.push_back(hud_action::TouchFire{tap.shot == view::ShotKind::Probe ? u8{0}
                                                  : tap.shot == view::ShotKind::Share ? u8{1}
                                                                                      : u8{2}});
        break;
      case HudTargetKind::ByLand: aim.by_sea = false; break;
      case HudTargetKind::BySea: aim.by_sea = true; break;
      case HudTargetKind::Release:
        aim.attack_row_open = false;
        p.actions.push_back(hud_action::TouchAimReleased{});
        break;
      case HudTargetKind::ShareOpen:
        if (!dock_control_hidden(hud, 1)) hud.share_drawer_open = true;
        break;
      default: break;
    }
  }
  const ui::PointerState& pointer = p.ui.ctx().input().pointer;
  if (pointer.button_pressed(ui::PointerButton::Primary) && pointer.press_origin) {
    const ui::Pos2 at = *pointer.press_origin;
    if (!bar.contains(at) && !(aim.card_rect && aim.card_rect->contains(at))) aim.attack_row_open = false;
  }
}

ui::Vec2 count_badge_size(ui::Ui& ui, u64 count, f32 s) {
  return {std::max(8 * s + text_width(ui, std::to_string(count), ui::display_font(12 * s)), 16 * s), 16 * s};
}

void north_up_button(ui::Ui& ui, const Hud& hud, ui::Rect rect, std::vector<GuideAnchor>& elements,
                     std::vector<u8>& taps) {
  const f32 side = std::min(rect.width(), rect.height());
  ui::Ui dial = ui.child_ui_with_id(ui::Rect::from_center_size(rect.center(), {side, side}),
                                    ui::Layout::left_to_right(ui::Align::Min),
                                    ui::Id::make("phone_bottom_bar").with(CODE_NORTH_UP));
  const ui::Response r = compass_dial(dial, side, hud.camera_yaw);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "North up"));
  ui::hover_text(r, "North up");
  elements.push_back({CODE_NORTH_UP, 0, 0, 0, rect});
  if (r.clicked()) taps.push_back(CODE_NORTH_UP);
}

bool phone_home_button(ui::Ui& ui, Hud& hud, ui::Rect rect, bool label, f32 s, std::vector<GuideAnchor>& elements,
                       std::vector<u8>& taps) {
  const ui::Response r = phone_button(ui, rect, ui::Id::make("phone_bottom_bar").with(CODE_HOME),
                                      static_cast<u8>(ui::IconKind::Mountains), label ? "HOME" : "", 0,
                                      ui::body_font(18 * s), true, s);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "HOME"));
  ui::hover_text(r, "Centre on your realm; hold to face north");
  elements.push_back({CODE_HOME, 0, 0, 0, rect});
  // A long press turns the camera north once; the release that ends it is no tap.
  const bool held = hud.long_press_latched;
  const bool long_press = long_press_in_rect(ui.ctx(), hud, r);
  if (phone_tapped(ui, r, rect) && !held && !long_press) taps.push_back(CODE_HOME);
  return long_press;
}

namespace {

enum class BarFace : u8 { Tabs, ToolSheet, ShareDrawer, AttackRow };

// ATTACK: a gold-rimmed button with the caption and the share, and its marker:
// the red reticle (and a red rim round the button) while a target is armed,
// else a small triangle pointing up.
ButtonTap attack_button(PhonePieces& p, ui::Rect r, ui::Id id, bool armed, bool share_held, bool caption_on,
                        const std::string& share_text) {
  const f32 s = p.layout.scale;
  const ui::Response resp = p.ui.interact(r, id, ui::Sense::click());
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "ATTACK"));
  ui::Painter& paint = p.ui.painter();
  const ui::CornerRadius corner =
      ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(0.22f * r.height(), 9 * s)));
  paint.rect_filled(r, corner, resp.hovered() ? BUTTON_HOVERED : BUTTON_FILL);
  paint.rect_stroke_inside(r, corner, {2, GOLD});
  const ui::FontId caption_font = ui::body_font(12 * s);
  f32 x = r.min.x + 12 * s;
  if (share_held) {
    // A lesson holds the share back: the caption alone, in text colour.
    paint.text({x, r.center().y}, ui::Align2::left_center(), "ATTACK", caption_font, TEXT);
  } else {
    if (caption_on) x = paint.text({x, r.center().y}, ui::Align2::left_center(), "ATTACK", caption_font, DIM_TEXT).max.x + 6 * s;
    label(p.ui, {x, r.center().y}, ui::Align2::left_center(), share_text, ui::display_font(22 * s), TEXT, id.with("share"));
  }
  const ui::Pos2 c{r.max.x - 13 * s, r.center().y};
  if (armed) {
    paint.rect_stroke_inside(r, corner, {2, RED});
    paint.circle_stroke(c, 4.5f * s, {1.5f * s, RED});
    for (const ui::Vec2 d : {ui::Vec2{1, 0}, ui::Vec2{-1, 0}, ui::Vec2{0, 1}, ui::Vec2{0, -1}})
      paint.line_segment(c + d * (2.5f * s), c + d * (7 * s), {1.5f * s, RED});
  } else {
    paint.add(ui::convex_polygon({{c.x - 5 * s, c.y + 3 * s}, {c.x + 5 * s, c.y + 3 * s}, {c.x, c.y - 4 * s}}, TEXT, {}));
  }
  ui::hover_text(resp, armed ? "The attack row: 1%, ALL, land or sea; hold for any target"
                             : "The share of your troops each attack sends; hold for the attack row");
  return ButtonTap{.tapped = phone_tapped(p.ui, resp, r), .hovered = resp.hovered(), .held = resp.is_pointer_button_down_on(),
                   .response = resp};
}

// WAR: its look by what the board holds (nothing: disabled; open: gold; threats:
// red; else plain), the label and the count badge centred together.
ButtonTap war_button(PhonePieces& p, ui::Rect r, ui::Id id, bool war_items, bool open, bool threats, u64 count) {
  const f32 s = p.layout.scale;
  const ui::Response resp = p.ui.interact(r, id, ui::Sense::click());
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "WAR"));
  ui::Painter& paint = p.ui.painter();
  const ui::CornerRadius corner =
      ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(8 * s, r.height() / 2)));
  const ui::Color32 fill = !war_items ? ui::Color32::from_rgb(20, 24, 34) : resp.hovered() ? BUTTON_HOVERED : BUTTON_FILL;
  paint.rect_filled(r, corner, fill);
  ui::Color32 ink = TEXT;
  if (!war_items) {
    ink = DIM_TEXT;
    paint.rect_stroke_inside(r, corner, {1, SLATE});
  } else if (open) {
    ink = GOLD;
    paint.rect_stroke_inside(r, corner, {2, GOLD});
  } else if (threats) {
    ink = RED;
    paint.rect_stroke_inside(r, corner, {2, RED});
  } else if (resp.hovered()) {
    paint.rect_stroke_inside(r, corner, {1, HOVER_OUTLINE});
  }
  const ui::FontId font = ui::body_font(18 * s);
  const f32 label_w = text_width(p.ui, "WAR", font);
  const ui::Vec2 badge_size = count > 0 ? count_badge_size(p.ui, count, s) : ui::Vec2{0, 0};
  const f32 x0 = r.center().x - (label_w + (count > 0 ? 8 * s + badge_size.x : 0)) / 2;
  paint.text({x0, r.center().y}, ui::Align2::left_center(), "WAR", font, ink);
  if (count > 0) {
    const ui::Rect badge = ui::Rect::from_min_size({x0 + label_w + 8 * s, r.center().y - badge_size.y / 2}, badge_size);
    const ui::CornerRadius round6 = ui::CornerRadius::same(ui::CornerRadius::clamp_round(6 * s));
    paint.rect_filled(badge, round6, ui::Color32::from_rgb(14, 18, 32));
    if (war_items && threats) paint.rect_stroke(badge, round6, {1, RED});
    label(p.ui, badge.center(), ui::Align2::center_center(), std::to_string(count), ui::display_font(12 * s),
          threats ? RED : war_items ? TEXT : DIM_TEXT, id.with("war_count"));
  }
  ui::hover_text(resp, "The war board: your fights, landing boats and warships, and what is coming at you");
  return ButtonTap{.tapped = phone_tapped(p.ui, resp, r), .hovered = resp.hovered(), .held = resp.is_pointer_button_down_on(),
                   .response = resp};
}

// BUILD or ARMS: the bars' button with its icon while icons are on, gold while its drawer is open.
ButtonTap drawer_tab(PhonePieces& p, ui::Rect r, ui::Id id, ui::IconKind icon, const std::string& text, bool open,
                     bool icons, std::string_view hover) {
  const f32 s = p.layout.scale;
  const ui::Response resp = phone_bar_button(p.ui, r, id, static_cast<u8>(icon), text, open ? 3 : 0,
                                             ui::body_font(18 * s), icons, s);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, text));
  ui::hover_text(resp, hover);
  return ButtonTap{.tapped = phone_tapped(p.ui, resp, r), .hovered = resp.hovered(), .held = resp.is_pointer_button_down_on(),
                   .response = resp};
}

}  // namespace

void phone_bottom_bar(PhonePieces& p) {
  const f32 s = p.layout.scale;
  Hud& hud = p.hud;
  const ui::Id id = ui::Id::make("phone_bottom_bar");
  const ui::Rect full = p.layout.bottom_bar;
  const ui::FontId font = ui::body_font(18 * s);
  const ui::PointerState& pointer = p.ui.ctx().input().pointer;
  const bool pressed = pointer.button_pressed(ui::PointerButton::Primary);

  // 1. The press's clock, and the attack aim: ready while it is armed; the row
  // it opened goes when it is not.
  if (pressed) hud.bar_press_at = p.input.anim_time;
  TargetState& aim = hud.target;
  const bool ready = p.local && aim_armed(hud, p.input);
  if (!ready) aim.attack_row_open = false;
  const bool armed = ready && aim.confirm;

  // 2–3. The face. A tool armed anew starts locked for the warship purchase and the landing only.
  if (hud.aim_mode != hud.tool_locked_for.first ||
      ((hud.aim_mode == 1 || hud.aim_mode == 2) && hud.aim_kind != hud.tool_locked_for.second)) {
    hud.tool_locked_for = {hud.aim_mode, hud.aim_kind};
    hud.tool_locked = hud.aim_mode == 3 || hud.aim_mode == 7;
  }
  BarFace face = BarFace::Tabs;
  if (p.local) {
    if (aim.attack_row_open && ready) face = hud.share_drawer_open ? BarFace::ShareDrawer : BarFace::AttackRow;
    else if (command_card_shown(hud, p.input)) face = BarFace::ToolSheet;
    else if (hud.share_drawer_open) face = BarFace::ShareDrawer;
    if (face != BarFace::Tabs) hud.drawer = DRAWER_CLOSED;
  }
  if (face != BarFace::ShareDrawer) hud.share_drawer_open = false;

  // 4. The panel, rimmed by its face; watching, a short panel at the right end
  // with HOME and the compass only.
  const f32 watch_w = std::min((12 + 6) * s + phone_button_width(true, text_width(p.ui, "HOME", font), s) + 44 * s, full.width());
  const ui::Rect bar = p.local ? full : ui::Rect{{full.max.x - watch_w, full.min.y}, full.max};
  const ui::Color32 rim = face == BarFace::ToolSheet ? GOLD : face == BarFace::AttackRow ? RED : SLATE;
  bar_panel(p.ui, bar, s, rim);
  record_hud_rect(p.ui.ctx(), "phone_bar", bar);
  p.ui.interact(bar, id, ui::Sense::hover());
  const f32 content_h = (hud.aim_mode == static_cast<u8>(AimMode::Cable) ? 64 : 44) * s;
  const ui::Rect content = ui::Rect::from_center_size(bar.center(), {bar.width() - 12 * s, content_h});
  // 16. A press outside the bar closes the share drawer.
  const bool pressed_outside = pressed && pointer.press_origin && !bar.contains(*pointer.press_origin);

  // 5. The faces other than the tab row.
  switch (face) {
    case BarFace::ShareDrawer:
      phone_share_drawer(p, content);
      if (pressed_outside) hud.share_drawer_open = false;
      return;
    case BarFace::AttackRow: phone_attack_row_face(p, bar, content); return;
    case BarFace::ToolSheet: {
      std::vector<CardRegion> regions;
      std::vector<CardTag> taps;
      phone_command_card(p.ui, hud, p.input, content, s, regions, taps);
      for (const CardRegion& r : regions) hud.element_list.push_back({static_cast<u8>(r.tag), 0, 0, 0, r.rect});
      apply_command_card_taps(hud, p.input, taps, p.actions);
      return;
    }
    case BarFace::Tabs: break;
  }
  remove_targets(aim, {HudTargetKind::Release, HudTargetKind::ByLand, HudTargetKind::BySea, HudTargetKind::Shot,
                       HudTargetKind::ShareOpen});

  // 6. The tab widths, from the counts.
  const bool war_items = p.local && war_board_has_rows(*p.input.match, *p.local, p.hud.hull_marks);
  const bool share_held = dock_control_hidden(hud, 1);
  const f32 gap = 6 * s;
  const ui::FontId share_font = ui::display_font(22 * s), caption_font = ui::body_font(12 * s);
  const std::string share_text = phone_share_text(hud.attack_share);
  BarWidths w{.home = phone_button_width(true, text_width(p.ui, "HOME", font), s),
              .compass = 44 * s,
              .home_label = true,
              .icons = true,
              .caption = true};
  u64 war_count = 0;
  bool threats = false;
  if (p.local) {
    const sim::Match& m = *p.input.match;
    const u64 against = attacks_on(m, *p.local) + incoming_threats(m, *p.local).size();
    u64 own = 0;
    for (const auto& a : m.attacks)
      if (a.attacker == *p.local && !a.finished) ++own;
    for (const sim::Unit& u : m.units)
      if (u.alive && u.owner == *p.local && u.kind == sim::UnitKind::Transport) ++own;
    threats = against > 0;
    war_count = threats ? against : own;
    const BarTexts texts{.build = text_width(p.ui, "BUILD", font),
                         .arms = text_width(p.ui, "ARMS", font),
                         .home = text_width(p.ui, "HOME", font),
                         .caption = text_width(p.ui, "ATTACK", caption_font),
                         .share = text_width(p.ui, share_text, share_font),
                         .war = text_width(p.ui, "WAR", font),
                         .badge = war_count > 0 ? count_badge_size(p.ui, war_count, s).x : 0};
    w = phone_bar_widths(texts, content.width(), s);
  }
  const auto span = [&](f32 x0, f32 width) { return ui::Rect{{x0, content.min.y}, {x0 + width, content.max.y}}; };

  // 7–8. The left group: BUILD, ARMS, ATTACK.
  std::vector<u8> taps;
  std::optional<ui::Rect> build_rect, arms_rect;
  if (p.local) {
    f32 x = content.min.x;
    const ui::Rect build = span(x, w.build);
    if (drawer_tab(p, build, id.with(u8{25}), ui::IconKind::City, "BUILD", hud.drawer == DRAWER_BUILD, w.icons,
                   "Build: your buildings, each with its price")
            .tapped)
      taps.push_back(25);
    hud.element_list.push_back({25, 0, 0, 0, build});
    build_rect = build;
    x += w.build + gap;
    const ui::Rect arms = span(x, w.arms);
    if (drawer_tab(p, arms, id.with(u8{26}), ui::IconKind::Trefoil, "ARMS", hud.drawer == DRAWER_ARMS, w.icons,
                   "Arms: landings, warships, bombs, the craft")
            .tapped)
      taps.push_back(26);
    hud.element_list.push_back({26, 0, 0, 0, arms});
    arms_rect = arms;
    x += w.arms + gap;
    const ui::Rect attack = span(x, w.attack);
    const ButtonTap tap = attack_button(p, attack, id.with(u8{27}), armed, share_held, w.caption, share_text);
    hud.element_list.push_back({27, 0, 0, 0, attack});
    // 11. A hold opens the attack row, once per press; the release that ends it is no tap.
    const bool latched = hud.long_press_latched;
    const bool fired = tap.held && long_press_in_rect(p.ui.ctx(), hud, tap.response);
    if (fired) {
      if (p.input.match->spawn_phase) {
      } else if (ready) {
        aim.attack_row_open = true;
        aim.row_opened_at = p.input.anim_time;
        log::info(LOG_PHONE, "touch: ATTACK held: the attack row open");
      } else {
        show_hud_hint(hud, "Tap a target first", p.input.anim_time);
        log::info(LOG_PHONE, "touch: ATTACK held with nothing to attack");
      }
    }
    if (tap.tapped && !latched && !fired) taps.push_back(27);
  }

  // 9. The right group, leftwards: WAR, the compass, HOME.
  std::vector<u8> bar_taps;
  {
    f32 x = content.max.x;
    if (p.local) {
      const ui::Rect war = span(x - w.war, w.war);
      if (war_button(p, war, id.with(u8{29}), war_items, hud.sheet == SHEET_WAR_BOARD, threats, war_count).tapped &&
          war_items)
        taps.push_back(29);
      hud.element_list.push_back({29, 0, 0, 0, war});
      x -= w.war + gap;
    }
    if (w.compass > 0) {
      north_up_button(p.ui, hud, span(x - w.compass, w.compass), hud.element_list, bar_taps);
      x -= w.compass + gap;
    }
    // 10. A hold on HOME turns the camera north.
    if (phone_home_button(p.ui, hud, span(x - w.home, w.home), w.home_label, s, hud.element_list, bar_taps))
      p.actions.push_back(hud_action::CentreCamera{true});
  }

  // 13. The tab codes. Opening a drawer closes any sheet; opening the war board closes the drawer.
  for (const u8 code : taps) switch (code) {
      case 25:
        hud.drawer = hud.drawer == DRAWER_BUILD ? DRAWER_CLOSED : DRAWER_BUILD;
        hud.sheet = SHEET_NONE;
        break;
      case 26:
        hud.drawer = hud.drawer == DRAWER_ARMS ? DRAWER_CLOSED : DRAWER_ARMS;
        hud.sheet = SHEET_NONE;
        break;
      case 27:
        if (armed) {
          aim.attack_row_open = true;
          aim.row_opened_at = p.input.anim_time;
        } else if (!share_held) {
          hud.share_drawer_open = true;
          hud.drawer = DRAWER_CLOSED;
        }
        break;
      case 29:
        hud.sheet = hud.sheet == SHEET_WAR_BOARD ? SHEET_NONE : SHEET_WAR_BOARD;
        hud.drawer = DRAWER_CLOSED;
        break;
      default: break;
    }
  for (const u8 tap : bar_taps) p.actions.push_back(hud_action::CentreCamera{tap == CODE_NORTH_UP});

  // 15–16. The drawer over the bar; a press outside it and outside BUILD and ARMS closes it.
  if (!p.local || hud.drawer == DRAWER_CLOSED) return;
  const std::optional<ui::Rect> drawer = phone_drawer(p);
  if (pressed && pointer.press_origin && drawer) {
    const ui::Pos2 at = *pointer.press_origin;
    const bool on_tab = (build_rect && build_rect->contains(at)) || (arms_rect && arms_rect->contains(at));
    if (!drawer->contains(at) && !on_tab) hud.drawer = DRAWER_CLOSED;
  }
}

// ---- the share drawer

void phone_share_drawer(PhonePieces& p, ui::Rect content) {
  const f32 s = p.layout.scale;
  Hud& hud = p.hud;
  std::vector<HudTarget>& targets = hud.target.targets;
  remove_targets(hud.target, {HudTargetKind::Preset, HudTargetKind::Slider, HudTargetKind::Less, HudTargetKind::More});
  const auto span = [&](f32 x0, f32 width) { return ui::Rect{{x0, content.min.y}, {x0 + width, content.max.y}}; };
  const ui::FontId font = ui::body_font(15 * s);
  // The last proposal of the pass wins: presets, then steps, then the track.
  std::optional<f32> proposal;

  // 1. Done, gold-rimmed, with its tick.
  const ui::Rect done = span(content.min.x, 44 * s);
  {
    const ui::Response r = p.ui.interact(done, ui::Id::make("phone_share_done"), ui::Sense::click());
    r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Done"));
    const ui::CornerRadius corner = ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(8 * s, done.height() / 2)));
    p.ui.painter().rect_filled(done, corner, r.hovered() ? BUTTON_HOVERED : BUTTON_FILL);
    p.ui.painter().rect_stroke_inside(done, corner, {2, GOLD});
    ui::draw_icon(p.ui.painter(), ui::Rect::from_center_size(done.center(), ui::Vec2::splat(18 * s / 0.74f)),
                  ui::IconKind::Check, TEXT);
    ui::hover_text(r, "Done");
    hud.element_list.push_back({28, 0, 0, 0, done});
    if (phone_tapped(p.ui, r, done)) hud.share_drawer_open = false;
  }
  // 2. The presets, 52 wide and 6 apart.
  constexpr f32 PRESETS[] = {0.10f, 0.25f, 0.50f, 1.00f};
  f32 x = done.max.x + 6 * s;
  for (usize i = 0; i < std::size(PRESETS); ++i) {
    const ui::Rect r = span(x, 52 * s);
    const std::string text = fmt::format("{:.0f}%", static_cast<f64>(PRESETS[i]) * 100);
    const ui::Response resp = phone_bar_button(p.ui, r, ui::Id::make("phone_preset").with(i), 255, text,
                                               share_preset_lit(hud.attack_share, PRESETS[i]) ? 3 : 0, font, false, s);
    resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, text));
    targets.push_back({HudTargetKind::Preset, std::nullopt, PRESETS[i], r});
    if (phone_tapped(p.ui, resp, r)) proposal = PRESETS[i];
    x += (52 + 6) * s;
  }
  // 3. The steps of ten at both ends of the track when there is room for them.
  ui::Rect track{{x, content.min.y}, content.max};
  const f32 rest = content.max.x - x;
  if (rest >= (120 + 2 * (44 + 6)) * s) {
    const auto step = [&](ui::Rect r, std::string_view text, f32 by, HudTargetKind kind) {
      const ui::Response resp =
          phone_bar_button(p.ui, r, ui::Id::make("phone_step").with(text), 255, text, 0, font, false, s);
      resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(text)));
      targets.push_back({kind, std::nullopt, std::nullopt, r});
      if (phone_tapped(p.ui, resp, r)) proposal = hud.attack_share + by;
    };
    step(span(x, 44 * s), "-10", -0.1f, HudTargetKind::Less);
    step(span(content.max.x - 44 * s, 44 * s), "+10", 0.1f, HudTargetKind::More);
    track = {{x + 50 * s, content.min.y}, {content.max.x - 50 * s, content.max.y}};
  }
  // 4. The track, when at least 44 wide: the share follows the finger.
  if (track.width() >= 44 * s) {
    const ui::Response r = p.ui.interact(track, ui::Id::make("phone_share_track"), ui::Sense::click_and_drag());
    r.widget_info(ui::WidgetInfo::slider(true, hud.attack_share, "Attack share"));
    targets.push_back({HudTargetKind::Slider, std::nullopt, std::nullopt, track});
    const ui::PointerState& pointer = p.ui.ctx().input().pointer;
    const std::optional<ui::Pos2> at = pointer.interact_pos ? pointer.interact_pos
                                       : pointer.any_down()  ? pointer.hover_pos
                                                             : std::nullopt;
    if ((r.clicked() || r.dragged() || r.is_pointer_button_down_on()) && at)
      proposal = share_slider_value(at->x, track.min.x, track.max.x);
    paint_share_slider(p.ui.painter(), track, hud.attack_share, s);
  }
  // 5. The bar's commit: whole per cent, 1 % to 100 %, only a change.
  if (!proposal) return;
  const f32 v = commit_share(*proposal);
  if (std::abs(v - hud.attack_share) <= 0.004f) return;
  hud.attack_share = v;
  p.actions.push_back(hud_action::Order{sim::Action{sim::actions::SetAttackRatio{static_cast<f64>(v)}}});
}

f32 commit_share(f32 proposal) { return std::clamp(std::round(proposal * 100) / 100, 0.01f, 1.0f); }

// ---- the build and arms drawer

std::optional<ui::Rect> phone_drawer(PhonePieces& p) {
  const f32 s = p.layout.scale;
  const sim::Match& match = *p.input.match;
  const u16 realm = *p.local;
  DrawerRow row{.kind = p.hud.drawer, .gap = 8 * s, .scale = s};
  if (p.hud.drawer == DRAWER_BUILD) {
    std::vector<TrayEntry> tray = build_sheet_entries(match, realm, ArmedPair{p.hud.aim_mode, p.hud.aim_kind}, true,
                                                       p.input.selected_unit);
    paths::fit_post_tray_entry(tray, p.hud, match, realm);  // "Post + {}" while the remembered post path applies
    for (sim::UnitKind k : PHONE_BUILD_KINDS) {
      DrawerBuildCell cell{build_drawer_entry(std::string(sim::unit_kind_name_for(match, realm, k)), k, tray), {}, {}};
      if (kind_has_open_path(match, realm, k)) cell.pick_badge = PATH_TO_CHOOSE_BADGE;
      if (const auto it = std::ranges::find(tray, static_cast<u8>(k), &TrayEntry::kind); it != tray.end())
        cell.tooltip = it->tooltip;
      row.build.push_back(std::move(cell));
    }
  } else {
    for (BuildSheetEntry& arms : arms_dock_rows(match, realm, p.hud.aim_mode, p.hud.aim_kind))
      row.weapons.push_back({arms.name, 12, arms.selected, arms});
    const auto ships = static_cast<usize>(std::ranges::count_if(match.units, [&](const sim::Unit& u) {
      return u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship;
    }));
    if (ships > 0) {
      row.weapons.push_back({"Select ships", 10, p.hud.select_ships_mode, std::nullopt});
      row.weapons.push_back({fmt::format("All {} ships", ships), 11, false, std::nullopt});
    }
  }
  const usize cells = row.build.size() + row.weapons.size();
  if (cells == 0) {
    p.hud.drawer = DRAWER_CLOSED;
    return std::nullopt;
  }
  const ui::Rect area = p.layout.drawer_area;
  const f32 visible = drawer_visible_width(area.width(), cells, s);
  const ui::Rect panel{area.min, {area.min.x + visible + 16 * s, area.max.y}};
  const ui::Id id = ui::Id::make("phone_drawer");
  const ui::LayerId layer{ui::Order::Foreground, id};
  ui::Ui ui(p.ui.ctx(), layer, id, panel);
  const ui::BoxStyle box{.stroke = {1.5f, SLATE},
                         .fill = DRAWER_FILL,
                         .corner_radius = 10 * s,
                         .sheen_colour = ui::Color32::from_rgb(255, 179, 71),
                         .sheen = true};
  ui::paint_panel_box(box, ui.painter(), panel);
  record_hud_rect(ui.ctx(), "phone_drawer", panel);
  ui.interact(panel, id.with("panel"), ui::Sense::hover());
  row.rect = ui::Rect{{panel.min.x + 8 * s, panel.min.y + 8 * s}, {panel.min.x + 8 * s + visible, panel.max.y - 8 * s}};
  row.cell = {76 * s, std::min(84 * s, row.rect.height())};
  // Only the cards wholly in view (the strip grown by a point) are the guide's to find.
  std::vector<GuideAnchor> cards;
  const DrawerTaps taps = drawer_row_area(ui, row, cards);
  std::vector<PhoneDrawerEntry> entries, in_view;
  for (const GuideAnchor& c : cards) entries.push_back({c.code, c.value32, c.value16, c.index, c.rect});
  if (row.kind == DRAWER_BUILD) visible_build_entries(std::move(entries), row.rect.expand(1), in_view);
  else visible_arms_entries(std::move(entries), row.rect.expand(1), in_view);
  for (const PhoneDrawerEntry& e : in_view) p.hud.element_list.push_back({e.kind, e.small, e.mid, e.wide, e.rect});
  if (taps.build) {
    p.hud.phone_build_pick = static_cast<u8>(PHONE_BUILD_KINDS[*taps.build]);
    p.hud.drawer = DRAWER_CLOSED;
  } else if (taps.weapon) {
    const DrawerWeaponCell& c = row.weapons[*taps.weapon];
    if (c.code == 12 && c.arms) {
      // A greyed row keeps its touch target and says why it cannot be used.
      if (c.arms->can_build) phone_select_action(p.hud, arms_row_entry(*c.arms), p.actions);
      else if (c.arms->status) show_hud_hint(p.hud, ui::touch_wording(true, *c.arms->status).into_string(), p.input.anim_time);
    } else if (c.code == 10) {
      p.hud.select_ships_mode = !p.hud.select_ships_mode;
    } else if (c.code == 11) {
      p.actions.push_back(hud_action::SelectWarships{});
    }
    p.hud.drawer = DRAWER_CLOSED;
  }
  return panel;
}

void paint_pick_badge(ui::Ui& ui, u8 kind, ui::Rect cell) {
  if (kind != PATH_TO_CHOOSE_BADGE) return;
  const f32 r = 0.07f * cell.height();
  const ui::Pos2 at{cell.max.x - 1.6f * r, cell.min.y + 1.6f * r};
  ui.painter().circle_filled(at, r, ui::SKY_BLUE);
  ui.painter().circle_stroke(at, r, {std::max(1.0f, 0.25f * r), ui::Color32::from_rgb(18, 20, 28)});
}

GuideAnchor weapon_key(const DrawerWeaponCell& cell, ui::Rect rect) {
  const u8 kind_byte = cell.arms ? cell.arms->kind_byte : u8{0};
  const u16 aim = cell.arms ? cell.arms->aim : u16{0};
  return {cell.code, kind_byte, aim, 0, rect};
}

DrawerTaps drawer_row_area(ui::Ui& ui, const DrawerRow& row, std::vector<GuideAnchor>& targets) {
  DrawerTaps taps;
  ui::Ui area = ui.child_ui_with_id(row.rect, ui::Layout::left_to_right(ui::Align::Min), ui.id().with("drawer_row"));
  area.set_clip_rect(row.rect.intersect(ui.clip_rect()));
  drawer_row(area, row, targets, taps);
  return taps;
}

void drawer_row(ui::Ui& ui, const DrawerRow& row, std::vector<GuideAnchor>& targets, DrawerTaps& taps) {
  const ui::Id id = ui::Id::make("phone_drawer_row").with(static_cast<u64>(row.kind == 0 ? 1 : 0));
  const f32 s = row.scale;
  // A finger that scrolled the row is not a tap on the cell it lifts from.
  const ui::PointerState& pointer = ui.ctx().input().pointer;
  const bool still = !pointer.press_origin || !pointer.interact_pos ||
                     (*pointer.interact_pos - *pointer.press_origin).length() <= ui::MAX_CLICK_DIST;
  const ui::ScrollState scroll = ui::horizontal_scroll_area(ui, row.rect, id, [&](ui::Ui& line) {
    ui::Style spaced = line.style();
    spaced.spacing.item_spacing = {row.gap, 0};
    line.set_style(std::make_shared<const ui::Style>(std::move(spaced)));
    for (usize i = 0; i < row.build.size(); ++i) {
      const DrawerBuildCell& c = row.build[i];
      const ui::Rect r = line.allocate_space(row.cell).second;
      const ButtonTap tap = tap_area(line, r, id.with("build").with(i), c.entry.name);
      build_tile_paint(line.painter(), r, tap.response, c.entry, s);
      report_tile_texts(line, r, c.entry, id.with("tile").with(i));
      if (c.pick_badge) paint_pick_badge(line, *c.pick_badge, r);
      if (!c.tooltip.empty())
        ui::hover_text_owned(tap.response, ui::touch_wording(true, c.tooltip).into_string());
      targets.push_back({30, static_cast<u8>(i), 0, 0, r});
      if (tap.tapped && still) taps.build = i;
    }
    for (usize i = 0; i < row.weapons.size(); ++i) {
      const DrawerWeaponCell& c = row.weapons[i];
      const ui::Rect r = line.allocate_space(row.cell).second;
      const usize n = row.build.size() + i;
      const ButtonTap tap = tap_area(line, r, id.with("weapon").with(i), c.text);
      if (c.arms) {
        const BuildTileEntry tile = arms_tile_entry(*c.arms);
        build_tile_paint(line.painter(), r, tap.response, tile, s);
        report_tile_texts(line, r, tile, id.with("tile").with(n));
      } else {
        arms_tile_paint(line.painter(), r, tap.response, c.code == 11 ? ui::IconKind::Figure : ui::IconKind::Warship, c.text,
                        c.selected, s);
      }
      targets.push_back(weapon_key(c, r));
      if (tap.tapped && still) taps.weapon = i;
    }
  });
  // The drawer's own fill over the ends that have more cards out of view.
  const f32 beyond = scroll.content_height - row.rect.width() - scroll.offset;
  paint_edge_fades(ui.painter(), row.rect, ui::Color32::from_rgb(16, 20, 32), scroll.offset, beyond, true, s);
}

std::vector<ui::Shape> edge_fade_shapes(ui::Rect rect, ui::Color32 colour, f32 left, f32 right, bool scaled, f32 s) {
  const f32 f = scaled ? 24 * s : 24.0f;
  std::vector<ui::Shape> out;
  if (rect.width() < 2 * f) return out;
  const auto faded = [&](f32 t) {
    const auto by = [&](u8 v) { return static_cast<u8>(std::clamp(static_cast<f32>(v) * t + 0.5f, 0.0f, 255.0f)); };
    return ui::Color32::from_rgba_premultiplied(by(colour.r), by(colour.g), by(colour.b), by(colour.a));
  };
  if (const f32 a = std::clamp(left / f, 0.0f, 1.0f); a > 0)
    out.push_back(ui::edge_fade_shape({rect.min, {rect.min.x + f, rect.max.y}}, ui::FadeSide::Left, faded(a)));
  if (const f32 b = std::clamp(right / f, 0.0f, 1.0f); b > 0)
    out.push_back(ui::edge_fade_shape({{rect.max.x - f, rect.min.y}, rect.max}, ui::FadeSide::Right, faded(b)));
  return out;
}

void paint_edge_fades(ui::Painter& painter, ui::Rect rect, ui::Color32 colour, f32 left, f32 right, bool scaled, f32 s) {
  for (ui::Shape& shape : edge_fade_shapes(rect, colour, left, right, scaled, s)) painter.add(std::move(shape));
}

f32 drawer_visible_width(f32 drawer_width, usize cards, f32 s) {
  const f32 room = drawer_width - 16 * s;
  const f32 n = static_cast<f32>(cards);
  const f32 strip = n * 76 * s + std::max(n - 1, 0.0f) * 8 * s;
  if (strip <= room) return strip;
  return std::max(std::floor((room - 38 * s) / (84 * s)), 0.0f) * 84 * s + 38 * s;
}

// ---- the sheets

void phone_realm_sheet(PhonePieces& p) {
  if (!p.local) {
    phone_sheet(p, "phone_realm_sheet", "Spectating");
    return;
  }
  const u16 realm = *p.local;
  const sim::Match& match = *p.input.match;
  std::optional<ui::Rect> chat_row;
  phone_sheet(p, "phone_realm_sheet", match.players[realm].name, [&](ui::Ui& body) {
    realm_sheet_body(body, RealmSheetRefs{.hud = p.hud,
                                          .input = p.input,
                                          .match = match,
                                          .realm = realm,
                                          .s = p.layout.scale,
                                          .width = body.available_width(),
                                          .actions = p.actions,
                                          .chat_row = chat_row});
  });
  p.hud.chat_row_rect = chat_row;
}

std::vector<Goal> phone_goal_items(const std::vector<CampaignObjective>& objectives) {
  std::vector<Goal> out;
  for (const CampaignObjective& o : objectives) {
    GoalRowItem item{o.goal > 1 ? fmt::format("{} {}/{}", o.text, std::min(o.done, o.goal), o.goal) : o.text};
    out.push_back({std::move(item), o.done >= o.goal});
  }
  return out;
}

void phone_goals_sheet(PhonePieces& p) {
  const std::vector<Goal> goals =
      p.hud.campaign_run ? phone_goal_items(p.hud.campaign_run->objectives) : std::vector<Goal>{};
  phone_sheet(p, "phone_goals_sheet", "Goals", [&](ui::Ui& body) { goals_card(body, goals, p.layout.scale, true); });
}

void phone_sheet(PhonePieces& p, std::string_view name, std::optional<std::string_view> title, const SheetBody& body,
                 f32 body_width, bool compact_rows) {
  const f32 s = p.layout.scale;
  const ui::Rect space = p.hud.sheet_rect.value_or(overlay_rect(p.layout, false));
  // The sheet is the HUD panel window under the sheet's id: its close button or
  // a swipe raises the panel close flag, which the HUD frame takes.
  const PanelWindowOutput out =
      hud_panel_window(p.ui.ctx(), name, space, title, s, true, compact_rows,
                       scroll_body_closure(&body_width, body ? body : SheetBody([](ui::Ui&) {})));
  if (out.close_rect) p.hud.element_list.push_back({34, 0, 0, 0, *out.close_rect});
}

}  // namespace wq::hud
