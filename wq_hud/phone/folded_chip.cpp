#include "wq_hud/phone/folded_chip.h"

#include <algorithm>
#include <array>

#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/input.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr std::array<std::string_view, sim::UNIT_KIND_COUNT> FOLDED_CHIP_TITLES{
    "City",         "Port",     "Defense Post", "Missile Silo", "SAM Launcher", "Factory",        "Airport",
    "Train",        "Cargo Plane", "Warship",   "Transport",    "Trade Ship",   "Nuke",           "Shell",
    "Fighter Wing", "Reactor",  "Laboratory",   "Launch Pad",   "Wanderburg",   "Satellite",      "Warhead Convoy",
    "Stronghold",   "Supreme Leader"};
constexpr u8 FOLDED_CHIP_ANCHOR = 35;
constexpr ui::Color32 FOLDED_CHIP_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 FOLDED_CHIP_HOVER = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 FOLDED_CHIP_RIM = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 FOLDED_CHIP_ACCENT = ui::Color32::from_rgba_premultiplied(160, 112, 45, 160);
constexpr ui::Color32 FOLDED_CHIP_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 FOLDED_CHIP_CAPTION = ui::Color32::from_rgb(196, 204, 222);

}  // namespace

std::optional<std::string_view> folded_chip_title(const sim::Match& m, std::optional<u16> local, u32 slot) {
  if (slot >= m.units.size() || !m.units[slot].alive) return std::nullopt;
  const sim::Unit& u = m.units[slot];
  if (local && u.kind == sim::UnitKind::Leader && u.owner == *local) return "Your leader";
  const usize k = static_cast<usize>(u.kind);
  return k < FOLDED_CHIP_TITLES.size() ? std::optional(FOLDED_CHIP_TITLES[k]) : std::nullopt;
}

ui::Rect folded_chip_rect(ui::Rect overlay, f32 s) {
  return {{overlay.max.x - 220 * s, overlay.min.y}, {overlay.max.x, overlay.min.y + 48 * s}};
}

void folded_card_chip(ui::Context& ctx, Hud& hud, const HudInput& input, u32 slot) {
  if (!hud.folded_chip || !input.match) return;
  const std::optional<std::string_view> title = folded_chip_title(*input.match, input.local_realm, slot);
  if (!title) return;
  const f32 s = hud.touch_scale.value_or(1.0f);
  const ui::Rect r = *hud.folded_chip;
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("folded_card_chip")};
  ui::Ui ui(ctx, layer, layer.id, r);
  const ui::Response response = ui.interact(r, layer.id.with("chip"), ui::Sense::click());
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(*title)));
  ui::hover_text(response, "Open its card");
  ui::Painter& p = ui.painter();
  const ui::CornerRadius corner = ui::CornerRadius::same(10);
  p.rect_filled(r, corner, response.hovered() ? FOLDED_CHIP_HOVER : FOLDED_CHIP_FILL);
  p.rect_stroke(r, corner, {1.5f, FOLDED_CHIP_RIM});
  p.rect_filled(ui::Rect{{r.min.x + 10, r.min.y}, {r.max.x - 10, r.min.y + 2}}, {}, FOLDED_CHIP_ACCENT);
  const f32 cy = r.center().y;
  const sim::UnitKind kind = input.match->units[slot].kind;
  ui::draw_icon(p, ui::Rect::from_center_size({r.min.x + 25 * s, cy}, ui::Vec2::splat(22 * s)),
                kind == sim::UnitKind::Warship ? ui::IconKind::Warship : ui::IconKind::Shield, FOLDED_CHIP_TEXT);
  // The chevron: its tip 14 from the right edge, 6 wide.
  const f32 tip = r.max.x - 14 * s;
  p.line_segment({tip - 6 * s, cy - 6 * s}, {tip, cy}, {2 * s, FOLDED_CHIP_TEXT});
  p.line_segment({tip, cy}, {tip - 6 * s, cy + 6 * s}, {2 * s, FOLDED_CHIP_TEXT});
  const ui::Rect caption = p.text({tip - 6 * s - 12 * s, cy}, ui::Align2::right_center(), "Card", ui::body_font(13 * s), FOLDED_CHIP_CAPTION);
  const f32 room = std::max(caption.min.x - 8 * s - (r.min.x + 44 * s), 10.0f);
  const auto galley = ctx.layout(ui::LayoutJob::simple(std::string(*title), ui::display_font(16 * s), FOLDED_CHIP_TEXT, room));
  p.galley({r.min.x + 44 * s, cy - galley->size().y / 2}, galley, FOLDED_CHIP_TEXT);
  if (response.clicked()) hud.dismissed_unit.reset();
  hud.element_list.push_back({FOLDED_CHIP_ANCHOR, 0, 0, 0, r});
  record_hud_rect(ctx, "structure", r);
}

}  // namespace wq::hud
