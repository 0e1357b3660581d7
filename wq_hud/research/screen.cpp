#include "wq_hud/research/screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "wq_hud/research/arrows.h"
#include "wq_hud/research/card.h"
#include "wq_hud/research/header.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/now_panel.h"
#include "wq_hud/research/path_rows.h"
#include "wq_hud/research/requests.h"
#include "wq_hud/research/sheet.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 CLOSE_DISC = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 CLOSE_DISC_HOVER = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 ROAD_SEPARATOR = ui::Color32::from_rgba_premultiplied(5, 6, 8, 77);
constexpr ui::Color32 SLATE_ICON = ui::Color32::from_rgb(86, 98, 126);
constexpr ui::Color32 SCREEN_LIGHT = ui::Color32::from_rgb(196, 204, 222);
constexpr std::array<std::string_view, 5> ROAD_WORDS{"ATOM", "SPACE", "AIR", "LAND", "CULTURE"};

ui::Color32 toward_white(ui::Color32 c) { return ui::lerp_colour(c, ui::Color32::from_rgb(255, 255, 255), 0.32f); }

void push_research_sound(HudActions& out, u8 kind, u8 argument, f32 pan) {
  out.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = argument});
}

void pointing(ui::Context& ctx) { ctx.output().cursor_icon = ui::CursorIcon::PointingHand; }

void report(const ui::Response& r, ui::WidgetType type, std::string label) {
  r.widget_info(ui::WidgetInfo::labeled(type, true, std::move(label)));
}

bool knows_project(const sim::Match& match, u16 realm, u8 project) {
  return ((match.realm_rules[realm].research >> project) & 1u) != 0;
}

void screen_icon(ui::Painter& p, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

bool in_family_list(const std::vector<u8>& list, u8 v) { return std::find(list.begin(), list.end(), v) != list.end(); }

bool is_pending(const ResearchScreenState& state, u8 project) {
  return std::any_of(state.pending.begin(), state.pending.end(), [&](const PendingResearch& p) { return p.project == project; });
}

void order_research(ResearchScreenState& state, HudActions& out, u8 project, f64 now) {
  if (is_pending(state, project)) return;
  out.push_back(hud_action::Order{sim::Action{sim::Action::Research{static_cast<sim::TechId>(project)}}});
  state.pending.push_back({project, now});
}

void clear_confirm(ResearchScreenState& state) {
  state.confirm = -1;
  state.confirm_time = 0;
}

}  // namespace

f32 control_pan(f32 x, f32 w) { return std::clamp(0.8f * (x / std::max(w, 1.0f) - 0.5f), -0.4f, 0.4f); }

void queue_ui_sound(ui::Context& ctx, HoverSoundMemory& memory, u8 kind, const ui::Response& response, f32 x,
                    HudActions& out) {
  if (response.hovered()) queue_ui_sound(ctx, memory, kind, response.id().value(), x, out);
}

void queue_ui_sound(ui::Context& ctx, HoverSoundMemory& memory, u8 kind, u64 token, f32 x, HudActions& out) {
  const u64 pass = ctx.frame_nr();
  const auto [entry, fresh] = memory.last.try_emplace(kind);
  const HoverSoundMemory::Last before = entry->second;
  entry->second = {token, pass};
  // The same widget asked in this pass or the one before: its hover goes on.
  if (!fresh && before.token == token && pass <= before.pass + 1) return;
  const f32 pan = control_pan(x, ctx.screen_rect().width());
  push_research_sound(out, 0, kind, std::isnan(pan) ? 0.0f : pan);
}

std::vector<f32> letter_widths(ui::Painter& painter, std::string_view text, const ui::FontId& font) {
  std::vector<f32> widths;
  usize i = 0;
  while (i < text.size()) {
    usize len = 1;
    while (i + len < text.size() && (static_cast<u8>(text[i + len]) & 0xC0) == 0x80) ++len;
    widths.push_back(painter.layout_no_wrap(std::string(text.substr(i, len)), font, ui::WHITE)->size().x);
    i += len;
  }
  return widths;
}

