#include "wq_hud/panels/start_gate.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

constexpr u32 GATHER_WITHOUT_RULES = 200;
constexpr ui::Color32 GATE_BLUE = ui::Color32::from_rgb(62, 130, 247);
constexpr ui::Color32 GATE_RED = ui::Color32::from_rgb(232, 72, 78);
constexpr ui::Color32 GATE_GREEN_TEAM = ui::Color32::from_rgb(58, 190, 104);
constexpr ui::Color32 GATE_PURPLE = ui::Color32::from_rgb(168, 108, 255);
constexpr ui::Color32 BAR_TRACK = ui::Color32::from_rgb(8, 10, 18);
constexpr ui::Color32 PICKER_FILL = ui::Color32::from_rgb(10, 13, 22);
// "m:ss" of the ticks left, a partial second counting as a whole one.
std::string gate_clock(u32 ticks) { return game::format_mm_ss(ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }

constexpr ui::Color32 VEIL = ui::Color32::from_rgba_premultiplied(7, 9, 15, 176);

ui::Color32 gate_row_colour(const sim::Match& m, const sim::Realm& r) {
  if (r.in_team) {
    if (m.settings.vs_ai) return r.team == 0 ? GATE_BLUE : GATE_RED;
    switch (r.team) {
      case 0: return GATE_RED;
      case 1: return GATE_BLUE;
      case 2: return GATE_GREEN_TEAM;
      default: return GATE_PURPLE;
    }
  }
  return ui::realm_label_colour(r);
}

template <class Status>
std::vector<GateRow> gate_rows(const sim::Match& m, Status status) {
  std::vector<GateRow> rows;
  for (const u16 id : sim::human_realms(m)) {
    const sim::Realm& r = m.players[id];
    rows.push_back({r.name, gate_row_colour(m, r), status(id)});
  }
  return rows;
}

bool human_local(const sim::Match& m, std::optional<u16> local) {
  if (!local) return false;
  const std::vector<u16> humans = sim::human_realms(m);
  return std::find(humans.begin(), humans.end(), *local) != humans.end();
}

u8 culture_number(const sim::Match& m, u16 realm) { return static_cast<u8>(sim::realm_culture(m, realm)); }

// A labelled rectangle in the widget log (the cards are painted, not laid out).
void log_text(ui::Context& ctx, ui::LayerId layer, ui::Rect rect, std::string_view salt, std::string text) {
  ui::Ui probe(ctx, layer, layer.id.with(salt), rect);
  probe.interact(rect, layer.id.with(salt), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
}

void gate_bar(ui::Painter& p, ui::Rect bar, f32 fraction) {
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(bar.height() / 2));
  p.rect_filled(bar, round, BAR_TRACK);
  if (!std::isfinite(fraction) || fraction <= 0) return;
  p.rect_filled(ui::Rect{bar.min, {bar.min.x + std::min(fraction, 1.0f) * bar.width(), bar.max.y}}, round, ui::GOLD);
}

ui::BoxStyle gate_box() {
  return ui::BoxStyle{.stroke = {1.5f, ui::RIM},
                      .fill = ui::PANEL_FILL,
                      .corner_radius = 10,
                      .sheen_colour = ui::AMBER,
                      .sheen = true};
}

ui::Pos2 card_position(const GatePlacement& place, ui::Vec2 size) {
  ui::Pos2 at{place.rect.center().x - size.x / 2, place.rect.center().y - size.y / 2};
  at.y = std::max(at.y, place.rect.min.y);
  return at;
}

void start_gate_card(ui::Context& ctx, const GatePlacement& place, const std::string& title, bool bar, f32 fraction,
                     std::span<const GateRow> rows) {
  const f32 s = place.scale;
  ui::Painter probe = ui::hud_layer_ui(ctx, ui::Id::make("start_gate_probe"), ui::Order::Background);
  auto title_galley = probe.layout_no_wrap(title, ui::display_font(20 * s), ui::LIGHT_TEXT);
  const f32 row_font = place.phone ? 15 * s : 13;
  const GateCardShape shape = gate_card_shape(place, rows.size(), title_galley->size().y, bar, row_font);
  const ui::Vec2 size{std::max(shape.content_width, title_galley->size().x) + 32 * s,
                      shape.header_height + static_cast<f32>(shape.rows_shown) * shape.row_height};
  const ui::Pos2 at = card_position(place, size);
  const ui::Area area = ui::Area(ui::Id::make("start_gate")).order(ui::Order::Foreground).fixed_pos(at);
  const ui::Rect card = ui::Rect::from_min_size(at, size);
  area.show(ctx, [&](ui::Ui& ui) {
    ui::Painter& p = ui.painter();
    ui::paint_panel_box(gate_box(), p, card);
    const ui::Pos2 title_at{card.center().x - title_galley->size().x / 2, card.min.y + 12 * s};
    p.galley(title_at, title_galley, ui::LIGHT_TEXT);
    log_text(ctx, ui.layer_id(), ui::Rect::from_min_size(title_at, title_galley->size()), "title", title);
    const f32 content_left = card.center().x - shape.content_width / 2;
    if (bar) {
      const f32 y = title_at.y + title_galley->size().y + 8 * s;
      gate_bar(p, ui::Rect::from_min_size({content_left, y}, {shape.content_width, 6 * s}), fraction);
    }
    const ui::FontId font = ui::body_font(row_font);
    for (usize i = 0; i < rows.size(); ++i) {
      const usize column = i / shape.rows_per_column, line = i % shape.rows_per_column;
      if (column >= shape.columns) break;
      const f32 left = content_left + static_cast<f32>(column) * (shape.column_width + 16 * s);
      const f32 right = left + shape.column_width;
      const f32 top = card.min.y + shape.header_height + static_cast<f32>(line) * shape.row_height;
      const f32 cy = top + shape.row_height / 2;
      const GateRow& row = rows[i];
      const ui::Rect name = p.text({left, cy}, ui::Align2::left_center(), game::cut_with_ellipsis(row.name, place.phone ? 12 : 16), font,
                                   row.colour);
      log_text(ctx, ui.layer_id(), name, fmt::format("row{}", i), row.name);
      if (row.status == GATE_READY || row.status == GATE_LOADING) {
        const bool ready = row.status == GATE_READY;
        const std::string text = ready ? "✓ ready" : "loading…";
        const ui::Rect st = p.text({right, cy}, ui::Align2::right_center(), text, font, ready ? ui::OK_GREEN : ui::DIM_TEXT);
        log_text(ctx, ui.layer_id(), st, fmt::format("state{}", i), text);
        continue;
      }
      // The culture: its emblem in its colour from the column's middle, then its name.
      const f32 d = std::max(shape.row_height - 4 * s, row_font);
      const sim::CultureCard* c = sim::culture_by_id(row.status);
      const ui::Color32 colour = c ? ui::Color32::from_rgb(c->colour[0], c->colour[1], c->colour[2]) : ui::AMBER;
      const f32 mid = (left + right) / 2;
      std::vector<ui::Shape> emblem;
      ui::paint_culture_sigil(emblem, ui::Rect{{mid, cy - d / 2}, {mid + d, cy + d / 2}}, row.status, colour);
      p.extend(std::move(emblem));
      const std::string culture(sim::culture_name(row.status));
      const ui::Rect named = p.text({mid + d / 2 + 8 * s, cy}, ui::Align2::left_center(), culture, font, ui::LIGHT_TEXT);
      log_text(ctx, ui.layer_id(), named, fmt::format("state{}", i), culture);
    }
  });
  ui::register_anchor_rect(ctx, "start_gate", card);
}

void start_gate_choosing_card(ui::Context& ctx, const GatePlacement& place, const std::string& title,
                              std::span<const GateRow> rows, u32 remaining) {
  const f32 s = place.scale;
  ui::Painter probe = ui::hud_layer_ui(ctx, ui::Id::make("start_gate_probe"), ui::Order::Background);
  auto title_galley = probe.layout_no_wrap(title, ui::display_font(20 * s), ui::LIGHT_TEXT);
  const f32 w = std::max(std::min(place.phone ? 640 * s : 600.0f, place.rect.width() - 32 * s), title_galley->size().x);
  const ChipLayout chips = layout_chosen_chips(probe, rows, w, place.phone, s);
  const ui::Vec2 size{w + 32 * s, title_galley->size().y + chips.height + 50 * s};
  const ui::Pos2 at = card_position(place, size);
  const ui::Rect card = ui::Rect::from_min_size(at, size);
  ui::Area(ui::Id::make("start_gate")).order(ui::Order::Foreground).fixed_pos(at).show(ctx, [&](ui::Ui& ui) {
    ui::Painter& p = ui.painter();
    ui::paint_panel_box(gate_box(), p, card);
    const ui::Pos2 title_at{card.center().x - title_galley->size().x / 2, card.min.y + 12 * s};
    p.galley(title_at, title_galley, ui::LIGHT_TEXT);
    log_text(ctx, ui.layer_id(), ui::Rect::from_min_size(title_at, title_galley->size()), "title", title);
    const f32 bar_top = title_at.y + title_galley->size().y + 8 * s;
    gate_bar(p, ui::Rect::from_min_size({card.center().x - w / 2, bar_top}, {w, 6 * s}), gate_choosing_fraction(remaining));
    const ui::Pos2 origin{card.center().x - chips.width / 2, bar_top + 6 * s + 12 * s};
    paint_chosen_chips(p, chips, origin);
    for (usize i = 0; i < chips.chips.size(); ++i)
      log_text(ctx, ui.layer_id(), chips.chips[i].rect.translate(origin.to_vec2()), fmt::format("chip{}", i),
               chips.chips[i].name->text() + (chips.chips[i].chosen ? " " + chips.chips[i].mark->text() : ""));
  });
  ui::register_anchor_rect(ctx, "start_gate", card);
}

u64 clock_seed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const i64 nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return nanos < 1 ? 1 : static_cast<u64>(nanos);
}

}  // namespace

