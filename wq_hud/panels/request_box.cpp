#include "wq_hud/panels/request_box.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/realm_relation.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr std::string_view REQ_BOX_ID = "requests";
constexpr std::string_view REQ_NAME_WIDTH_ID = "requests.name_w";
constexpr u64 REQUEST_CONTROL_KIND = 42;
constexpr f32 REQ_ROW_HEIGHT = 36;
constexpr f32 REQ_COUNTDOWN_WIDTH = 44;
constexpr ui::Color32 REQ_BOX_ACCENT = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 REQ_LINE_GREY = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 REQ_CLOCK_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 REQ_CLOCK_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 REQ_TRACK = ui::Color32::from_rgba_premultiplied(28, 29, 29, 30);
// Up to this many asks are ordered by insertion, above it by the library's stable sort.
constexpr usize REQ_INSERTION_SORT_MAX = 20;

bool request_touch_layout(const Hud& hud) { return hud.layout_class == 1 || hud.layout_class == 2; }

bool request_before(const IncomingRequest& a, const IncomingRequest& b) {
  return a.ticks_left != b.ticks_left ? a.ticks_left < b.ticks_left : a.from < b.from;
}

void request_sort_asks(std::vector<IncomingRequest>& asks) {
  if (asks.size() > REQ_INSERTION_SORT_MAX) {
    std::ranges::stable_sort(asks, request_before);
    return;
  }
  for (usize i = 1; i < asks.size(); ++i)
    for (usize j = i; j > 0 && request_before(asks[j], asks[j - 1]); --j) std::swap(asks[j], asks[j - 1]);
}

// One row cut with "…" at the width (break anywhere), in the sections' colours.
std::shared_ptr<const ui::Galley> cut_row(ui::Context& ctx, std::span<const std::pair<std::string, ui::Color32>> parts,
                                          const ui::FontId& font, f32 width) {
  ui::LayoutJob job;
  for (const auto& [text, colour] : parts) job.append(text, 0, ui::TextFormat::simple(font, colour));
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  job.wrap.max_width = width;
  return ctx.layout(std::move(job));
}

// The request line starts one space in: the width of a space in its font.
f32 request_line_lead(ui::Context& ctx) { return ctx.layout_no_wrap(" ", ui::body_font(12), REQ_LINE_GREY)->size().x; }

// The request line in the body font of 12 on one row, after a space: its own
// words in grey, then " · troops" and the troop comparison in its colour, the
// whole cut with "…" at the row's width less 12 and the space.
std::shared_ptr<const ui::Galley> request_line(ui::Context& ctx, const AllianceRequestRow& row) {
  const IncomingRequest& e = row.request;
  std::vector<std::pair<std::string, ui::Color32>> parts{
      {e.kind == RequestKind::Alliance ? std::string("wants an alliance")
                                       : fmt::format("wants to renew \u00b7 yours ends in {}", game::format_clock(e.ticks_left)),
       REQ_LINE_GREY}};
  if (const std::optional<Comparison> c = troop_comparison(*row.realm, row.local_troops))
    parts.emplace_back(fmt::format(" \u00b7 troops {}", c->words),
                       ui::Color32::from_rgba_unmultiplied(c->colour[0], c->colour[1], c->colour[2], c->colour[3]));
  const f32 lead = request_line_lead(ctx);
  return cut_row(ctx, parts, ui::body_font(12), std::max(row.width - 12 - lead, 1.0f));
}

