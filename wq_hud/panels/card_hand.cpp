#include "wq_hud/panels/card_hand.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_hud/hud.h"

namespace wq::hud {

HandLayout card_hand_layout(ui::Rect screen, u8 cards) {
  HandLayout l;
  l.scale = std::clamp((screen.max.y - screen.min.y) / 1080.0f, 0.85f, 1.3f);
  const f32 w = 66 * l.scale, h = 94 * l.scale;
  l.card_size = {w, h};
  const f32 m = cards < 2 ? 1.0f : static_cast<f32>(cards);
  const f32 spread = (m - 1) * 0.5f + 1.3f;
  const ui::Pos2 bottom_right{screen.max.x - 14, screen.max.y - 14};
  l.hand = ui::Rect{{bottom_right.x - (w * spread + 6 * l.scale), bottom_right.y - (20 * l.scale + h)}, bottom_right};
  l.screen = screen;
  return l;
}

PhoneDockLayout phone_dock_layout(ui::Rect screen, f32 b, bool hand) {
  if (!hand) return {};
  const ui::Pos2 corner{screen.max.x - 24 * b, screen.max.y - 8 * b};
  return {.hand = true, .hand_slot = ui::Rect{{corner.x - 64 * b, corner.y - 88 * b}, corner}};
}

HandLayout hand_layout(const Hud& hud, ui::Rect screen, u8 cards) {
  if (hud.layout_class != 2 || hud.phone_dock_tag == PhoneDockTag::NoHandSlot) return card_hand_layout(screen, cards);
  const PhoneDockLayout dock = hud.phone_dock_tag == PhoneDockTag::HandSlot
                                   ? hud.phone_dock
                                   : phone_dock_layout(screen, hud.touch_scale.value_or(1.0f), true);
  if (!dock.hand) return card_hand_layout(screen, cards);
  const ui::Rect r = dock.hand_slot;
  return {.scale = r.width() / 66, .card_size = r.size(), .hand = r, .screen = screen, .docked = true};
}

std::pair<ui::Pos2, f32> card_hand_slot(const HandLayout& l, u64 index, u64 cards) {
  if (l.docked) return {l.hand.center(), 0.0f};
  const u64 m = std::max<u64>(cards, 1);
  const u64 i = std::min(index, m - 1);
  const f32 e = static_cast<f32>(i) - static_cast<f32>(m - 1) / 2;
  const f32 right = static_cast<f32>(m - 1 - i);
  const f32 w = l.card_size.x, h = l.card_size.y;
  const f32 x = l.hand.max.x - 0.62f * w - 0.5f * w * right;
  const f32 y = l.hand.max.y - h / 2 - 10 * l.scale + 3 * l.scale * e * e;
  return {{x, y}, 0.11f * e};
}

HandCardPose fan_pose(const HandLayout& l, u64 cards, u64 index, bool lifted) {
  const auto [centre, turn] = card_hand_slot(l, index, cards);
  HandCardPose pose{centre, turn, 1};
  if (!lifted) return pose;
  if (l.docked) {
    pose.centre.y -= 8 * l.scale;
    return pose;
  }
  pose.centre.y -= 26 * l.scale;
  pose.scale = 1.34f;
  pose.rotation = 0;
  return pose;
}

bool hand_card_hit(const HandLayout& l, u64 cards, u64 index, bool lifted, ui::Pos2 point) {
  const HandCardPose pose = fan_pose(l, cards, index, lifted);
  const f32 hx = l.card_size.x * pose.scale / 2, hy = l.card_size.y * pose.scale / 2;
  const f32 c = std::cos(pose.rotation), s = std::sin(pose.rotation);
  const std::array<ui::Vec2, 4> offsets{ui::Vec2{-hx, -hy}, ui::Vec2{hx, -hy}, ui::Vec2{hx, hy}, ui::Vec2{-hx, hy}};
  std::array<ui::Pos2, 4> corners{};
  for (usize k = 0; k < 4; ++k)
    corners[k] = {pose.centre.x + offsets[k].x * c - offsets[k].y * s, pose.centre.y + offsets[k].x * s + offsets[k].y * c};
  int sign = 0;
  for (usize k = 0; k < 4; ++k) {
    const ui::Pos2 a = corners[k], b = corners[(k + 1) % 4];
    const f32 cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    if (std::abs(cross) < 0.001f) continue;
    const int here = cross > 0 ? 1 : -1;
    if (sign == 0) sign = here;
    else if (here != sign) return false;
  }
  return true;
}

}  // namespace wq::hud