ui::Rect spaced_caps_label(ui::Painter& painter, ui::Pos2 at, u8 align, std::string_view text, const ui::FontId& font,
                           f32 spacing, ui::Color32 colour) {
  const std::vector<f32> widths = letter_widths(painter, text, font);
  f32 total = 0;
  for (f32 w : widths) total += w;
  if (!widths.empty()) total += spacing * static_cast<f32>(widths.size() - 1);
  f32 x = align == 1 ? at.x - total / 2 : at.x;
  const f32 left = x;
  usize i = 0, k = 0;
  f32 height = 0;
  while (i < text.size()) {
    usize len = 1;
    while (i + len < text.size() && (static_cast<u8>(text[i + len]) & 0xC0) == 0x80) ++len;
    const ui::Rect r = painter.text({x, at.y}, ui::Align2::left_center(), std::string(text.substr(i, len)), font, colour);
    height = std::max(height, r.height());
    x += widths[k++] + spacing;
    i += len;
  }
  return ui::Rect{{left, at.y - height / 2}, {left + total, at.y + height / 2}};
}

bool show_research_screen(ui::Context& ctx, const sim::Match& match, std::optional<u16> realm, ResearchScreenState& state,
                          HoverSoundMemory& memory, HudActions& out) {
  if (!realm || *realm >= match.realm_rules.size() || *realm >= match.players.size()) return true;
  const u8 culture = static_cast<u8>(sim::realm_culture(match, *realm));
  const ui::Rect screen = ctx.screen_rect();
  const ResearchLayout layout = research_layout(screen.width(), screen.height());
  const ui::Area area = ui::Area(ui::Id::make("research_screen")).order(ui::Order::Middle).fixed_pos(layout.block.min);
  ctx.move_to_top(area.layer());
  bool close = false;
  area.show(ctx, [&](ui::Ui& ui) {
    draw_research_screen(layout, layout.s, state, ctx.input().time, close, match, *realm, memory, out, ui, culture);
  });
  return close;
}

