#include "wq_hud/research/now_panel.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/art/kind_emblem.h"
#include "wq_hud/research/cards.h"
#include "wq_hud/research/emblem.h"
#include "wq_hud/research/icons.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 SHEET_KNOWN_DISC = ui::Color32::from_rgb(24, 30, 46);
constexpr ui::Color32 SHEET_DISC = ui::Color32::from_rgb(14, 18, 32);
constexpr ui::Color32 SHEET_SLATE_ICON = ui::Color32::from_rgb(86, 98, 126);

struct ButtonStyle {
  ui::Color32 fill, ink, outline;
  f32 width;
  bool tint;
};
constexpr std::array<ButtonStyle, 4> BUTTON_STYLES{{
    {ui::Color32::from_rgb(22, 48, 74), ui::Color32::from_rgb(92, 196, 255), ui::Color32::from_rgb(92, 196, 255), 1.5f, true},
    {ui::Color32::from_rgb(20, 24, 34), ui::Color32::from_rgb(132, 142, 166), ui::Color32::from_rgb(58, 68, 92), 1.5f, false},
    {ui::Color32::from_rgb(58, 26, 32), ui::Color32::from_rgb(255, 92, 92), ui::Color32::from_rgb(255, 92, 92), 1.5f, true},
    {ui::Color32::from_rgb(46, 56, 80), ui::Color32::from_rgb(255, 92, 92), ui::Color32::from_rgb(255, 92, 92), 2.0f, true},
}};

void sheet_icon(ui::Painter& p, ui::Rect square, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, square, static_cast<ui::IconKind>(icon), colour);
}

void galley_left_centred(ui::Painter& p, f32 x, f32 y, const std::shared_ptr<const ui::Galley>& g, ui::Color32 c) {
  p.galley({x, y - g->size().y / 2}, g, c);
}

}  // namespace

SheetButton shown_sheet_button(const SheetButton& button, bool armed) {
  if (!armed || button.action.tag != SheetActionTag::Stop) return button;
  return SheetButton{std::string(ARMED_STOP_LABEL), button.note ? button.note : std::optional<std::string>(ARMED_STOP_NOTE),
                     button.action, 3};
}

