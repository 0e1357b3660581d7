#include "wq_hud/frame/hover_chips.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_hud/cards/relation_word.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_hud/paths/trench_words.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/war/closed.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

using ui::Color32;

constexpr Color32 CHIP_TEXT = Color32::from_rgb(242, 244, 248);
constexpr Color32 CHIP_HINT = Color32::from_rgb(132, 142, 166);
constexpr Color32 CHIP_FILL = Color32::from_rgb(16, 20, 32);
constexpr Color32 TRENCH_BORDER = Color32::from_rgb(196, 172, 122);

// Chips show only while nothing is aimed, placed or open, and the pointer is over the window.
bool chip_gate(const Hud& hud, ui::Context& ctx) {
  return hud.aim_mode == 0 && hud.open_sheet == 0 && !hud.touch_scale && ctx.input().pointer.hover_pos.has_value();
}

Color32 chip_colour(const Rgba& c) { return Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }

}  // namespace

std::optional<std::string> link_caption(const sim::Match& m, std::optional<u16> viewer, std::optional<u32> tile) {
  if (!tile) return std::nullopt;
  return paths::link_caption(m, viewer, *tile);
}

ui::Rect hover_chip_box(ui::Vec2 content, ui::Pos2 pointer, f32 zoom, ui::Rect screen) {
  const ui::Vec2 size = content + ui::Vec2{24, 16};
  ui::Pos2 min{pointer.x * zoom + 18, pointer.y * zoom + 14};
  if (const f32 over = min.x + size.x - (screen.max.x - 4); over > 0) min.x -= over;
  if (const f32 over = min.y + size.y - (screen.max.y - 4); over > 0) min.y -= over;
  return ui::Rect::from_min_size(min, size);
}

ui::Rect hover_chip_box_by(ui::Vec2 content, ui::Rect preview, ui::Rect screen) {
  const ui::Vec2 size = content + ui::Vec2{24, 16};
  ui::Pos2 min{preview.min.x, preview.max.y + 6};
  if (min.y + size.y > screen.max.y - 4) min.y = preview.min.y - 6 - size.y;
  if (const f32 over = min.x + size.x - (screen.max.x - 4); over > 0) min.x -= over;
  return ui::Rect::from_min_size(min, size);
}

void show_realm_chip(ui::Context& ctx, const Hud& hud, const HudInput& in, std::optional<ui::Rect> preview) {
  const sim::Match& m = *in.match;
  if (!hud.hovered_realm || *hud.hovered_realm >= m.players.size()) return;
  const u16 realm = *hud.hovered_realm;
  const sim::Realm& r = m.players[realm];
  if (!r.seated || !r.alive || !chip_gate(hud, ctx)) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("realm_chip"), ui::Order::Tooltip);
  const Comparison note = realm_strength_note(m, in.local_realm, realm);
  auto name = p.layout_no_wrap(r.name, ui::display_font(16), CHIP_TEXT);
  auto strength = p.layout_no_wrap(note.words, ui::body_font(12), chip_colour(note.colour));
  std::vector<std::shared_ptr<const ui::Galley>> more;
  if (in.local_realm && *in.local_realm != realm) {
    const auto [word, tone] = relation_of(m, in.local_realm, realm);
    more.push_back(p.layout_no_wrap(std::string(word), ui::display_font(11), tone));
    more.push_back(p.layout_no_wrap(sim::realms_are_friends(m, *in.local_realm, realm) ? "Click or F: their card" : "F: their card",
                                    ui::body_font(12), CHIP_HINT));
  }
  // Beside the preview box the link's caption is the box's last line.
  const std::optional<std::string> caption =
      preview ? std::nullopt : link_caption(m, in.local_realm, hud.hovered_tile);
  if (caption)
    more.push_back(p.layout_no_wrap(*caption, ui::body_font(12), CHIP_TEXT));
  f32 width = std::max(name->size().x + 18, strength->size().x);
  f32 height = name->size().y + 2 + strength->size().y;
  for (const auto& g : more) {
    width = std::max(width, g->size().x);
    height += g->size().y + 2;
  }
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  // Under the preview box when it shows, else under the pointer's own chip
  // drawn this frame (a refusal that tells why no attack goes there), which
  // the realm's chip would cover at the pointer.
  const std::optional<ui::Rect> above = preview ? preview : ui::find_named_rect(ui::anchor_rects(ctx), POINTER_CHIP_AREA);
  const ui::Rect box = above ? hover_chip_box_by({width, height}, *above, screen)
                             : hover_chip_box({width, height}, *ctx.input().pointer.hover_pos, ui::hud_zoom(ctx), screen);
  const ui::Rgba rc = ui::realm_colour(r);
  const Color32 border = ui::opaque_colour(rc);
  p.rect(box, ui::CornerRadius::same(10), CHIP_FILL, {1.5f, border});
  p.circle_filled({box.min.x + 18, box.min.y + 8 + name->size().y / 2}, 6, border);
  p.galley({box.min.x + 30, box.min.y + 8}, name, CHIP_TEXT);
  f32 y = box.min.y + 8 + name->size().y + 2;
  p.galley({box.min.x + 12, y}, strength, chip_colour(note.colour));
  y += strength->size().y;
  for (const auto& g : more) {
    y += 2;
    p.galley({box.min.x + 12, y}, g, CHIP_TEXT);
    y += g->size().y;
  }
}