std::vector<GateRow> gate_rows_ready(const sim::Match& m) {
  return gate_rows(m, [&](u16 id) -> u8 {
    return m.gate && m.gate->loaded.contains(id) ? GATE_READY : GATE_LOADING;
  });
}
std::vector<GateRow> gate_rows_dealt(const sim::Match& m) {
  return gate_rows(m, [&](u16 id) { return culture_number(m, id); });
}
std::vector<GateRow> gate_rows_chosen(const sim::Match& m) {
  return gate_rows(m, [&](u16 id) -> u8 { return culture_number(m, id) != 0 ? 1 : 0; });
}

std::string gate_choosing_header(bool touch, u32 remaining) {
  return fmt::format("{} · {}", touch ? "Choosing" : "The others are choosing", gate_clock(remaining));
}

f32 gate_gather_fraction(const sim::Match& m) {
  const u32 gather = m.settings.start_gate ? std::max<u32>(m.settings.start_gate->gather, 1) : GATHER_WITHOUT_RULES;
  return static_cast<f32>(sim::start_gate_remaining(m)) / static_cast<f32>(gather);
}

f32 gate_choosing_fraction(u32 remaining) { return std::min(1.0f, static_cast<f32>(remaining) / 600.0f); }

GateCardShape gate_card_shape(const GatePlacement& place, usize rows, f32 title_height, bool bar, f32 row_font) {
  const f32 s = place.scale;
  GateCardShape g;
  g.rows_per_column = place.phone ? 8 : std::max<usize>(rows, 1);
  g.column_width = place.phone ? 260 * s : 340;
  g.columns = std::max<usize>((rows + g.rows_per_column - 1) / g.rows_per_column, 1);
  g.rows_shown = std::min(g.rows_per_column, rows);
  g.content_width = static_cast<f32>(g.columns) * g.column_width + static_cast<f32>(g.columns - 1) * 16 * s;
  g.header_height = 12 * s + title_height + 8 * s + (bar ? 6 * s + 8 * s : 0) + 12 * s;
  g.row_height = place.phone ? 8 * s + 15 * s : 25;
  if (g.rows_shown > 0 && g.header_height + static_cast<f32>(g.rows_shown) * g.row_height > place.rect.height())
    g.row_height = std::max((place.rect.height() - g.header_height) / static_cast<f32>(g.rows_shown), 4 * s + row_font);
  return g;
}