void request_name_cell(ui::Ui& ui, const AllianceRequestRow& row) {
  const auto [cell, response] = ui.allocate_exact_size({row.width, REQ_ROW_HEIGHT}, ui::Sense::hover());
  ui::Painter& p = ui.painter();
  const sim::Realm& asker = *row.realm;
  if (ui.is_visible()) {
    const ui::Rgba c = ui::realm_colour(asker);
    const auto channel = [](f32 v) { return static_cast<u8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    p.circle_filled({cell.min.x + 4, cell.min.y + 10}, 4,
                    ui::Color32::from_rgb(channel(c[0]), channel(c[1]), channel(c[2])));
  }
  const std::pair<std::string, ui::Color32> name{asker.name, ui::realm_label_colour(asker)};
  const std::shared_ptr<const ui::Galley> name_galley =
      cut_row(ui.ctx(), std::span(&name, 1), ui::display_font(16), std::max(row.width - 12, 1.0f));
  p.galley({cell.min.x + 12, cell.min.y}, name_galley, ui::LIGHT_TEXT);
  const std::shared_ptr<const ui::Galley> line = request_line(ui.ctx(), row);
  p.galley({cell.min.x + 12 + request_line_lead(ui.ctx()), cell.max.y - line->size().y}, line, REQ_LINE_GREY);
  response.widget_info(
      ui::WidgetInfo::labeled(ui::WidgetType::Label, true, fmt::format("{} \u2014 {}", name_galley->text(), line->text())));
}

void request_countdown_cell(ui::Ui& ui, u32 ticks) {
  const auto [cell, response] = ui.allocate_exact_size({REQ_COUNTDOWN_WIDTH, REQ_ROW_HEIGHT}, ui::Sense::hover());
  const ui::Color32 colour = ticks < 100 ? REQ_CLOCK_RED : REQ_CLOCK_WHITE;
  ui::Painter& p = ui.painter();
  const std::string clock = game::format_clock(ticks);
  p.text({cell.center().x, cell.min.y + 10}, ui::Align2::center_center(), clock, ui::display_font(16), colour);
  const ui::Rect track = ui::Rect::from_min_size({cell.min.x + 2, cell.max.y - 9}, {cell.width() - 4, 4});
  p.rect_filled(track, ui::CornerRadius::same(2), REQ_TRACK);
  const f32 share = std::min(static_cast<f32>(ticks) / static_cast<f32>(REQUEST_ANSWER_TICKS), 1.0f);
  if (share > 0)
    p.rect_filled(ui::Rect::from_min_size(track.min, {track.width() * share, track.height()}), ui::CornerRadius::same(2),
                  colour);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, clock));
}

// Whether a button lies inside the panel's clip, each edge within half a point.
bool inside_clip(ui::Rect button, ui::Rect clip) {
  constexpr f32 SLACK = 0.5f;
  return button.min.x >= clip.min.x - SLACK && button.min.y >= clip.min.y - SLACK &&
         button.max.x <= clip.max.x + SLACK && button.max.y <= clip.max.y + SLACK;
}

// The button senses clicks under "requests.{label}.{index}" and registers its
// rectangle under the same name.
bool request_answer_button(ui::Ui& ui, Hud& hud, std::string_view label, bool accent, std::string anchor) {
  const ui::Response r = ui::lit_button(
      ui, {.label = std::string(label), .size = ui::button_size::Standard{},
           .kind = accent ? ui::ButtonKind::Primary : ui::ButtonKind::Plain, .id = ui::Id::make(anchor)});
  if (request_touch_layout(hud) && inside_clip(r.rect(), ui.clip_rect()))
    hud.touch_zones.push_back({REQUEST_CONTROL_KIND, r.rect()});
  record_hud_anchor(ui.ctx(), anchor, r.rect());
  return r.clicked();
}

}  // namespace

std::vector<IncomingRequest> incoming_requests(const sim::Match& m, u16 realm) {
  const u32 now = m.tick;
  const sim::DiplomacyRecord& d = *m.diplomacy;
  std::vector<IncomingRequest> asks;
  for (const sim::AllianceRequest& r : d.alliance_requests) {
    if (r.asked != realm || r.asking >= m.players.size()) continue;
    const sim::Realm& from = m.players[r.asking];
    if (!from.seated || !from.alive) continue;
    const u64 end = u64{r.tick} + REQUEST_ANSWER_TICKS;
    asks.push_back({RequestKind::Alliance, r.asking, end > now ? static_cast<u32>(end - now) : 0u});
  }
  request_sort_asks(asks);
  for (const sim::Alliance& a : d.alliances) {
    if (a.a != realm && a.b != realm) continue;
    const u16 other = a.a == realm ? a.b : a.a;
    if (!sim::renewal_asked(m, other, realm) || sim::renewal_asked(m, realm, other)) continue;
    const sim::Alliance* first = sim::pair_alliance(m, realm, other);
    const u32 left = first && first->until > now ? first->until - now : 0u;
    asks.push_back({RequestKind::Renewal, other, left});
  }
  return asks;
}

std::optional<Comparison> troop_comparison(const sim::Realm& asker, f64 local_troops) {
  return compare_to_yours(asker.troops, local_troops);
}

