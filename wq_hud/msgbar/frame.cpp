#include "wq_hud/msgbar/frame.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/body.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_hud/msgbar/placement.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"

namespace wq::hud {

namespace {

std::optional<BarPoint> line_target(const MsgBarEntry& e, const HudInput& in) {
  if (e.place) return e.place;
  if (!e.about_realm || !in.local_realm) return std::nullopt;
  for (const HudInput::RealmPairPoint& p : in.realm_pair_points)
    if (p.realm == *e.about_realm && p.local == *in.local_realm) return p.point;
  return std::nullopt;
}

ui::Rect union_of(std::optional<ui::Rect> a, std::optional<ui::Rect> b) {
  if (a && b) return ui::Rect{{std::min(a->min.x, b->min.x), std::min(a->min.y, b->min.y)},
                              {std::max(a->max.x, b->max.x), std::max(a->max.y, b->max.y)}};
  return a ? *a : *b;
}

}  // namespace

std::vector<HudInput::RealmPairPoint> realm_meeting_points(const sim::Match& m, std::optional<u16> local) {
  std::vector<HudInput::RealmPairPoint> out;
  if (!local) return out;
  const u32 w = std::max<u32>(m.map->width, 1);
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.front.empty()) continue;
    const bool theirs = a.target == *local && a.attacker != *local;
    const bool ours = a.attacker == *local && a.target != 0 && a.target != *local;
    if (!theirs && !ours) continue;
    const u16 other = theirs ? a.attacker : a.target;
    if (std::ranges::any_of(out, [&](const HudInput::RealmPairPoint& p) { return p.realm == other; })) continue;
    f64 sx = 0, sz = 0;
    for (const u32 t : a.front) {
      sx += t % w;
      sz += t / w;
    }
    const f64 n = static_cast<f64>(a.front.size());
    const f64 cx = sx / n, cz = sz / n;
    u32 best = *a.front.begin();
    f64 best_d = std::numeric_limits<f64>::infinity();
    for (const u32 t : a.front) {
      const f64 dx = static_cast<f64>(t % w) - cx, dz = static_cast<f64>(t / w) - cz;
      if (dx * dx + dz * dz < best_d) {
        best_d = dx * dx + dz * dz;
        best = t;
      }
    }
    out.push_back({other, *local, {static_cast<f32>(best % w) + 0.5f, static_cast<f32>(best / w) + 0.5f}});
  }
  return out;
}

void msgbar_frame(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  hud.msgbar_rect.reset();
  hud.research_chip_rect.reset();
  if (hud.layout_class == 2) return;  // the phone HUD draws its own bar from the queue
  const sim::Match& m = *in.match;
  MsgBarQueue& q = hud.feed_state.msgbar;
  const f32 now = hud.feed_state.match_clock ? static_cast<f32>(static_cast<f64>(m.tick) / 10.0) : in.anim_time;
  const bool alive = in.local_realm && *in.local_realm < m.players.size() && m.players[*in.local_realm].seated &&
                     m.players[*in.local_realm].alive;

  const ui::Rect screen = ui::hud_screen_rect(ctx);
  q.max_lines = screen.height() < TWO_LINE_HEIGHT ? 1 : 2;
  place_message_bar(ctx, hud, in, screen);
  const BarPlacement place = q.placement.value_or(BarPlacement{});
  const f32 x = place.x, y = place.y, w = place.width;

  std::optional<ChipList> chip;
  if (alive) {
    chip = build_chip_items(hud, m, *in.local_realm, now);
  } else {
    q.labs_idle = 0;
  }
  const f32 chip_w = chip ? chip->width : CHIP_WIDTH;
  const f32 text_right = std::max(x + w - std::min(chip_w, w) - 13, x);

  const auto lines_bottom = [&](usize n) { return y + 34 * static_cast<f32>(n) + 12; };
  const usize shown = q.lines.size();
  q.hovered = false;
  if (const std::optional<ui::Pos2> pointer = ctx.input().pointer.hover_pos; pointer && shown > 0)
    q.hovered = x <= pointer->x && pointer->x <= text_right && y <= pointer->y && pointer->y <= lines_bottom(shown);

  msgbar_advance(q, now, m.tick);

  const usize n = q.lines.size();
  std::optional<ui::Rect> lines_rect;
  if (!m.spawn_phase && alive && n > 0) lines_rect = ui::Rect{{x, y}, {text_right, lines_bottom(n)}};
  std::optional<ui::Rect> chip_rect;
  if (chip) chip_rect = ui::Rect{{x + w - std::min(chip_w, w), y}, {x + w, y + CHIP_HEIGHT}};
  if (!lines_rect && !chip_rect) return;
  if (!lines_rect) q.hovered = false;
  const ui::Rect body_rect = union_of(lines_rect, chip_rect);

  std::vector<std::optional<BarPoint>> targets;
  if (lines_rect)
    for (const MsgBarEntry& e : q.lines) targets.push_back(line_target(e, in));
  const bool takes_input = chip.has_value() || std::ranges::any_of(targets, [](const auto& t) { return t.has_value(); });

  BodyClicks clicks;
  const ui::Area area =
      ui::Area(ui::Id::make("msgbar")).order(ui::Order::Middle).fixed_pos(body_rect.min).interactable(takes_input);
  ui::note_hud_layer(ctx, area.layer());
  area.show(ctx, [&](ui::Ui& ui) {
    ui.advance_cursor_after_rect(body_rect);
    clicks = msgbar_body(ui, BodyInputs{.lines_rect = lines_rect,
                                        .queue = q,
                                        .tick = m.tick,
                                        .targets = targets,
                                        .waiting = q.waiting.size(),
                                        .chip = chip,
                                        .chip_rect = chip_rect,
                                        .time = in.anim_time});
  });

  if (lines_rect) {
    record_hud_rect(ctx, "msgbar", *lines_rect);
    hud.msgbar_rect = lines_rect;
  }
  if (chip_rect) {
    record_hud_rect(ctx, "research_chip", *chip_rect);
    record_hud_anchor(ctx, "msgbar.research", *chip_rect);
    hud.research_chip_rect = chip_rect;
  }
  if (chip)
    hud.chip_items = std::move(chip->items);
  else
    hud.chip_items.reset();

  if (clicks.clicked_target) {
    actions.push_back(hud_action::LookAt{clicks.clicked_target->point.first, clicks.clicked_target->point.second});
    if (clicks.clicked_target->ping_realm)
      actions.push_back(hud_action::PingMark{clicks.clicked_target->point.first, clicks.clicked_target->point.second, *clicks.clicked_target->ping_realm});
  }
  if (clicks.chip_clicked && alive) {
    const u16 realm = *in.local_realm;
    const u8 kind = paths_open_count(hud, m, realm) != 0 ? first_open_path_kind(m, realm) : u8{255};
    if (kind != 255) {
      hud.open_sheet = 2;
      open_path_choice(hud, m, realm, kind);
    } else {
      hud.open_sheet = hud.open_sheet == 2 ? 0 : 2;
    }
  }
}

}  // namespace wq::hud