ChipLayout layout_chosen_chips(ui::Painter& p, std::span<const GateRow> rows, f32 width, bool touch, f32 scale) {
  const f32 s = touch ? scale : 1.0f;
  const ui::FontId font = ui::body_font(touch ? 15 * scale : 13);
  ChipLayout out;
  out.gap = 8 * s;
  const bool many = touch && rows.size() > 8;
  const usize cut = touch ? (many ? 6 : 10) : 14;
  const std::string mark = many ? "✓" : "✓ chosen";
  const usize columns = many ? 8 : std::min<usize>(std::max<usize>(rows.size(), 1), 4);
  f32 x = 0, y = 0, row_tallest = 0;
  for (usize n = 0; n < rows.size(); ++n) {
    const GateRow& row = rows[n];
    const bool chosen = row.status != 0;
    GateChip chip;
    chip.chosen = chosen;
    chip.name = p.layout_no_wrap(game::cut_with_ellipsis(row.name, cut), font, chosen ? row.colour : ui::DIM_TEXT);
    chip.mark = p.layout_no_wrap(mark, font, ui::OK_GREEN);
    const f32 h = std::max(chip.name->size().y, chip.mark->size().y) + 8 * s;
    if (touch) {
      const f32 column_width = std::max((width - static_cast<f32>(columns - 1) * out.gap) / static_cast<f32>(columns), 1.0f);
      chip.rect = ui::Rect::from_min_size({static_cast<f32>(n % columns) * (column_width + out.gap),
                                           static_cast<f32>(n / columns) * (h + out.gap)},
                                          {column_width, h});
    } else {
      const f32 w = chip.name->size().x + chip.mark->size().x + 24 * s;
      if (x > 0 && x + w > width) {
        x = 0;
        y += row_tallest + out.gap;
        row_tallest = 0;
      }
      chip.rect = ui::Rect::from_min_size({x, y}, {w, h});
      x += w + out.gap;
      row_tallest = std::max(row_tallest, h);
    }
    out.width = std::max(out.width, chip.rect.max.x);
    out.height = std::max(out.height, chip.rect.max.y);
    out.chips.push_back(std::move(chip));
  }
  return out;
}

