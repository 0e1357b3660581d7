#include "wq_hud/research/window.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "wq_hud/research/header.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/now_panel.h"
#include "wq_hud/research/path_rows.h"
#include "wq_hud/research/phone_header.h"
#include "wq_hud/research/phone_roads.h"
#include "wq_hud/research/requests.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/sheet.h"
#include "wq_sim/game/match.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::research {

namespace {

constexpr f32 PHONE_BOARD_W = 866, PHONE_BOARD_H = 395;
constexpr ui::Color32 PHONE_CLOSE_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 PHONE_CLOSE_PRESSED = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 PHONE_CLOSE_RIM = ui::Color32::from_rgb(196, 204, 222);

void phone_report(const ui::Response& r, std::string label) {
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::move(label)));
}

void phone_sound(HudActions& out, u8 kind, f32 pan) {
  out.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = 0});
}

bool phone_pending(const ResearchScreenState& state, u8 project) {
  return std::ranges::any_of(state.pending, [&](const PendingResearch& p) { return p.project == project; });
}

void phone_order(ResearchScreenState& state, HudActions& out, u8 project, f64 now) {
  if (phone_pending(state, project)) return;
  out.push_back(hud_action::Order{sim::Action{sim::Action::Research{static_cast<sim::TechId>(project)}}});
  state.pending.push_back({project, now});
}

void phone_unconfirm(ResearchScreenState& state) {
  state.confirm = -1;
  state.confirm_time = 0;
}

// A press held still on a card long enough: it fires once, in the frame the
// hold is long enough, and the release that ends that press is no tap.
enum class LongTouch : u8 { None, Fired, Released };
constexpr f64 LONG_TOUCH_SECONDS = 0.5;
constexpr f32 LONG_TOUCH_SLACK = 10;

LongTouch long_touch(ui::Context& ctx, const ui::Response& r) {
  const ui::PointerState& p = ctx.input().pointer;
  const f64 pressed_at = p.last_press_time[0];
  const ui::Id key = r.id().with("long_touch");
  const std::optional<f64> fired = ctx.data().get_temp<f64>(key);
  if (r.clicked()) return fired == pressed_at ? LongTouch::Released : LongTouch::None;
  if (!r.is_pointer_button_down_on() || !p.press_origin || !p.hover_pos || fired == pressed_at) return LongTouch::None;
  if (!r.rect().contains(*p.press_origin) || (*p.hover_pos - *p.press_origin).length() > LONG_TOUCH_SLACK) return LongTouch::None;
  const f64 held = ctx.input().time - pressed_at;
  if (held < LONG_TOUCH_SECONDS) {
    ctx.request_repaint_after(LONG_TOUCH_SECONDS - held);
    return LongTouch::None;
  }
  ctx.data().insert_temp(key, pressed_at);
  return LongTouch::Fired;
}

}  // namespace

PhoneResearchLayout phone_research_layout(ui::Rect content, f32 c) {
  const ui::Rect inner{{content.min.x + 24 * c, content.min.y + 8 * c}, {content.max.x - 24 * c, content.max.y - 8 * c}};
  const f32 across = inner.width() / PHONE_BOARD_W, down = inner.height() / PHONE_BOARD_H;
  const f32 s = std::clamp(std::isnan(across) ? down : std::min(across, down), 0.4f, 2.0f);
  const ui::Pos2 o{inner.center().x - PHONE_BOARD_W * s / 2, inner.center().y - PHONE_BOARD_H * s / 2};
  const auto at = [&](f32 x0, f32 y0, f32 x1, f32 y1) { return ui::Rect{{o.x + x0 * s, o.y + y0 * s}, {o.x + x1 * s, o.y + y1 * s}}; };
  PhoneResearchLayout l;
  for (usize i = 0; i < l.tiles.size(); ++i) {
    const f32 x = 500.0f * static_cast<f32>(i) / 7;
    l.tiles[i] = at(x, 345, x + 66, 395);
  }
  l.board = at(0, 0, PHONE_BOARD_W, PHONE_BOARD_H);
  l.header = at(0, 0, PHONE_BOARD_W, 44);
  l.close = at(822, 0, PHONE_BOARD_W, 44);
  l.roads = at(0, 46, 566, 342);
  l.side = at(576, 46, PHONE_BOARD_W, PHONE_BOARD_H);
  l.room = inner;
  l.s = s;
  return l;
}