void draw_research_screen(const ResearchLayout& layout, f32 s, ResearchScreenState& state, f64 now, bool& close,
                          const sim::Match& match, u16 realm, HoverSoundMemory& memory, HudActions& out, ui::Ui& ui,
                          u8 culture) {
  ui::Context& ctx = ui.ctx();
  ui::Painter& painter = ui.painter();
  const f32 screen_w = ctx.screen_rect().width();
  const auto pan_of = [&](ui::Rect r) { return control_pan(r.center().x, screen_w); };
  const bool culture_road_shown =
      !match.settings.part3_off.heritage && sim::culture_heritage(static_cast<sim::Culture>(culture)) != nullptr;

  // 1. the panel
  ui.interact(layout.block, ui::Id::make("research_block"), ui::Sense::click());
  ui::paint_panel_box(ui::BoxStyle{.stroke = {1, ui::AMBER}, .fill = ui::PANEL_FILL, .corner_radius = 14 * s, .sheen = false},
                      painter, layout.block);
  // 2. the title
  {
    const ui::Rect r = painter.text(layout.title_point, ui::Align2::left_center(), std::string(RESEARCH_TITLE),
                                    ui::display_font(s > 0.95f ? 20 : 16), ui::LIGHT_TEXT);
    report(ui.interact(r, ui::Id::make("research_title"), ui::Sense::hover()), ui::WidgetType::Label, std::string(RESEARCH_TITLE));
  }
  // 3. an old stop confirmation goes
  if (state.confirm >= 0 && now - state.confirm_time > STOP_CONFIRM_SECONDS) clear_confirm(state);
  // 4. the close button
  {
    const ui::Response r = ui.interact(layout.close, ui::Id::make("close"), ui::Sense::click());
    report(r, ui::WidgetType::Button, "Close");
    if (r.hovered()) pointing(ctx);
    painter.circle_filled(layout.close.center(), layout.close.width() / 2, r.hovered() ? CLOSE_DISC_HOVER : CLOSE_DISC);
    const f32 side = 0.4f * layout.close.width();
    screen_icon(painter, layout.close.center(), side, 28, ui::LIGHT_TEXT);
    if (r.clicked()) close = true;
  }
  // 5. the header and its waiting chip, 6. painted
  const ResearchHeader header = build_research_header(match, realm);
  const HeaderPlan plan = plan_research_header(painter, layout, header);
  bool waiting_hovered = false;
  for (const HeaderPiece& piece : plan.pieces) {
    if (piece.kind != HeaderPieceKind::WaitingChip) continue;
    const ui::Response r = ui.interact(piece.rect, ui::Id::make("waiting_chip"), ui::Sense::click());
    report(r, ui::WidgetType::Button, waiting_paths_text(header.waiting_kinds.size()));
    if (r.hovered()) {
      waiting_hovered = true;
      pointing(ctx);
      queue_ui_sound(ctx, memory, SOUND_HOVER_SLOT, r, piece.rect.center().x, out);
    }
    if (r.clicked() && !header.waiting_kinds.empty()) out.push_back(hud_action::ChoosePath{header.waiting_kinds.front()});
    break;
  }
  paint_research_header(painter, layout, match, realm, header, plan, research_warning_level(ctx, WARNING_LABORATORY, now),
                        research_warning_level(ctx, WARNING_GOLD, now), waiting_hovered, now);
  for (const HeaderPiece& piece : plan.pieces) {
    std::string text;
    switch (piece.kind) {
      case HeaderPieceKind::LabsChip: text = header.labs_text; break;
      case HeaderPieceKind::SandboxChip: text = std::string(SANDBOX_TEXT); break;
      case HeaderPieceKind::CultureLine: text = header.culture_line.value_or(""); break;
      case HeaderPieceKind::LearningPanel: text = learning_text(header); break;
      case HeaderPieceKind::IdlePanel: text = std::string(LABS_IDLE_TEXT); break;
      case HeaderPieceKind::GoldChip: text = header.gold_text; break;
      case HeaderPieceKind::WaitingChip: continue;
    }
    report(ui.interact(piece.rect, ui::Id::make("header_piece").with(static_cast<u64>(piece.kind)), ui::Sense::hover()),
           ui::WidgetType::Label, std::move(text));
  }
  // 7. the road separators, 8. the road words
  for (usize i = 0; i < layout.separators.size(); ++i) {
    if (i == 3 && !culture_road_shown) continue;
    const RoadSeparator& sep = layout.separators[i];
    painter.hline(sep.x0, sep.x1, sep.y, {1, ROAD_SEPARATOR});
  }
  f32 culture_label_end = 0;
  for (const RoadBand& band : layout.roads) {
    if (band.road == 4 && !culture_road_shown) continue;
    const std::string_view word = ROAD_WORDS[std::min<u8>(band.road, 4)];
    const ui::Rect r = spaced_caps_label(painter, band.label, 0, word, ui::display_font(11 * s), s, ui::DIM_TEXT);
    if (band.road == 4) culture_label_end = r.max.x;
    report(ui.interact(r, ui::Id::make("road").with(u64{band.road}), ui::Sense::hover()), ui::WidgetType::Label, std::string(word));
  }
  // 9. the lane headings
  {
    std::vector<std::pair<LaneHeader, ui::Rect>> headings;
    const std::array<LaneHeader, 3> lanes = lane_headers(match, realm);
    for (usize i = 0; i < 3; ++i) headings.emplace_back(lanes[i], layout.lane_headers[i]);
    std::optional<LaneHeader> heritage_line = culture_road_shown ? heritage_lane_line(match, realm) : std::nullopt;
    if (heritage_line) headings.emplace_back(*heritage_line, layout.heritage_notes[0]);
    const ui::FontId font = ui::body_font(std::max(11 * s, 10.0f));
    for (usize i = 0; i < headings.size(); ++i) {
      const auto& [head, rect] = headings[i];
      const bool lane = i < 3;
      ui::Rect hover = rect;
      if (lane) {
        hover = ui::Rect{{rect.min.x, rect.min.y - 4 * s}, {rect.max.x, rect.max.y + 4 * s}};
      } else {
        const std::vector<f32> w = letter_widths(painter, head.title, font);
        f32 width = 0;
        for (f32 x : w) width += x + 0.8f * s;
        hover = ui::Rect{{rect.min.x, rect.min.y}, {rect.min.x + std::min(width, rect.width()), rect.max.y}};
      }
      const ui::Response r = ui.interact(hover, ui::Id::make("head").with(u64{i}), ui::Sense::hover());
      const bool show_note = r.hovered() && head.note;
      const std::string& text = show_note ? *head.note : head.title;
      const ui::Color32 colour = head.colour == ui::DIM_TEXT ? ui::DIM_TEXT : toward_white(head.colour);
      const ui::Pos2 at = lane ? rect.center() : ui::Pos2{rect.min.x, rect.center().y};
      spaced_caps_label(painter, at, lane ? 1 : 0, text, font, 0.8f * s, colour);
      report(r, ui::WidgetType::Label, text);
    }
  }
  // 10. the states, 11. the pending orders
  const ProjectStates states = collect_project_states(match, realm);
  prune_pending_research(state.pending, match, realm, state.waiting, now);
  // 12. the cards' input
  std::optional<u8> hovered_project;
  const bool shift = ctx.input().modifiers.shift;
  for (u8 p : PROJECT_LIST) {
    if (p == HERITAGE && !culture_road_shown) continue;
    const ui::Rect rect = card_rect(layout, p);
    if (!rect.is_positive()) continue;
    const ui::Response r = ui.interact(rect, ui::Id::make("tech").with(u64{p}), ui::Sense::click());
    report(r, ui::WidgetType::Button,
           std::string(sim::research_project_name(static_cast<sim::TechId>(p), static_cast<sim::Culture>(culture))));
    if (r.hovered()) {
      pointing(ctx);
      queue_ui_sound(ctx, memory, SOUND_HOVER_CARD, r, rect.center().x, out);
      hovered_project = p;
    }
    if (shift) {
      if (r.clicked() && !r.double_clicked()) research_click(match, realm, p, state, ctx, out, pan_of(rect), now, ClickMode::Queue);
    } else if (r.double_clicked()) {
      research_click(match, realm, p, state, ctx, out, pan_of(rect), now, ClickMode::StartSelect);
    } else if (r.clicked()) {
      state.selected = state.selected == static_cast<i8>(p) ? i8{-1} : static_cast<i8>(p);
      clear_confirm(state);
      push_research_sound(out, SOUND_SELECT, 0, pan_of(rect));
    }
  }
  // 13. the sticky hover and the focus
  const std::optional<ui::Pos2> pointer = ctx.input().pointer.hover_pos;
  const bool in_sheet = pointer && pointer->x >= layout.sheet.min.x && pointer->x <= layout.sheet.max.x &&
                        pointer->y >= layout.sheet.min.y && pointer->y <= layout.sheet.max.y;
  if (hovered_project) {
    state.sticky = static_cast<i8>(*hovered_project);
    state.sticky_time = now;
  } else if (state.sticky >= 0 && now - state.sticky_time >= STICKY_SECONDS && !in_sheet) {
    state.sticky = -1;
    state.sticky_time = 0;
  }
  std::optional<u8> focus;
  if (state.selected >= 0) {
    focus = static_cast<u8>(state.selected);
  } else if (hovered_project) {
    focus = hovered_project;
  } else if (state.sticky >= 0) {
    focus = static_cast<u8>(state.sticky);
  }
  // 14. the sheet area's content
  const bool now_list = !focus || *focus >= sim::TECH_COUNT || (*focus == HERITAGE && !culture_road_shown);
  NowList list;
  std::vector<ui::Rect> row_rects;
  std::optional<ResearchSheet> sheet;
  if (now_list) {
    list = now_entries(match, realm);
    row_rects = now_row_rects(layout.sheet, s, list.entries.size());
  } else {
    sheet = mark_research_pending(build_research_sheet(match, realm, *focus), state.waiting);
  }
  // 15. the NOW rows' input
  std::optional<usize> hovered_row;
  for (usize i = 0; now_list && i < std::min(row_rects.size(), list.entries.size()); ++i) {
    const NowRow row = now_row(match, realm, list.entries[i]);
    const ui::Response r = ui.interact(row_rects[i], ui::Id::make("now_row").with(u64{i}), ui::Sense::click());
    report(r, ui::WidgetType::Button, row.title);
    if (r.hovered()) {
      if (row.action != 3) pointing(ctx);
      queue_ui_sound(ctx, memory, SOUND_HOVER_CARD, r, row_rects[i].center().x, out);
      hovered_row = i;
    }
    if (!r.clicked()) continue;
    switch (row.action) {
      case 0: out.push_back(hud_action::ChoosePath{row.payload}); break;
      case 1: order_research(state, out, row.project, now); break;
      case 2:
        state.selected = static_cast<i8>(row.project);
        clear_confirm(state);
        break;
      default: break;
    }
  }
  // 16. the sheet's buttons
  const SheetMetrics metrics = desktop_sheet_metrics(s);
  bool button_hovered = false, back_hovered = false;
  if (sheet) {
    const ui::Rect back{{layout.sheet.min.x + 8 * s, layout.sheet.min.y + 6 * s},
                        {layout.sheet.min.x + 8 * s + 90 * s, layout.sheet.min.y + 6 * s + 26 * s}};
    const ui::Response rb = ui.interact(back, ui::Id::make("sheet_back"), ui::Sense::click());
    report(rb, ui::WidgetType::Button, "NOW");
    back_hovered = rb.hovered();
    if (back_hovered) pointing(ctx);
    if (rb.clicked()) {
      state.selected = -1;
      state.sticky = -1;
      state.sticky_time = 0;
      clear_confirm(state);
    }
    const ui::Rect br = sheet_button_rect(layout.sheet, metrics);
    const ui::Response r = ui.interact(br, ui::Id::make("sheet_button"), ui::Sense::click());
    const SheetAction& action = sheet->button.action;
    const bool armed_now = action.tag == SheetActionTag::Stop && state.confirm == static_cast<i8>(action.project) &&
                           now - state.confirm_time <= STOP_CONFIRM_SECONDS;
    const SheetButton shown = shown_sheet_button(sheet->button, armed_now);
    report(r, ui::WidgetType::Button, shown.note ? shown.label + " \u00b7 " + *shown.note : shown.label);
    button_hovered = r.hovered();
    if (button_hovered && action.tag != SheetActionTag::None) pointing(ctx);
    if (r.clicked()) {
      switch (action.tag) {
        case SheetActionTag::Start: order_research(state, out, action.project, now); break;
        case SheetActionTag::Queue: research_click(match, realm, sheet->project, state, ctx, out, pan_of(br), now, ClickMode::Queue); break;
        case SheetActionTag::Stop:
          if (armed_now) {
            out.push_back(hud_action::Order{sim::Action{sim::Action::CancelResearch{static_cast<sim::TechId>(action.project)}}});
            clear_confirm(state);
          } else {
            state.confirm = static_cast<i8>(action.project);
            state.confirm_time = now;
          }
          break;
        case SheetActionTag::Warn:
          push_research_sound(out, SOUND_REFUSED, 0, pan_of(br));
          flash_research_warning(ctx, action.warning, now);
          break;
        case SheetActionTag::ShowNeeds: {
          u32 mask = 0;
          for (u8 p : action.projects) mask |= 1u << p;
          state.flash = NeedsFlash{mask, now};
          break;
        }
        case SheetActionTag::None: break;
      }
    }
  }
  // 17. the building slots' input
  std::optional<usize> hovered_slot;
  for (usize i = 0; i < STRIP_KINDS.size(); ++i) {
    const u8 kind = STRIP_KINDS[i];
    const ui::Rect rect = layout.slots[i];
    const ui::Response r = ui.interact(rect, ui::Id::make("tile").with(u64{i}), ui::Sense::click());
    report(r, ui::WidgetType::Button, std::string(kind_word(kind)));
    if (r.hovered()) {
      pointing(ctx);
      queue_ui_sound(ctx, memory, SOUND_HOVER_SLOT, r, rect.center().x, out);
      hovered_slot = i;
    }
    if (!r.clicked()) continue;
    const PathState ps = path_state_of(match, realm, kind);
    if (const auto* l = std::get_if<path_state::Locked>(&ps)) {
      if (l->opener < sim::TECH_COUNT) {
        state.flash = NeedsFlash{1u << l->opener, now};
      } else if (l->opener == OPENS_AFTER_OWN) {
        u32 mask = 0;
        for (const ProjectStateEntry& e : states)
          if (e.state == ProjectState::Open || e.state == ProjectState::Blocked) mask |= 1u << e.project;
        if (mask != 0) state.flash = NeedsFlash{mask, now};
      }
    } else {
      out.push_back(hud_action::ChoosePath{kind});
    }
  }
  // 18. the highlight and its family
  std::optional<u8> highlight = hovered_project;
  if (!highlight && hovered_row) highlight = now_row(match, realm, list.entries[*hovered_row]).project;
  if (highlight && *highlight >= sim::TECH_COUNT) highlight.reset();
  if (!highlight && state.selected >= 0) highlight = static_cast<u8>(state.selected);
  const std::vector<u8> family = highlight ? project_family(*highlight, culture) : std::vector<u8>{};
  const auto opacity_of = [&](u8 p) { return !highlight || in_family_list(family, p) ? 1.0f : 0.3f; };
  // 19. the arrows
  {
    std::vector<ArrowCard> cards;
    for (const CardPlace& c : layout.cards) {
      if (c.project == HERITAGE && !culture_road_shown) continue;
      cards.push_back({c.project, c.rect});
    }
    const f32 base_opacity = painter.opacity();
    for (const ResearchArrow& arrow : build_research_arrows(cards, s)) {
      const bool lit = std::all_of(arrow.prerequisites.begin(), arrow.prerequisites.end(),
                                   [&](u8 p) { return knows_project(match, realm, p); });
      const bool target_open = state_in(states, arrow.target) == ProjectState::Open &&
                               std::any_of(states.begin(), states.end(), [&](const auto& e) { return e.project == arrow.target; });
      f32 fill = 1;
      for (const SourceProgress& sp : arrow_source_progress(match, realm, states, arrow.prerequisites)) {
        const f32 f = sp.state == ProjectState::Known ? 1.0f : sp.state == ProjectState::Running ? std::clamp(sp.progress, 0.0f, 1.0f) : 0.0f;
        fill = std::min(fill, f);
      }
      const bool in_family = !highlight || (in_family_list(family, arrow.target) &&
                                            std::any_of(arrow.prerequisites.begin(), arrow.prerequisites.end(),
                                                        [&](u8 p) { return in_family_list(family, p); }));
      painter.set_opacity(base_opacity * (in_family ? 1.0f : 0.3f));
      paint_research_arrow(painter, arrow, research_arrow_flags(lit, target_open), fill, s);
    }
    painter.set_opacity(base_opacity);
  }
  // 20. the culture caption
  const ui::Rect heritage_rect = card_rect(layout, HERITAGE);
  if (culture_road_shown && heritage_rect.is_positive()) {
    const sim::CultureCard* card = sim::culture_by_id(culture);
    ui::Color32 caption = card ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : ui::AMBER;
    if (state_in(states, HERITAGE) == ProjectState::Locked) {
      const auto k = [](u8 v) { return static_cast<u8>(std::round(static_cast<f32>(v) * 115.0f / 255.0f)); };
      caption = ui::Color32::from_rgba_premultiplied(k(caption.r), k(caption.g), k(caption.b), 115);
    }
    const f32 y = heritage_rect.center().y;
    f32 x = std::max(culture_label_end + 8 * s, std::min(layout.lanes[0], heritage_rect.min.x - 8 * s));
    const sim::HeritageProject* h = sim::culture_heritage(static_cast<sim::Culture>(culture));
    const auto opener = static_cast<u8>(h->opens_after);
    screen_icon(painter, {x + 9 * s, y}, 18 * s, project_icon_ids(opener), knows_project(match, realm, opener) ? ui::GOLD : SLATE_ICON);
    x += 23 * s;
    const std::array<ui::Pos2, 2> dots{ui::Pos2{x, y}, ui::Pos2{heritage_rect.min.x, y}};
    painter.dotted_line(dots, caption, 6 * s, s);
    const ui::Pos2 mid{(x + heritage_rect.min.x) / 2, y};
    painter.circle(mid, 7.5f * s, ui::PANEL_FILL, {1, caption});
    if (sim::own_research_count(match, realm) > 0) {
      screen_icon(painter, mid, 9 * s, 35, caption);
    } else {
      painter.text(mid, ui::Align2::center_center(), "1", ui::display_font(11 * s), caption);
    }
    const ui::Rect box = layout.heritage_notes[1];
    const std::string line = heritage_summary_line(culture);
    auto g = ui::fit_text_to_width(ctx, line, std::max(12 * s, 11.0f), 11, 10.5f, box.width(), true, SCREEN_LIGHT);
    painter.galley({box.min.x, box.center().y - g->size().y / 2}, g, SCREEN_LIGHT);
  }
  // 21. the cards
  const std::optional<CultureRoad> road = culture_road(realm, match);
  {
    const f32 base_opacity = painter.opacity();
    for (u8 p : PROJECT_LIST) {
      if (p == HERITAGE && !culture_road_shown) continue;
      const ui::Rect rect = card_rect(layout, p);
      if (!rect.is_positive()) continue;
      std::string description = p == HERITAGE ? heritage_opens_line(culture) : project_short_line(p);
      const ProjectTile tile = build_project_tile(match, realm, p, state_in(states, p), std::move(description),
                                                  highlight == p, ((state.fresh >> p) & 1u) != 0);
      painter.set_opacity(base_opacity * opacity_of(p));
      paint_research_card(painter, rect, s, tile, now);
      if (road) {
        for (const RoadStep& step : road->steps) {
          if (step.project == p) paint_road_step(painter, rect, s, step.todo != 0, step.step, road->culture, false);
        }
      }
    }
    painter.set_opacity(base_opacity);
  }
  // 22. the needs flash
  if (state.flash) {
    const f32 age = static_cast<f32>((now - state.flash->start) / NEEDS_FLASH_SECONDS);
    if (age >= 0 && age < 1) {
      for (u8 p : PROJECT_LIST) {
        if ((state.flash->mask >> p & 1u) == 0 || (p == HERITAGE && !culture_road_shown)) continue;
        const ui::Rect rect = card_rect(layout, p);
        if (rect.is_positive()) pulse_ring(painter, rect, s, age);
      }
    } else {
      state.flash.reset();
    }
  }
  // 23. the sheet area
  if (sheet) {
    const bool armed = sheet->button.action.tag == SheetActionTag::Stop && state.confirm == static_cast<i8>(sheet->project) &&
                       now - state.confirm_time <= STOP_CONFIRM_SECONDS;
    sheet->armed = armed;
    const SheetBody body = layout_sheet_body(painter, layout.sheet, metrics, *sheet);
    paint_sheet(painter, match, realm, layout.sheet, metrics, *sheet, body.marks, armed, button_hovered, back_hovered);
  } else {
    draw_now_list(painter, match, realm, layout, list, hovered_row.has_value(), hovered_row.value_or(0));
  }
  // 24. the sheet area for others to find
  ctx.data().insert_temp(ui::Id::make(RESEARCH_PANEL_KEY), layout.sheet);
  // 25. YOUR ROAD, under the culture road's own label (clear of BUILDINGS
  // below it), 26. BUILDINGS
  if (road) {
    const RoadBand* band = nullptr;
    for (const RoadBand& b : layout.roads)
      if (b.road == 4) band = &b;
    const ui::Pos2 at = band ? ui::Pos2{band->label.x, band->label.y + 15 * s}
                             : ui::Pos2{layout.lanes[0], layout.strip_label.y - 15 * s};
    const ui::Rect r = painter.text(at, ui::Align2::left_center(), std::string(YOUR_ROAD_LABEL), ui::display_font(11 * s),
                                    toward_white(culture_colour(road->culture)));
    report(ui.interact(r, ui::Id::make("your_road"), ui::Sense::hover()), ui::WidgetType::Label, std::string(YOUR_ROAD_LABEL));
  }
  const ui::FontId strip_font = ui::display_font(11 * s);
  const ui::Rect strip = spaced_caps_label(painter, layout.strip_label, 0, BUILDINGS_LABEL, strip_font, s, ui::DIM_TEXT);
  report(ui.interact(strip, ui::Id::make("buildings"), ui::Sense::hover()), ui::WidgetType::Label, std::string(BUILDINGS_LABEL));
  // 27. the slots
  for (usize i = 0; i < STRIP_KINDS.size(); ++i) {
    paint_path_row(painter, layout.slots[i], s, STRIP_KINDS[i], path_row(match, realm, STRIP_KINDS[i]), hovered_slot == i, now);
  }
  // 28. the hovered slot's line
  if (hovered_slot) {
    f32 width = 0;
    for (f32 w : letter_widths(painter, BUILDINGS_LABEL, strip_font)) width += w;
    const std::string line = path_line(match, realm, STRIP_KINDS[*hovered_slot]);
    const ui::Rect r = painter.text({layout.strip_label.x + width + 24 * s, layout.strip_label.y}, ui::Align2::left_center(), line,
                                    ui::body_font(12 * s), SCREEN_LIGHT);
    report(ui.interact(r, ui::Id::make("path_line"), ui::Sense::hover()), ui::WidgetType::Label, line);
  }
}

}  // namespace wq::hud::research