void show_trench_chip(ui::Context& ctx, const Hud& hud, const HudInput& in) {
  if (hud.hovered_realm || !chip_gate(hud, ctx)) return;
  const std::optional<std::string> caption = link_caption(*in.match, in.local_realm, hud.hovered_tile);
  if (!caption) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("trench_chip"), ui::Order::Tooltip);
  auto g = p.layout_no_wrap(*caption, ui::body_font(12), CHIP_TEXT);
  const ui::Rect box = hover_chip_box(g->size(), *ctx.input().pointer.hover_pos, ui::hud_zoom(ctx), ui::hud_screen_rect(ctx));
  p.rect(box, ui::CornerRadius::same(10), CHIP_FILL, {1.5f, TRENCH_BORDER});
  p.galley({box.min.x + 12, box.min.y + 8}, g, CHIP_TEXT);
}

ui::Pos2 mountains_chip_corner(ui::Pos2 pointer, f32 zoom, ui::Vec2 size, ui::Rect screen) {
  ui::Pos2 at{pointer.x * zoom + 18, pointer.y * zoom + 14};
  at.x -= std::max(0.0f, at.x + size.x - (screen.max.x - 4));
  at.y -= std::max(0.0f, at.y + size.y - (screen.max.y - 4));
  return at;
}

bool mountains_chip_allowed(const Hud& hud) {
  return !hud.diplomacy_card_open && !hud.target_preview && hud.armed_item == 2 && hud.open_sheet == 0 && hud.hovered_tile.has_value();
}

void draw_mountains_chip(ui::Context& ctx, const Hud& hud, const sim::Match& m) {
  if (!mountains_chip_allowed(hud)) return;
  if (!sim::is_neighbours_mountain(m, *hud.hovered_tile)) return;
  const std::optional<ui::Pos2> pointer = hud_pointer_pos(hud, ctx);
  if (!pointer) return;
  constexpr Color32 MOUNTAINS_TITLE = Color32::from_rgb(206, 210, 218);
  constexpr Color32 MOUNTAINS_EDGE = Color32::from_rgb(158, 165, 181);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("mountains_chip"), ui::Order::Tooltip);
  auto title = p.layout_no_wrap("MOUNTAINS", ui::display_font(13), MOUNTAINS_TITLE);
  auto body = p.layout_no_wrap("Closed all match. Nobody comes from here and nobody may enter.", ui::body_font(12), CHIP_TEXT);
  const ui::Vec2 size{std::max(title->size().x, body->size().x) + 20, title->size().y + 2 + body->size().y + 14};
  const ui::Pos2 at = mountains_chip_corner(*pointer, ui::hud_zoom(ctx), size, ui::hud_screen_rect(ctx));
  const ui::Rect box = ui::Rect::from_min_size(at, size);
  p.rect_filled(box, ui::CornerRadius::same(7), CHIP_FILL);
  p.rect_stroke_inside(box, ui::CornerRadius::same(7), {1.2f, MOUNTAINS_EDGE});
  p.galley({at.x + 10, at.y + 7}, title, MOUNTAINS_TITLE);
  p.galley({at.x + 10, at.y + 7 + title->size().y + 2}, body, CHIP_TEXT);
}

}  // namespace wq::hud