PhoneHeaderBand phone_header_band(ui::Painter& painter, const PhoneResearchLayout& layout, bool road) {
  const ui::Rect h = layout.header;
  PhoneHeaderBand band{h.min.x, h.min.y, h.max.y, layout.close.min.x, layout.s};
  // A road label longer than its road reaches up past the roads' top: the band
  // ends above it, as far above as the header ends above the roads.
  const f32 gap = layout.roads.min.y - h.max.y;
  for (const PhoneRoadLabel& label : phone_road_labels(painter, layout.roads.min, layout.s))
    band.bottom = std::min(band.bottom, label.rect.min.y - gap);
  const PhoneTitleBlock block = research_title_block(painter, band, road);
  const f32 tall = (road ? block.road_label.max.y : block.title.max.y) - block.title.min.y;
  band.top = std::min(h.min.y, std::max(layout.room.min.y, band.bottom - tall));
  return band;
}

std::vector<ui::Rect> phone_row_rects(const PhoneResearchLayout& layout, f32 s, usize first, usize last) {
  std::vector<ui::Rect> rows;
  for (usize j = first; j < last; ++j) {
    const ui::Pos2 min{layout.side.min.x + 10 * s, layout.side.min.y + (30 + 50 * static_cast<f32>(j)) * s};
    rows.push_back(ui::Rect::from_min_size(min, {layout.side.width() - 20 * s, 44 * s}));
  }
  return rows;
}

SheetMetrics phone_sheet_metrics(f32 s) {
  return {.scale = s,
          .min_size = 12 * s,
          .start_size = 13 * s,
          .inset = 10 * s,
          .disc_top = 26 * s,
          .disc_radius = 22 * s,
          .button_height = 52 * s,
          .button_gap = 8 * s,
          .title_size = 16 * s,
          .status_size = 12 * s,
          .phone = true};
}

