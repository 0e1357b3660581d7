#include "wq_hud/panels/culture_chips.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/culture_arms.h"
#include "wq_hud/gauges/ring_gauge.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

// The label fill, 16, 18, 25 at alpha 225, premultiplied.
constexpr ui::Color32 LABEL_FILL = ui::Color32::from_rgba_premultiplied(14, 16, 22, 225);
// A Dates and Milk pulse lasts this many ticks; a strike's progress counts over this many.
constexpr u32 PULSE_TICKS = 30;
constexpr f32 STRIKE_TICKS = 40;
// Border sets above this many tiles are thinned to about 1800 marks.

void push_at(std::vector<CultureMark>& out, const TileProjector& project, CultureMark mark, u32 tile) {
  const std::optional<std::pair<ui::Pos2, f32>> p = project(tile);
  if (!p) return;
  mark.at = p->first;
  mark.tile_scale = p->second;
  out.push_back(mark);
}

void push_border(std::vector<CultureMark>& out, const BorderMarks& borders, u16 realm, CultureMark mark) {
  if (!borders) return;
  for (const ui::Pos2 at : borders(realm)) {
    mark.at = at;
    out.push_back(mark);
  }
}

}  // namespace

void paint_charge_pips(ui::Ui& ui, u32 filled, u32 count, ui::Color32 colour) {
  const auto [rect, resp] =
      ui.allocate_exact_size({static_cast<f32>(count) * 11 + 2, 16}, ui::Sense::hover());
  if (!ui.is_visible() || ui.painter().opacity() <= 0) return;
  ui::Painter& p = ui.painter();
  for (u32 i = 0; i < count; ++i) {
    const ui::Pos2 c{rect.min.x + 6 + 11 * static_cast<f32>(i), rect.center().y};
    if (i < filled)
      p.circle_filled(c, 3.6f, colour);
    else
      p.circle_stroke(c, 3, {1, CULTURE_SLATE});
  }
}

std::vector<ui::Pos2> progress_arc_points(ui::Pos2 centre, f32 radius, f32 t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const u32 n = std::max<u32>(static_cast<u32>(std::ceil(48 * t)), 2);
  return arc_points(0, n, t, n, centre, radius);
}

void paint_progress_arc(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 t, ui::Stroke stroke) {
  if (!(stroke.width > 0) || stroke.color == ui::TRANSPARENT) stroke = {};
  painter.add(ui::line(progress_arc_points(centre, radius, t), stroke));
}

std::vector<CultureMark> culture_marks(const sim::Match& match, const TileProjector& project,
                                       const BorderMarks& borders, const std::vector<ItemStrike>& strikes,
                                       const std::optional<ItemHighlight>& highlight) {
  std::vector<CultureMark> out;
  if (!match.settings.cultures) return out;
  const u32 now = match.tick;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const sim::Realm& r = match.players[id];
    const sim::CultureCard* card = sim::culture_by_id(r.culture);
    if (card != nullptr && card->item == sim::ItemKind::Rations && r.culture_since && now >= *r.culture_since &&
        now - *r.culture_since < PULSE_TICKS)
      push_border(out, borders, id,
                  {.kind = 7, .progress = static_cast<f32>(now - *r.culture_since) / PULSE_TICKS, .realm = id});
    if (!r.item_running || r.item_running->ends <= now) continue;
    const sim::CultureItem& run = *r.item_running;
    const f32 seconds = static_cast<f32>(run.ends - now) / 10.0f;
    const CultureMark base{.seconds = seconds, .realm = id};
    switch (run.kind) {
      case sim::ItemKind::Reduit: {
        CultureMark m = base;
        m.kind = 6;
        m.aux = 2;
        push_border(out, borders, id, m);
        break;
      }
      case sim::ItemKind::TrojanHorse:
        if (run.aim.variant == 3) {
          CultureMark m = base;
          m.kind = 3;
          m.item = 3;
          push_at(out, project, m, run.aim.a);
        }
        break;
      case sim::ItemKind::FreedomDelivery:
        if (run.aim.variant == 3) {
          CultureMark m = base;
          m.item = 4;
          // The running item keeps the tile the bombers start from.
          m.kind = 1;
          if (run.aim.c < match.map->tile_count()) push_at(out, project, m, run.aim.c);
          m.kind = 0;
          push_at(out, project, m, run.aim.a);
        }
        break;
      case sim::ItemKind::Doomsday:
        if (run.aim.variant == 2) {
          CultureMark m = base;
          m.item = 5;
          m.kind = 2;
          if (run.aim.a < match.units.size()) push_at(out, project, m, match.units[run.aim.a].tile);
          m.kind = 3;
          push_at(out, project, m, run.aim.b);
        }
        break;
      default: break;
    }
  }
  for (const ItemStrike& s : strikes) {
    const f32 progress = static_cast<f32>(now > s.start ? now - s.start : 0) / STRIKE_TICKS;
    push_at(out, project,
            {.kind = 5, .aux = s.flag, .progress = progress, .realm = s.realm, .item = static_cast<u8>(s.flag ? 4 : 3)},
            s.tile);
  }
  if (highlight) {
    if (highlight->silo && *highlight->silo < match.units.size()) {
      const sim::Unit& u = match.units[*highlight->silo];
      if (u.alive && u.data.get_if<sim::UnitData::Structure>() != nullptr)
        push_at(out, project, {.kind = 4, .realm = u.owner, .item = 5}, u.tile);
    }
    if (highlight->realm < match.players.size() && (highlight->item_kind == 0 || highlight->item_kind == 2))
      push_border(out, borders, highlight->realm,
                  {.kind = 8, .aux = highlight->item_kind, .realm = highlight->realm});
  }
  return out;
}