void paint_sheet(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect panel, const SheetMetrics& m,
                 const ResearchSheet& sheet, const std::vector<SheetMark>& marks, bool armed, bool button_hovered,
                 bool title_hovered) {
  const f32 s = m.scale;
  const f32 r = m.disc_radius;
  const f32 title_font = m.phone ? m.min_size : 10;
  ui::Context& ctx = painter.ctx();
  // 1. the panel and its title
  research_band(painter, panel, s, "NOW", title_hovered ? ui::LIGHT_TEXT : ui::DIM_TEXT, title_font, true);
  // 2. the queue hint
  if (sheet.queue_hint) {
    painter.text({panel.max.x - m.inset, panel.min.y + (m.phone ? 16 : 18) * s}, ui::Align2::right_center(),
                 std::string(m.phone ? QUEUE_HINT_PHONE : QUEUE_HINT_DESKTOP), ui::body_font(std::max(11 * s, title_font)),
                 ui::DIM_TEXT);
  }
  // 3. the disc, 4. the ring
  const ui::Pos2 c{panel.min.x + m.inset + r, panel.min.y + m.disc_top + r};
  if (sheet.state == ProjectState::Known) {
    painter.circle_filled(c, r, SHEET_KNOWN_DISC);
    if (!sheet.progress) painter.circle_stroke(c, r, {2 * s, ui::GOLD});
  } else {
    painter.circle_filled(c, r, SHEET_DISC);
  }
  if (sheet.progress) {
    const f32 p = std::clamp(*sheet.progress, 0.0f, 1.0f);
    painter.circle_stroke(c, r + 3 * s, {2 * s, ui::RIM});
    const u32 n = std::max(static_cast<u32>(std::ceil(48 * p)), 2u);
    if (3 * s > 0) painter.line(collect_index_range(p, n, c, r + 3 * s), {3 * s, ui::LIGHT_TEXT});
  }
  // 5. the emblem
  const ui::Rect emblem = ui::Rect::from_center_size(c, {1.25f * r, 1.25f * r});
  if (!paint_heritage_emblem(painter, emblem, match, realm, sheet.project)) {
    const ui::Color32 ink = sheet.state == ProjectState::Known    ? ui::GOLD
                            : sheet.state == ProjectState::Locked ? SHEET_SLATE_ICON
                                                                  : ui::LIGHT_TEXT;
    sheet_icon(painter, emblem, project_icon_ids(sheet.project), ink);
  }
  // 6. the title and the status line
  const f32 tx = c.x + r + 14 * s;
  const f32 tw = panel.max.x - 12 * s - tx;
  if (!sheet.title.empty()) {
    auto g = ui::fit_text_to_width(ctx, sheet.title, m.title_size, m.phone ? m.min_size : 12, m.phone ? m.min_size : 11, tw, true,
                                   ui::LIGHT_TEXT);
    galley_left_centred(painter, tx, c.y - (m.phone ? 9 : 13) * s, g, ui::LIGHT_TEXT);
  }
  if (!sheet.status.empty()) {
    const f32 floor = m.phone ? m.min_size : 10.5f;
    auto g = ui::fit_text_to_width(ctx, sheet.status, m.status_size, floor, floor, tw, false, sheet.status_colour);
    galley_left_centred(painter, tx, c.y + (m.phone ? 9 : 12) * s, g, sheet.status_colour);
  }
  // 7. the marks
  for (const SheetMark& mark : marks) {
    switch (mark.kind) {
      case 0:
        if (mark.text) painter.galley(mark.at, mark.text, ui::Color32::from_rgb(196, 204, 222));
        break;
      case 1:
        if (!paint_heritage_emblem(painter, mark.rect, match, realm, mark.value)) {
          sheet_icon(painter, mark.rect, project_icon_ids(mark.value), mark.colour);
        }
        break;
      case 2:
        if (const std::optional<u8> icon = kind_icon_ids(mark.value)) sheet_icon(painter, mark.rect, *icon, mark.colour);
        break;
      case 3: paint_kind_emblem(painter, mark.rect, static_cast<sim::PickKind>(mark.value), mark.colour); break;
      case 4:
        painter.circle_stroke(mark.at, mark.radius, {1, mark.colour});
        painter.text(mark.at, ui::Align2::center_center(), "1",
                     ui::display_font(m.phone ? m.min_size : std::max(1.3f * mark.radius, 8.0f)), mark.colour);
        break;
      case 5: sheet_icon(painter, mark.rect, 15, ui::GOLD); break;
      default: break;
    }
  }
  // 8. the button
  SheetButton button = shown_sheet_button(sheet.button, armed);
  if (m.phone) {
    button.label = ui::touch_wording(true, button.label).into_string();
    if (button.note) button.note = ui::touch_wording(true, *button.note).into_string();
  }
  const ButtonStyle& style = BUTTON_STYLES[std::min<u8>(button.style, 3)];
  const ui::Rect br = sheet_button_rect(panel, m);
  const ui::CornerRadius corners = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f)));
  const ui::Color32 fill = button_hovered && style.tint ? ui::lerp_colour(style.fill, ui::LIGHT_TEXT, 0.1f) : style.fill;
  painter.rect(br, corners, fill, {style.width, style.outline});
  const f32 inner = br.width() - 16 * s;
  const f32 mid = br.center().y;
  const f32 label_y = button.note ? mid - 6 * s : mid;
  if (!button.label.empty()) {
    auto g = ui::fit_text_to_width(ctx, button.label, m.phone ? 15 * s : std::max(14 * s, 12.0f), m.phone ? m.min_size : 11,
                                   m.phone ? m.min_size : 10.5f, inner, true, style.ink);
    if (g->text() != button.label) {
      const f32 size = m.phone ? std::max(m.min_size, 13 * s) : std::max(12 * s, 11.0f);
      g = painter.layout(button.label, ui::body_font(size), style.ink, inner);
    }
    painter.galley({br.center().x - g->size().x / 2, label_y - g->size().y / 2}, g, style.ink);
  }
  if (button.note) {
    const f32 start = m.phone ? m.min_size : std::max(11 * s, 10.5f);
    auto g = ui::fit_text_to_width(ctx, *button.note, start, m.phone ? m.min_size : 10, m.phone ? m.min_size : 10, inner, false,
                                   style.ink);
    painter.galley({br.center().x - g->size().x / 2, mid + (m.phone ? 10 : 9) * s - g->size().y / 2}, g, style.ink);
  }
}

}  // namespace wq::hud::research