void paint_chosen_chips(ui::Painter& p, const ChipLayout& layout, ui::Pos2 origin) {
  const f32 inner = layout.gap;  // 8 × scale, as the gap
  for (const GateChip& chip : layout.chips) {
    const ui::Rect r = chip.rect.translate(origin.to_vec2());
    p.rect(r, ui::CornerRadius::same(8), ui::CONTROL_FILL, {});
    p.rect_stroke_inside(r, ui::CornerRadius::same(8), {1, chip.chosen ? ui::OK_GREEN : ui::RIM});
    p.galley({r.min.x + inner, r.center().y - chip.name->size().y / 2}, chip.name, ui::DIM_TEXT);
    if (chip.chosen)
      p.galley({r.max.x - inner - chip.mark->size().x, r.center().y - chip.mark->size().y / 2}, chip.mark, ui::OK_GREEN);
  }
}

bool start_gate_picker(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  const sim::Match& m = *in.match;
  const bool human = human_local(m, in.local_realm);
  if (!m.gate || m.gate->phase != 1 || !human) {
    if (hud.culture_screen && hud.culture_screen_gate) {
      hud.culture_screen.reset();
      hud.culture_screen_gate = false;
    }
    return false;
  }
  const u16 local = *in.local_realm;
  if (!hud.culture_screen || !hud.culture_screen_gate) {
    // The gate's deal, seeded by the seat: three of the six when the deal is of
    // three, else all six and the Random card. A start from the relay gives the
    // lobby's deal and seed; otherwise the player's own set-up deals. The card
    // the player last chose is the one in focus when the deal holds it.
    const bool three = hud.forced_deal ? hud.forced_deal->deal_three : hud.match_choices.deal;
    const u64 seed = hud.forced_deal ? hud.forced_deal->seed : static_cast<u64>(local) ^ m.settings.seed;
    hud.culture_screen = deal_cultures(hud.match_choices.culture, three, seed, true);
    hud.culture_screen_gate = true;
  }
  CultureChoiceState& screen = *hud.culture_screen;
  const u32 remaining = sim::start_gate_remaining(m);
  const bool touch = hud.layout_class != 0;
  const u8 realm_has = culture_number(m, local);
  std::string header;
  bool chosen = hud.culture_choice != 255 || realm_has != 0;
  if (!chosen) {
    if (remaining >= 2) {
      header = fmt::format("{} · {}", touch ? "Choose a culture" : "Choose your culture", gate_clock(remaining));
    } else {
      // The last two ticks: the choice is made for the player.
      hud.culture_choice = culture_for_seat(screen, clock_seed());
      chosen = true;
    }
  }
  if (chosen) {
    const u8 culture = hud.culture_choice != 255 ? hud.culture_choice : realm_has;
    if (!screen.chosen) settle_culture_screen(screen, culture, static_cast<f64>(in.anim_time));
    header = gate_choosing_header(touch, remaining);
  }
  const std::vector<GateRow> chips = gate_rows_chosen(m);
  const ui::Rect screen_rect = ui::hud_screen_rect(ctx);
  const f32 s = touch ? hud.hud_scale * (hud.layout_class == 1 ? 1.2f : 1.0f) : 1.0f;
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("start_gate_picker")};
  ui::Ui page(ctx, layer, layer.id, screen_rect);
  page.painter().rect_filled(screen_rect, ui::CornerRadius::same(0), PICKER_FILL);
  page.interact(screen_rect, layer.id.with("catch"), ui::Sense{.clicks = true});
  ChipLayout chip_layout;
  f32 band = 0;
  if (!chips.empty()) {
    chip_layout = layout_chosen_chips(page.painter(), chips, std::max(screen_rect.width() - 32 * s, 1.0f), touch, s);
    band = chip_layout.height + 16 * s;
  }
  ui::Ui area = page.child_ui(ui::Rect{screen_rect.min, {screen_rect.max.x, screen_rect.max.y - band}},
                              ui::Layout::top_down(ui::Align::Center));
  log_text(ctx, layer, ui::Rect::from_min_size(screen_rect.min, {10, 10}), "header", header);
  // The culture choice screen in the picker's area: timed, so a take fixes the
  // seat's culture and the clock settles an untaken one.
  culture_screen_host_in(area, hud, std::nullopt, actions, clock_seed());
  if (!touch) {
    const std::string clock = gate_clock(remaining);
    const ui::Rect r = page.painter().text({screen_rect.max.x - 24, screen_rect.min.y + 16}, ui::Align2::right_top(), clock,
                                           ui::display_font(22), ui::GOLD);
    log_text(ctx, layer, r, "clock", clock);
  }
  if (!chips.empty()) {
    const ui::Pos2 origin{screen_rect.center().x - chip_layout.width / 2, screen_rect.max.y - band + 8 * s};
    paint_chosen_chips(page.painter(), chip_layout, origin);
    for (usize i = 0; i < chip_layout.chips.size(); ++i)
      log_text(ctx, layer, chip_layout.chips[i].rect.translate(origin.to_vec2()), fmt::format("chip{}", i),
               chip_layout.chips[i].name->text() + (chip_layout.chips[i].chosen ? " " + chip_layout.chips[i].mark->text() : ""));
  }
  return hud.culture_screen.has_value();
}