std::vector<ItemStrike> culture_strikes(const CultureDigest& digest) {
  std::vector<ItemStrike> out;
  out.reserve(digest.events.size());
  for (const CultureEventEntry& a : digest.events) out.push_back({a.tile, a.start_tick, a.realm, static_cast<u8>(a.kind)});
  return out;
}

std::optional<ItemHighlight> item_aim_highlight(const Hud& hud, const sim::Match& match, std::optional<u16> local) {
  if (!local || hud.aim_mode != static_cast<u8>(AimMode::CultureItem) || *local >= match.players.size()) return std::nullopt;
  const sim::CultureCard* card = sim::culture_by_id(match.players[*local].culture);
  if (card == nullptr) return std::nullopt;
  const std::optional<u32> silo = hud.item_aim && hud.item_aim->silo ? hud.item_aim->silo : hud.chosen_silo;
  return ItemHighlight{silo, *local, static_cast<u8>(card->item)};
}


std::string culture_mark_label(const sim::Match& match, const CultureMark& mark) {
  const u32 s = static_cast<u32>(std::max(std::ceil(mark.seconds), 0.0f));
  const std::string time = minutes_seconds(s);
  if (mark.item == 3) return fmt::format("HORSE \u00b7 {}", time);
  u32 bombs = 2;
  if (mark.realm < match.players.size()) {
    const sim::Realm& r = match.players[mark.realm];
    if (r.item_running && r.item_running->aim.variant == 2)
      bombs = sim::silo_parade_count(match, mark.realm, r.item_running->aim.a);
  }
  return fmt::format("Military Parade: {} bombs \u00b7 {}", bombs, time);
}

ui::Rect clear_of(ui::Rect box, const std::vector<ui::Rect>& placed) {
  for (int round = 0; round < 4; ++round) {
    const auto overlaps = [&](const ui::Rect& r) {
      const ui::Rect o = r.expand(3);
      return box.min.x < o.max.x && o.min.x < box.max.x && box.min.y < o.max.y && o.min.y < box.max.y;
    };
    const auto hit = std::ranges::find_if(placed, overlaps);
    if (hit == placed.end()) break;
    const ui::Rect o = hit->expand(3);
    const f32 left = box.max.x - o.min.x, right = o.max.x - box.min.x, up = box.max.y - o.min.y,
              down = o.max.y - box.min.y;
    const f32 least = std::min({left, right, up, down});
    ui::Vec2 move{0, 0};
    if (least == left)
      move.x = -left;
    else if (least == right)
      move.x = right;
    else if (least == up)
      move.y = -up;
    else
      move.y = down;
    box = box.translate(move);
  }
  return box;
}

ui::Rect place_mark_label(ui::Painter& painter, const std::vector<ui::Rect>& placed, ui::Pos2 anchor,
                          std::string_view text, ui::Color32 colour) {
  return place_mark_label(painter, placed, anchor, painter.layout_no_wrap(std::string(text), ui::display_font(11), ui::LIGHT_TEXT),
                          colour);
}

ui::Rect place_mark_label(ui::Painter& painter, const std::vector<ui::Rect>& placed, ui::Pos2 anchor,
                          const std::shared_ptr<const ui::Galley>& galley, ui::Color32 colour) {
  const ui::Rect box = clear_of(ui::Rect::from_center_size(anchor, galley->size() + ui::Vec2{12, 5}), placed);
  painter.rect_filled(box, ui::CornerRadius::same(4), LABEL_FILL);
  painter.rect_stroke(box, ui::CornerRadius::same(4), {1.5f, colour});
  painter.galley({box.min.x + 6, box.min.y + 2.5f}, galley, ui::LIGHT_TEXT);
  return box;
}

std::vector<std::pair<u8, std::vector<std::string>>> culture_nation_lists(const sim::Match& match) {
  if (!match.settings.cultures) return {};
  std::vector<u8> cards;
  for (u8 c = 1; c <= 6; ++c)
    if (sim::culture_by_id(c) != nullptr) cards.push_back(c);
  return collect_culture_realm_names(cards, match);
}

}  // namespace wq::hud
