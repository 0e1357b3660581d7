#include "wq_hud/panels/panel_helpers.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_hud/hud.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 HELPER_PLATE_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 PLATE_RIM = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 PLATE_TITLE = ui::Color32::from_rgb(242, 244, 248);

// One axis of the box's centre: the middle of the area when the box is wider, else clamped inside it.
f32 clamp_axis(f32 v, f32 half, f32 lo, f32 hi) {
  if (2 * half > hi - lo) return (lo + hi) / 2;
  return std::clamp(v, lo + half, hi - half);
}

}  // namespace

std::vector<std::pair<u16, u16>> war_pairs(std::span<const sim::AttackState> attacks) {
  std::vector<std::pair<u16, u16>> pairs;
  pairs.reserve(attacks.size());
  for (const sim::AttackState& a : attacks)
    pairs.emplace_back(std::min(a.attacker, a.target), std::max(a.attacker, a.target));
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

ui::Response title_label(ui::Ui& ui, std::string_view text, std::optional<f32> scale) {
  const f32 size = scale ? 24 * *scale : 34;
  return ui::Label(ui::LayoutJob::simple_singleline(std::string(text), ui::display_font(size), ui::LIGHT_TEXT)).ui(ui);
}

ui::Response icon_title_plate(ui::Ui& ui, ui::IconKind icon, ui::Color32 colour, std::string_view title) {
  const std::shared_ptr<const ui::Galley> text =
      ui.painter().layout_no_wrap(std::string(title), ui::display_font(16), PLATE_TITLE);
  const auto [rect, response] = ui.allocate_exact_size({text->size().x + 34 + 12, 28}, ui::Sense::hover());
  ui::Painter& p = ui.painter();
  p.rect(rect, ui::CornerRadius::same(8), HELPER_PLATE_FILL, {1, PLATE_RIM});
  ui::draw_icon(p, ui::Rect::from_center_size({rect.min.x + 17, rect.center().y}, {18, 18}), icon, colour);
  p.galley({rect.min.x + 32, rect.center().y - text->size().y / 2}, text, PLATE_TITLE);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(title)));
  return response;
}

ui::Pos2 place_floating_box(const PlacementRequest& r, f32 x, f32 y) {
  if (!r.enabled) return {x, y};
  const f32 s = r.scale;
  const f32 hx = r.touch ? r.base + 127 * s : r.base + 5 * s;
  const f32 hy = r.touch ? r.base + 40.9f * s : r.base + 5 * s;
  const ui::Pos2 c{clamp_axis(x, hx, r.area.min.x, r.area.max.x), clamp_axis(y, hy, r.area.min.y, r.area.max.y)};
  if (!r.avoid) return c;
  const ui::Rect& a = *r.avoid;
  const bool overlaps = c.x - hx <= a.max.x && c.x + hx >= a.min.x && c.y - hy <= a.max.y && c.y + hy >= a.min.y;
  if (!overlaps) return c;
  const f32 left = a.min.x - hx;
  if (left - hx >= r.area.min.x - 0.5f) return {left, c.y};
  const f32 below = a.max.y + hy;
  if (below + hy <= r.area.max.y + 0.5f) return {c.x, below};
  return c;
}

bool unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
  usize first = text.size(), end = 0;
  for (usize i = 0; i < text.size();) {
    const usize at = i;
    if (unicode_white_space(next_code_point(text, i))) continue;
    first = std::min(first, at);
    end = i;
  }
  return first < end ? text.substr(first, end - first) : std::string_view{};
}

std::string compact_key(std::string_view text) {
  std::string out;
  usize i = 0;
  while (i < text.size()) {
    const usize at = i;
    const char32_t c = next_code_point(text, i);
    if (unicode_white_space(c)) continue;
    for (usize k = at; k < i; ++k) {
      const char b = text[k];
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
    }
  }
  return out;
}

std::optional<ui::Pos2> hud_pointer_pos(const Hud& hud, const ui::Context& ctx) {
  const ui::PointerState& pointer = ctx.input().pointer;
  if (pointer.hover_pos) return pointer.hover_pos;
  if (hud.touch_scale) return pointer.interact_pos;
  return std::nullopt;
}

std::string grouped_count(u64 n) {
  std::string digits = fmt::format("{}", n);
  std::string out;
  for (usize i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

u32 landmass_rivals(const sim::Match& match, u32 landmass, u16 realm) {
  if (!match.map || landmass == 0) return 0;
  return sim::realms_on_landmass(match, realm, landmass);
}

void landmass_caption(Hud& hud, const sim::Match& match, u16 realm, u32 tile) {
  const sim::TileMap* map = match.map.get();
  const u32 landmass = map && tile < map->land_labels.size() ? map->land_labels[tile] : 0;
  Hud::LandmassCache& cache = hud.landmass_cache;
  if (!(cache.valid && cache.tick == match.tick && cache.landmass == landmass && cache.realm == realm))
    cache = {true, match.tick, landmass, realm, landmass_rivals(match, landmass, realm)};
  if (landmass == 0) {
    hud.landmass_caption_text.reset();
    return;
  }
  const u64 tiles = landmass < map->land_sizes.size() ? map->land_sizes[landmass] : 0;
  hud.landmass_caption_text = fmt::format("bound to this landmass: {} tiles, {} {}", grouped_count(tiles),
                                          cache.rivals, cache.rivals == 1 ? "rival" : "rivals");
}

void set_hud_notice(Hud& hud, std::string_view text, f32 now) { set_hud_notice_owned(hud, std::string(text), now); }

void set_hud_notice_owned(Hud& hud, std::string text, f32 now) { hud.notice = HudNotice{std::move(text), now, true}; }

ui::Rect hud_panel(ui::Ui& ui, std::string_view id, PanelSide side, f32 default_height, f32 min_height,
                   f32 max_height, const std::function<void(ui::Ui&)>& content) {
  const ui::Rect room = ui.max_rect();
  const f32 height = std::max(std::min(default_height, max_height), min_height);
  const ui::Rect region = side == PanelSide::Top ? ui::Rect{room.min, {room.max.x, room.min.y + height}}
                                                 : ui::Rect{{room.min.x, room.max.y - height}, room.max};
  ui::Ui panel = ui.child_ui_with_id(region, ui::Layout::top_down(ui::Align::Min), ui.id().with(id));
  content(panel);
  return region;
}

f32 panel_child_area(ui::Ui& ui, ui::Rect rect, std::string_view id, f32 height_limit,
                     const std::function<void(ui::Ui&)>& content) {
  const ui::Id area_id = ui.id().with(id);
  const ui::Id need_id = area_id.with("need");
  ui::Rect area = rect;
  area.max.y = std::min(rect.max.y, rect.min.y + std::max(height_limit, 0.0f));
  const std::optional<f32> last = ui.ctx().data().get_temp<f32>(need_id);
  f32 used = 0;
  if (last && *last > area.height() + 0.5f) {
    used = ui::vertical_scroll_area(ui, area, area_id, content).content_height;
  } else {
    ui::Ui child = ui.child_ui_with_id(area, ui::Layout::top_down(ui::Align::Min), area_id);
    content(child);
    used = child.min_rect().height();
  }
  ui.ctx().data().insert_temp(need_id, used);
  return used;
}

}  // namespace wq::hud