GatePlacement start_gate_placement(const Hud& hud, const ui::Rect& screen) {
  // Once the phone HUD has laid out its frame, the card sits in its content
  // just below the top edge, at the phone's scale.
  if (hud.layout_class == 2 && hud.phone_layout) {
    const f32 s = hud.phone_layout->scale;
    ui::Rect rect = screen;
    rect.min.y += 4 * s;
    return GatePlacement{true, s, rect};
  }
  return GatePlacement{false, 1.0f, screen};
}

void start_gate_panel(ui::Context& ctx, Hud& hud, const HudInput& in) {
  const sim::Match& m = *in.match;
  if (!m.gate) return;
  const GatePlacement place = start_gate_placement(hud, ui::hud_screen_rect(ctx));
  ui::Painter veil = ui::hud_layer_ui(ctx, ui::Id::make("start_gate_veil"), ui::Order::Background);
  veil.rect_filled(ui::hud_screen_rect(ctx), ui::CornerRadius::same(0), VEIL);
  const u32 remaining = sim::start_gate_remaining(m);
  switch (m.gate->phase) {
    case 0: {
      const std::string title = fmt::format("{} · {}", place.phone ? "Waiting" : "Waiting for players", gate_clock(remaining));
      start_gate_card(ctx, place, title, !place.phone, gate_gather_fraction(m), gate_rows_ready(m));
      break;
    }
    case 1:
      start_gate_choosing_card(ctx, place, gate_choosing_header(place.phone, remaining), gate_rows_chosen(m), remaining);
      break;
    case 2: start_gate_card(ctx, place, "The cultures", false, 0, gate_rows_dealt(m)); break;
    default: break;
  }
}

}  // namespace wq::hud