void alliance_request_row(ui::Ui& ui, Hud& hud, const AllianceRequestRow& row, HudActions& actions) {
  const IncomingRequest& e = row.request;
  ui.horizontal([&](ui::Ui& line) {
    request_name_cell(line, row);
    if (row.show_time && e.kind == RequestKind::Alliance) request_countdown_cell(line, e.ticks_left);
    const std::string_view yes = e.kind == RequestKind::Alliance ? "Accept" : "Renew";
    if (request_answer_button(line, hud, yes, true, fmt::format("requests.{}.{}", yes, row.index)))
      actions.push_back(hud_action::Order{request_answer(e, true)});
    if (request_answer_button(line, hud, "Decline", false, fmt::format("requests.Decline.{}", row.index)))
      actions.push_back(hud_action::Order{request_answer(e, false)});
  });
}

void requests_caption(ui::Ui& ui, std::span<const IncomingRequest> list, bool hint_off) {
  ui::dim_caption(ui, fmt::format("Alliance asks \u00b7 {}", list.size()), ui::touch_layout_flag(),
                        ui::ui_text_scale());
  if (!hint_off) ui::touch_hint_text(ui, "Y accepts the first, Shift+Y declines it");
}

sim::Action request_answer(const IncomingRequest& e, bool accept) {
  if (e.kind == RequestKind::Alliance)
    return accept ? sim::Action{act::AcceptAlliance{e.from}} : sim::Action{act::RejectAlliance{e.from}};
  return accept ? sim::Action{act::ExtendAlliance{e.from}} : sim::Action{act::DeclineRenewal{e.from}};
}

void request_box(ui::Context& ctx, Hud& hud, const HudInput& in, u16 realm, f32 top, f32 left, f32 right,
                 HudActions& actions) {
  const sim::Match& m = *in.match;
  if (realm >= m.players.size()) return;
  const std::vector<IncomingRequest> list = incoming_requests(m, realm);
  if (list.empty()) return;
  const bool touch = request_touch_layout(hud);
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::Id box_id = ui::Id::make(REQ_BOX_ID);
  const f32 w = ui::remembered_area_size(ctx, box_id).transform([](ui::Vec2 s) { return s.x; }).value_or(0.0f);
  const f32 cx = screen.center().x;
  // At the top centre, moved left (never right) until its right edge is 12
  // left of the right limit, but not past the left limit.
  const f32 keep_right = right - 12 - (w / 2 + cx);
  f32 x = std::isnan(keep_right) ? keep_right : std::max(keep_right, left + w / 2 - cx);
  x = std::min(x, 0.0f);
  if (std::isnan(x)) x = 0;

  const f32 max_name = touch ? 210.0f : 250.0f;
  const ui::Id name_id = ui::Id::make(REQ_NAME_WIDTH_ID);
  f32 name_width = max_name;
  if (const std::optional<f32> stored = ctx.data().get_temp<f32>(name_id); stored && w > 0)
    name_width = std::min(std::max(*stored + (right - 12 - left) - w, 150.0f), max_name);
  ctx.data().insert_temp(name_id, name_width);

  const ui::Rect rect = hud_float_panel(
      ctx, REQ_BOX_ID, ui::Align2::center_top(), {x, top - screen.min.y}, ui::Order::Middle, REQ_BOX_ACCENT, [&](ui::Ui& ui) {
        if (list.size() == 1) {
          if (!touch) ui::touch_hint_text(ui, "Y accepts, Shift+Y declines");
        } else {
          ui.horizontal([&](ui::Ui& row) { requests_caption(row, list, touch); });
        }
        alliance_request_list(ui, hud, m, realm, list, name_width, touch, actions);
      });
  (void)rect;  // recorded under "requests" by the panel
}

void alliance_request_list(ui::Ui& ui, Hud& hud, const sim::Match& m, u16 realm, std::span<const IncomingRequest> list,
                           f32 name_width, bool two_only, HudActions& actions) {
  const usize visible = two_only ? 2 : 3;
  const usize shown = std::min(visible, list.size());
  const bool countdown =
      std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(shown),
                  [](const IncomingRequest& e) { return e.kind == RequestKind::Alliance; });
  for (usize i = 0; i < shown; ++i) {
    if (i > 0) ui.add_space(2);
    alliance_request_row(ui, hud,
                         {.width = name_width,
                          .realm = &m.players[list[i].from],
                          .request = list[i],
                          .local_troops = m.players[realm].troops,
                          .show_time = countdown,
                          .index = i},
                         actions);
  }
  if (list.size() > visible)
    ui::touch_hint_text(ui, fmt::format("{} more in Realms{}", list.size() - visible, two_only ? "" : " (R)"));
}

}  // namespace wq::hud