void phone_research_screen(ui::Ui& ui, const sim::Match& match, u16 realm, ResearchScreenState& state,
                           const PhoneResearchLayout& layout, f64 now, HudActions& out, bool& close) {
  ui::Context& ctx = ui.ctx();
  ui::Painter& painter = ui.painter();
  const f32 s = layout.s;
  const f32 screen_w = ctx.screen_rect().width();
  const auto pan_of = [&](ui::Rect r) { return control_pan(r.center().x, screen_w); };

  // 1. The header's model and its phone plan, whose learning piece and waiting chip take taps.
  const PhoneHeaderBand band = phone_header_band(painter, layout, culture_road(realm, match).has_value());
  const ResearchHeader header = build_research_header(match, realm);
  const PhoneHeaderPlan plan = phone_header_layout(painter, band, match, realm, header);
  // A piece widened to the header band's height, centred on the piece.
  const auto header_piece = [&](PhoneChipKind kind) -> std::optional<ui::Rect> {
    for (const PhoneHeaderChip& chip : plan.chips) {
      if (chip.kind != kind) continue;
      const f32 mid = chip.rect.center().y, half = (band.bottom - band.top) / 2;
      return ui::Rect{{chip.rect.min.x, mid - half}, {chip.rect.max.x, mid + half}};
    }
    return std::nullopt;
  };
  std::optional<PhoneChipKind> pressed_piece;

  // 2. The close button, drawn before the rest of the page.
  {
    const ui::Rect r{{layout.close.min.x, layout.close.min.y + 2 * s}, {layout.close.max.x, layout.close.max.y - 2 * s}};
    const ui::Response tap = ui.interact(layout.close, ui::Id::make("phone_research_x"), ui::Sense::click());
    phone_report(tap, "Close");
    const bool pressed = tap.is_pointer_button_down_on();
    const u8 radius = ui::box_radius_byte(std::round(std::min(8 * s, r.height() / 2)));
    painter.rect_filled(r, ui::CornerRadius::same(radius), pressed ? PHONE_CLOSE_PRESSED : PHONE_CLOSE_FILL);
    if (pressed) painter.rect_stroke(r, ui::CornerRadius::same(radius), {1, PHONE_CLOSE_RIM});
    const f32 side = 14 * s / 0.72f;
    ui::draw_icon(painter, ui::Rect::from_center_size(layout.close.center(), {side, side}), static_cast<ui::IconKind>(28),
                  ui::LIGHT_TEXT);
    if (tap.clicked()) close = true;
  }

  // 3. The learning piece selects the running project.
  if (const std::optional<ui::Rect> piece = header_piece(PhoneChipKind::Learning); piece && header.project < sim::TECH_COUNT) {
    const ui::Response tap = ui.interact(*piece, ui::Id::make("phone_research_learning"), ui::Sense::click());
    phone_report(tap, header.project_name);
    if (tap.is_pointer_button_down_on()) pressed_piece = PhoneChipKind::Learning;
    if (tap.clicked()) {
      state.selected = static_cast<i8>(header.project);
      phone_unconfirm(state);
      phone_sound(out, SOUND_SELECT, pan_of(*piece));
    }
  }
  // 4. The waiting chip opens the path choice of the first kind that waits.
  if (const std::optional<ui::Rect> piece = header_piece(PhoneChipKind::Waiting); piece && !header.waiting_kinds.empty()) {
    const ui::Response tap = ui.interact(*piece, ui::Id::make("phone_research_waiting"), ui::Sense::click());
    phone_report(tap, waiting_paths_text(header.waiting_kinds.size()));
    if (tap.is_pointer_button_down_on()) pressed_piece = PhoneChipKind::Waiting;
    if (tap.clicked()) out.push_back(hud_action::ChoosePath{header.waiting_kinds.front()});
  }

  // 5. The project cards of the roads: a long touch plans the project with its
  // needs, a double tap starts it, a tap selects it (a second tap lets it go).
  const ResearchTreeLists tree = research_tree_lists(match, realm, layout.roads.min, s);
  const std::vector<ResearchNode>& cards = tree.nodes;
  const std::vector<PhoneCardState>& card_states = tree.states;
  prune_pending_research(state.pending, match, realm, state.waiting, now);
  u8 pressed_card = 255;
  for (const ResearchNode& c : cards) {
    const ui::Rect grown{{c.rect.min.x, c.rect.min.y - 1.5f * s}, {c.rect.max.x, c.rect.max.y + 1.5f * s}};
    const ui::Response r = ui.interact(grown, ui::Id::make("phone_research_card").with(u64{c.project}), ui::Sense::click());
    const std::string name(
        short_project_name(sim::research_project_name(static_cast<sim::TechId>(c.project), sim::realm_culture(match, realm))));
    phone_report(r, name);
    if (r.is_pointer_button_down_on()) pressed_card = c.project;
    const LongTouch touch = long_touch(ctx, r);
    if (touch == LongTouch::Fired) {
      research_click(match, realm, c.project, state, ctx, out, pan_of(grown), now, ClickMode::Phone);
    } else if (r.clicked() && touch != LongTouch::Released) {
      if (r.double_clicked()) {
        research_click(match, realm, c.project, state, ctx, out, pan_of(grown), now, ClickMode::StartSelect);
      } else {
        state.selected = state.selected == static_cast<i8>(c.project) ? i8{-1} : static_cast<i8>(c.project);
        phone_unconfirm(state);
        phone_sound(out, SOUND_SELECT, pan_of(grown));
      }
    }
  }

  // 6. The building tiles.
  std::optional<usize> pressed_tile;
  for (usize i = 0; i < STRIP_KINDS.size(); ++i) {
    const u8 kind = STRIP_KINDS[i];
    const ui::Response tap = ui.interact(layout.tiles[i], ui::Id::make("phone_research_tile").with(u64{i}), ui::Sense::click());
    phone_report(tap, std::string(kind_word(kind)));
    if (tap.is_pointer_button_down_on()) pressed_tile = i;
    if (!tap.clicked()) continue;
    const PathState ps = path_state_of(match, realm, kind);
    const auto* locked = std::get_if<path_state::Locked>(&ps);
    if (!locked) {
      out.push_back(hud_action::ChoosePath{kind});
      continue;
    }
    u32 mask = 0;
    if (locked->opener < sim::TECH_COUNT) {
      mask = 1u << locked->opener;
    } else if (locked->opener == OPENS_AFTER_OWN) {
      for (u8 p = 0; p < sim::TECH_COUNT; ++p) {
        const ProjectState st = project_state(match, realm, p);
        if (st == ProjectState::Open || st == ProjectState::Blocked) mask |= 1u << p;
      }
    }
    if (mask != 0) state.flash = NeedsFlash{mask, now};
  }

  // The side area: the selected project's sheet, or the NOW rows.
  std::optional<ResearchSheet> sheet;
  if (state.selected >= 0 && state.selected < static_cast<i8>(sim::TECH_COUNT))
    sheet = mark_research_pending(build_research_sheet(match, realm, static_cast<u8>(state.selected)), state.waiting);
  const NowList list = now_entries(match, realm);
  std::vector<NowRow> rows;
  for (const NowEntry& e : list.entries) rows.push_back(now_row(match, realm, e));
  const SheetMetrics metrics = phone_sheet_metrics(s);
  bool button_pressed = false, back_pressed = false;
  std::optional<usize> pressed_row;
  std::vector<ui::Rect> row_rects;
  if (sheet) {
    const ui::Rect back = ui::Rect::from_min_size(layout.side.min, {130 * s, 44 * s});
    const ui::Response rb = ui.interact(back, ui::Id::make("phone_research_back"), ui::Sense::click());
    phone_report(rb, "NOW");
    back_pressed = rb.is_pointer_button_down_on();
    if (rb.clicked()) {
      state.selected = -1;
      phone_unconfirm(state);
    }
    const ui::Rect br{{layout.side.min.x + 10 * s, layout.side.max.y - 8 * s - 52 * s},
                      {layout.side.max.x - 10 * s, layout.side.max.y - 8 * s}};
    const ui::Response r = ui.interact(br, ui::Id::make("phone_research_button"), ui::Sense::click());
    const SheetAction& action = sheet->button.action;
    const bool armed_now = action.tag == SheetActionTag::Stop && state.confirm == static_cast<i8>(action.project) &&
                           now - state.confirm_time <= STOP_CONFIRM_SECONDS;
    const SheetButton shown = shown_sheet_button(sheet->button, armed_now);
    phone_report(r, shown.note ? shown.label + " \u00b7 " + *shown.note : shown.label);
    button_pressed = r.is_pointer_button_down_on();
    if (r.clicked()) {
      switch (action.tag) {
        case SheetActionTag::Start: phone_order(state, out, action.project, now); break;
        case SheetActionTag::Queue:
          research_click(match, realm, sheet->project, state, ctx, out, pan_of(br), now, ClickMode::Queue);
          break;
        case SheetActionTag::Stop:
          if (armed_now) {
            out.push_back(hud_action::Order{sim::Action{sim::Action::CancelResearch{static_cast<sim::TechId>(action.project)}}});
            phone_unconfirm(state);
          } else {
            state.confirm = static_cast<i8>(action.project);
            state.confirm_time = now;
          }
          break;
        case SheetActionTag::Warn:
          phone_sound(out, SOUND_REFUSED, pan_of(br));
          flash_research_warning(ctx, action.warning, now);
          break;
        case SheetActionTag::ShowNeeds: {
          u32 mask = 0;
          for (u8 p : action.projects) mask |= 1u << (p % 32);
          state.flash = NeedsFlash{mask, now};
          break;
        }
        case SheetActionTag::None: break;
      }
    }
  } else {
    row_rects = phone_row_rects(layout, s, 0, rows.size());
    for (usize j = 0; j < row_rects.size(); ++j) {
      const NowRow& row = rows[j];
      const ui::Response r = ui.interact(row_rects[j], ui::Id::make("phone_research_row").with(u64{j}), ui::Sense::click());
      phone_report(r, row.title);
      if (r.is_pointer_button_down_on()) pressed_row = j;
      if (!r.clicked()) continue;
      switch (row.action) {
        case 0: out.push_back(hud_action::ChoosePath{row.payload}); break;
        case 1: phone_order(state, out, row.project, now); break;
        case 2:
          state.selected = static_cast<i8>(row.project);
          phone_unconfirm(state);
          phone_sound(out, SOUND_SELECT, pan_of(row_rects[j]));
          break;
        default: break;
      }
    }
  }

  // 10. Drawing, after all input: the header band left of the close button,
  // then the roads with their cards ("YOUR ROAD" under the title on a culture road).
  paint_phone_research_header(painter, band, match, realm, header, plan, research_warning_level(ctx, WARNING_LABORATORY, now),
                              research_warning_level(ctx, WARNING_GOLD, now), pressed_piece, now);
  {
    PhoneRoadsState roads{.selected = state.selected >= 0 ? static_cast<u8>(state.selected) : u8{255}, .flags = state.fresh};
    if (state.flash) {
      roads.flash = true;
      roads.flash_mask = state.flash->mask;
      roads.flash_start = state.flash->start;
    }
    paint_phone_research_roads(painter, PhoneRoadsPage{layout.roads.min, layout.roads.max.x, s, band}, match, realm, cards,
                               card_states, roads, pressed_card, now);
  }
  paint_phone_tiles(painter, match, realm, layout.tiles, s, pressed_tile, now);
  if (sheet) {
    const bool armed = sheet->button.action.tag == SheetActionTag::Stop && state.confirm == static_cast<i8>(sheet->project) &&
                       now - state.confirm_time <= STOP_CONFIRM_SECONDS;
    sheet->armed = armed;
    const SheetBody body = layout_sheet_body(painter, layout.side, metrics, *sheet);
    paint_sheet(painter, match, realm, layout.side, metrics, *sheet, body.marks, armed, button_pressed, back_pressed);
  } else {
    draw_now_column(painter, match, realm, layout.side, row_rects, rows, list.hidden, pressed_row, s);
  }

  // The needs flash lives 1.1 s.
  if (state.flash) {
    const f64 age = (now - state.flash->start) / NEEDS_FLASH_SECONDS;
    if (!(age >= 0 && age < 1)) state.flash.reset();
  }
}

}  // namespace wq::hud::research
