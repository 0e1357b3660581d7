#include "wq_hud/labels/realm_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/labels/jersey.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/leader.h"
#include "wq_sim/modes/tour.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

std::string_view realm_kind_word(const sim::Match& m, u16 realm) {
  const sim::Realm& r = m.players[realm];
  if (r.kind == sim::RealmKind::Player) return "Player";
  if (r.kind != sim::RealmKind::Nation) return "Tribe";
  if (!r.outsider) return "Nation";
  const auto& outsiders = m.settings.outsiders;
  if (outsiders && r.outsider_group < outsiders->cast.size() &&
      !std::holds_alternative<sim::entries::Door>(outsiders->cast[r.outsider_group].how.value))
    return "Invader";
  return "Neighbour";
}


namespace {

constexpr Color32 LABEL_SHADOW = Color32::from_rgba_premultiplied(0, 0, 0, 210);
constexpr Color32 PILL_FILL = Color32::from_rgba_premultiplied(13, 17, 27, 215);
constexpr Color32 PILL_EDGE = Color32::from_rgba_premultiplied(52, 61, 83, 230);
constexpr Color32 SIGIL_DISC = Color32::from_rgba_premultiplied(12, 14, 19, 175);
constexpr Color32 JERSEY_EDGE = Color32::from_rgba_premultiplied(14, 16, 22, 200);
constexpr f32 FAR_VIEW = 900;

constexpr Color32 LABEL_WHITE = Color32::from_rgb(255, 255, 255);

// The culture's colour from its card; amber without one.
Color32 sigil_culture_colour(sim::Culture culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return Color32::from_rgb(255, 179, 71);
  return Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
}

f32 half_round(f32 v) { return std::round(v * 2) / 2; }
f32 half_ceil(f32 v) { return std::ceil(v * 2) / 2; }

// Each byte moved `t` of the way toward `to`.
Color32 toward(Color32 c, Color32 to, f32 t) {
  auto mix = [t](u8 a, u8 b) {
    return static_cast<u8>(std::clamp((1 - t) * static_cast<f32>(a) + t * static_cast<f32>(b) + 0.5f, 0.0f, 255.0f));
  };
  return {mix(c.r, to.r), mix(c.g, to.g), mix(c.b, to.b), mix(c.a, to.a)};
}
Color32 dim_if(Color32 c, bool dim) { return dim ? toward(c, ui::DIM_TEXT, 0.45f) : c; }

Color32 label_realm_colour(const sim::Realm& realm) {
  const ui::Rgba c = ui::realm_colour(realm);
  return ui::opaque_colour(c);
}

// The seated, living realms whose air focus names this one, in realm order, at most 3.
std::vector<u16> air_focusers(const sim::Match& match, u16 realm) {
  std::vector<u16> out;
  for (const sim::Realm& r : match.players) {
    if (out.size() == 3) break;
    if (r.seated && r.alive && r.air_focus == realm) out.push_back(r.id);
  }
  return out;
}

// The leader record's line has ended: the Sister died too.
bool line_ended(const sim::LeaderRecord& record) { return record.flag_b; }
bool sister_line(const sim::LeaderRecord& record) { return record.flag_a; }

bool realm_fallen(const sim::Match& match, u16 realm) {
  const sim::Realm& r = match.players[realm];
  const sim::LeaderRecord* record = sim::leader_entry_of(match, realm);
  return r.surrendered_at.has_value() || !r.seated || (record != nullptr && line_ended(*record));
}

// The fighter count's box under the pill (or under the name of a tribe).
ui::Rect fighter_box(f32 x, f32 below, f32 s) {
  const f32 c = 0.85f * s;
  return ui::Rect::from_center_size({x, below + 0.7f * c}, {3 * c, c});
}

// The parts of a label, laid out once for measuring and for drawing.
struct LabelLayout {
  LabelSizes sizes;
  ui::Rect union_rect;
  std::optional<ui::Rect> name;  // N (full labels)
  std::optional<ui::Rect> pill;  // P
  std::shared_ptr<const ui::Galley> name_galley, troop_galley;
  usize focusers = 0;
  f32 count_top = 0;  // B: the fighter count sits under it
};

LabelLayout lay_out(ui::Context& ctx, const sim::Match& match, const LabelCandidate& c, LabelStyle style) {
  LabelLayout l;
  l.sizes = label_sizes(c.radius, c.you);
  const f32 np = l.sizes.name, s = l.sizes.second;
  const sim::Realm& realm = match.players[c.realm];
  const ui::Pos2 at{c.x, c.y};
  if (style == LabelStyle::Dot) {
    l.union_rect = ui::Rect::from_center_size(at, {14, 14});
    return l;
  }
  l.focusers = air_focusers(match, c.realm).size();
  const f32 n = static_cast<f32>(l.focusers);
  auto lay_pill = [&](f32 top) {
    l.troop_galley = ctx.layout_no_wrap(game::format_compact_number(realm.troops), ui::display_font(s), ui::LIGHT_TEXT);
    const ui::Vec2 t = l.troop_galley->size();
    const ui::Vec2 size{t.x + 1.87f * s, t.y + 0.2f * s};
    return top < 0 ? ui::Rect::from_center_size(at, size)
                   : ui::Rect{{c.x - size.x / 2, top}, {c.x + size.x / 2, top + size.y}};
  };
  if (style == LabelStyle::Full) {
    const ui::FontId font = c.tribe ? ui::body_font(std::max(0.9f * np, 11.0f)) : ui::display_font(np);
    l.name_galley = ctx.layout_no_wrap(realm.name, font, ui::LIGHT_TEXT);
    l.name = ui::Rect::from_center_size(at, l.name_galley->size());
    l.union_rect = *l.name;
    l.union_rect.max.x += 14 * n;
    const f32 second_top = c.you ? c.y + 0.66f * np + 3 : l.name->max.y;
    if (!c.tribe) {
      l.pill = lay_pill(second_top + 2);
      l.union_rect = l.union_rect.union_with(*l.pill);
    }
    l.count_top = l.pill ? l.pill->max.y : second_top;
    if (c.show_count) l.union_rect = l.union_rect.union_with(fighter_box(c.x, l.count_top, s));
    // The culture's sigil disc left of the name is the label's too.
    if (match.settings.cultures && realm.culture != sim::Culture::None) {
      const f32 k = 1.3f * np;
      l.union_rect = l.union_rect.union_with(
          ui::Rect::from_center_size({l.name->min.x - 0.75f * k, c.y}, ui::Vec2::splat(2 * 0.68f * k)));
    }
  } else {
    l.pill = lay_pill(-1);
    l.union_rect = *l.pill;
    l.union_rect.max.x += n * std::max(0.8f * s, 14.0f);
  }
  if (c.friends && l.pill) {
    const f32 w = c.team ? 58.0f : 40.0f;
    l.union_rect = l.union_rect.union_with(ui::Rect{{l.pill->max.x, l.pill->min.y}, {l.pill->max.x + w, l.pill->max.y}});
  }
  if (c.targeted) l.union_rect.min.x -= 22;
  return l;
}

// The name over eight dark copies 1.2 points around it (0.9 on the diagonals).
void shadowed_name(ui::Painter& p, const LabelLayout& l, Color32 colour) {
  constexpr f32 a = 1.2f, d = 0.9f;
  const std::pair<f32, f32> offsets[] = {{a, 0}, {-a, 0}, {0, a}, {0, -a}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
  const ui::Pos2 top_left = l.name->min;
  for (const auto& [dx, dy] : offsets) p.galley_with_override({top_left.x + dx, top_left.y + dy}, l.name_galley, LABEL_SHADOW);
  p.galley_with_override(top_left, l.name_galley, colour);
}

void draw_label(ui::Painter& p, ui::Context& ctx, const RealmLabelInputs& in, const LabelCandidate& c, LabelStyle style,
                const LabelLayout& l) {
  const sim::Match& match = in.match;
  const sim::Realm& realm = match.players[c.realm];
  const f32 np = l.sizes.name, s = l.sizes.second;
  const ui::Pos2 at{c.x, c.y};
  const Color32 own = label_realm_colour(realm);
  const bool fallen = realm_fallen(match, c.realm);
  const auto [leader_tag, leader_value] = leader_tag_of(match, c.realm);
  const bool dimmed = fallen || leader_tag == LeaderTag::Mourning;
  // 1. the planes of the realms that focus their air on it
  if (style != LabelStyle::Dot) {
    const ui::Rect ref = style == LabelStyle::Full ? *l.name : *l.pill;
    const f32 m = style == LabelStyle::Full ? 12.0f : std::max(0.7f * s, 12.0f);
    const std::vector<u16> focusers = air_focusers(match, c.realm);
    for (usize i = 0; i < focusers.size(); ++i) {
      const ui::Pos2 centre{ref.max.x + 0.66f * m + static_cast<f32>(i) * (m + 2), ref.center().y};
      ui::draw_icon(p, ui::Rect::from_center_size(centre, {m, m}), ui::IconKind::Airport,
                    label_realm_colour(match.players[focusers[i]]));
    }
  }
  // 2. a dot is only the dot
  if (style == LabelStyle::Dot) {
    p.circle_filled(at, 7, own);
    p.circle_stroke(at, 7, {1.5f, ui::INK_FILL});
    return;
  }
  if (style == LabelStyle::Full) {
    // 3. the head: FALLEN, else the leader's tag
    if (fallen) {
      auto g = ctx.layout_no_wrap("FALLEN", ui::display_font(1.1f * np), ui::SOFT_OUTLINE);
      const ui::Vec2 pad{0.55f * np, 0.3f * np};
      const ui::Rect box = ui::Rect::from_center_size({c.x, c.y - 2.2f * np}, g->size() + pad * 2);
      p.rect_filled(box, ui::CornerRadius::same(4), LABEL_SHADOW);
      p.rect_stroke_inside(box, ui::CornerRadius::same(4), {1.5f, ui::DIM_TEXT});
      p.galley(box.min + pad, g, ui::SOFT_OUTLINE);
    } else if (leader_tag != LeaderTag::None && in.leader_mark != nullptr) {
      in.leader_mark(p, at, np, leader_tag == LeaderTag::SisterRules, leader_value);
    }
    // 4. the name
    if (c.tribe) {
      p.galley_with_override(l.name->min + ui::Vec2{1, 1}, l.name_galley, LABEL_SHADOW);
      p.galley_with_override(l.name->min, l.name_galley, ui::DIM_TEXT);
    } else if (c.you) {
      outlined_text(p, at, realm.name, ui::display_font(np), dim_if(ui::LIGHT_TEXT, dimmed));
      const f32 w = l.name->width() / 2 + 4, uy = c.y + 0.66f * np;
      p.line_segment({c.x - w, uy}, {c.x + w, uy}, {6, LABEL_SHADOW});
      p.line_segment({c.x - w, uy}, {c.x + w, uy}, {3, dim_if(toward(own, LABEL_WHITE, 0.10f), dimmed)});
    } else {
      const Color32 colour = c.fought ? ui::ALERT_RED : c.friends ? ui::SKY_BLUE : ui::LIGHT_TEXT;
      shadowed_name(p, l, dim_if(colour, dimmed));
    }
    // 5. the culture's sigil left of the name
    if (match.settings.cultures && realm.culture != sim::Culture::None) {
      const f32 k = 1.3f * np;
      const ui::Pos2 centre{l.name->min.x - 0.75f * k, c.y};
      ui::culture_art_context(ctx);
      p.circle_filled(centre, 0.68f * k, SIGIL_DISC);
      std::vector<ui::Shape> shapes;
      const Color32 tone = ui::lerp_colour(sigil_culture_colour(realm.culture), LABEL_WHITE, 0.32f);
      ui::paint_culture_sigil(shapes, ui::Rect::from_center_size(centre, {k, k}), static_cast<u8>(realm.culture), tone);
      p.extend(std::move(shapes));
    }
  }
  // 6. the troop pill
  if (l.pill) {
    const ui::Rect pill = *l.pill;
    const f32 h = pill.height();
    const ui::CornerRadius round = ui::CornerRadius::same(std::round(h / 2));
    p.rect_filled(pill, round, PILL_FILL);
    p.rect_stroke_inside(pill, round, {1, PILL_EDGE});
    const ui::Pos2 dot{pill.min.x + 0.76f * s, pill.center().y};
    p.circle_filled(dot, 0.31f * s, dim_if(own, dimmed));
    p.circle_stroke(dot, 0.31f * s, {1, LABEL_SHADOW});
    const Color32 text = dim_if(ui::LIGHT_TEXT, dimmed);
    p.galley_with_override({pill.min.x + 1.37f * s, pill.center().y - l.troop_galley->size().y / 2}, l.troop_galley,
                           text);
    // 7. the team's tag, or the ALLY tag
    if (c.team) {
      team_tag(p, pill, match, c.team_number);
    } else if (c.friends) {
      p.add(ui::rect_stroke_outside(pill.expand(2), ui::CornerRadius::same(std::round(h / 2 + 2)), {2, ui::SKY_BLUE}));
      auto g = ctx.layout_no_wrap("ALLY", ui::display_font(11), ui::INK_FILL);
      const ui::Vec2 t = g->size();
      const ui::Rect tag{{pill.max.x + 6, pill.center().y - (t.y + 3) / 2},
                         {pill.max.x + 6 + t.x + 8, pill.center().y + (t.y + 3) / 2}};
      p.rect_filled(tag, ui::CornerRadius::same(std::round((t.y + 3) / 2)), ui::SKY_BLUE);
      p.galley(tag.min + ui::Vec2{4, 1.5f}, g, ui::INK_FILL);
    }
  }
  // 8. the tour's jersey on the leading side's stage winners
  if (match.settings.mode == sim::Mode::TourDeSuisse) {
    const std::optional<sim::Side> leader = side_result(match);
    const std::vector<u16>& winners = match.modes->stage_winners;
    if (leader && sim::realm_side(match, c.realm) == *leader &&
        std::find(winners.begin(), winners.end(), c.realm) != winners.end()) {
      const ui::Rect q = l.pill ? *l.pill : *l.name;
      const f32 z = std::max(1.2f * q.height(), 16.0f);
      jersey_badge(p, q.min.x - 5 - 0.475f * z, q.center().y, z, ui::GOLD, JERSEY_EDGE, true,
                   static_cast<u32>(sim::count_team_or_realm_members(match, *leader)));
    }
  }
  // 9. the target reticle
  if (c.targeted) {
    f32 cx = l.pill ? l.pill->min.x : l.name->min.x;
    if (style == LabelStyle::Full) cx = std::min(cx, l.name->min.x);
    cx -= 11;
    const ui::Pos2 centre{cx, l.pill ? l.pill->center().y : c.y};
    for (const auto& [width, colour] : {std::pair{4.0f, LABEL_SHADOW}, std::pair{2.0f, ui::ALERT_RED}}) {
      p.circle_stroke(centre, 6.5f, {width, colour});
      for (const ui::Vec2 d : {ui::Vec2{1, 0}, ui::Vec2{-1, 0}, ui::Vec2{0, 1}, ui::Vec2{0, -1}})
        p.line_segment(centre + d * 2.925f, centre + d * 9.425f, {width, colour});
    }
  }
  // 10. the fighter count under the pill
  if (style == LabelStyle::Full && c.show_count) {
    const ui::Pos2 centre = fighter_box(c.x, l.count_top, s).center();
    const Color32 colour = c.you ? ui::LIGHT_TEXT : c.tribe ? ui::DIM_TEXT : dim_if(own, dimmed);
    std::vector<ui::Rect> placed;
    placed.reserve(in.avoid.size());
    for (const ui::NamedRect& a : in.avoid) placed.push_back(a.rect);
    icon_count_label(p, centre, 0.85f * s, c.fighters, colour, placed, c.you);
  }
}

bool collides_with_gap(const ui::Rect& p, const ui::Rect& u) {
  return p.min.x <= u.max.x + 3 && p.max.x >= u.min.x - 3 && p.min.y <= u.max.y + 3 && p.max.y >= u.min.y - 3;
}
bool touches(const ui::Rect& a, const ui::Rect& u) {
  return a.min.x <= u.max.x && a.max.x >= u.min.x && a.min.y <= u.max.y && a.max.y >= u.min.y;
}
bool label_inside(const ui::Rect& u, const ui::Rect& s) {
  return u.min.x >= s.min.x && u.min.y >= s.min.y && u.max.x <= s.max.x && u.max.y <= s.max.y;
}

}  // namespace

LabelSizes label_sizes(f32 radius, bool you) {
  LabelSizes s;
  s.base = half_round(std::clamp(std::log(std::max(radius, 1.0f)) * 1.7f + 7.8f, 12.0f, 18.0f));
  s.name = you ? half_ceil(std::max(s.base * 1.4f, 19.0f)) : s.base;
  s.second = half_round(std::clamp(s.base * 0.9f, 12.0f, 16.5f));
  if (you) s.second = half_ceil(std::max(s.second * 1.4f, 17.1f));
  return s;
}

std::pair<LeaderTag, u32> leader_tag_of(const sim::Match& match, u16 realm) {
  const sim::LeaderRecord* record = sim::leader_entry_of(match, realm);
  const sim::Realm& r = match.players[realm];
  if (record == nullptr || line_ended(*record) || !r.seated || !r.alive || r.surrendered_at) return {LeaderTag::None, 0};
  if (record->mourning_until > match.tick) return {LeaderTag::Mourning, record->mourning_until - match.tick};
  // The Sister's rule is told for 50 ticks from her rise, when her protection
  // of 600 ticks began.
  if (record->mourning_until == 0 && sister_line(*record)) {
    const u32 rose = record->tick > 600 ? record->tick - 600 : 0;
    const u32 e = match.tick > rose ? match.tick - rose : 0;
    if (e < 50 && sim::leader_unit_of(match, realm)) return {LeaderTag::SisterRules, e};
  }
  return {LeaderTag::None, 0};
}

std::vector<u32> realm_fighter_counts(const sim::Match& match) { return air_strength_by_realm(match); }

void outlined_text(ui::Painter& p, ui::Pos2 at, std::string_view text, const ui::FontId& font, ui::Color32 colour) {
  constexpr ui::Vec2 AROUND[8] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1.5f, -1.5f}, {1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, 1.5f}};
  for (const ui::Vec2 d : AROUND)
    p.text({at.x + d.x, at.y + d.y}, ui::Align2::center_center(), std::string(text), font, LABEL_SHADOW);
  p.text(at, ui::Align2::center_center(), std::string(text), font, colour);
}

bool icon_count_label(ui::Painter& p, ui::Pos2 c, f32 s, u32 count, ui::Color32 colour,
                      std::span<const ui::Rect> placed, bool outline) {
  const auto galley = p.layout_no_wrap(game::format_compact_number(count), ui::body_font(s), colour);
  const ui::Vec2 text = galley->size();
  const f32 icon = 0.95f * s, gap = 0.2f * s;
  const f32 half_w = (text.x + icon + gap) / 2, half_h = std::max(text.y, icon) / 2;
  const ui::Rect box{{c.x - half_w, c.y - half_h}, {c.x + half_w, c.y + half_h}};
  const bool meets = std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& r) { return r.intersects(box); });
  if (meets) return false;
  const ui::Rect square{{box.min.x, c.y - icon / 2}, {box.min.x + icon, c.y + icon / 2}};
  const ui::Pos2 text_at{box.min.x + icon + gap, c.y - text.y / 2};
  const auto paint = [&](ui::Vec2 offset, ui::Color32 ink) {
    ui::draw_icon(p, square.translate(offset), ui::IconKind::Airport, ink);
    p.galley_with_override(text_at + offset, galley, ink);
  };
  if (outline) {
    constexpr ui::Vec2 OFFSETS[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1.5f, -1.5f}, {1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, 1.5f}};
    for (const ui::Vec2 o : OFFSETS) paint(o, LABEL_SHADOW);
  } else {
    paint({1, 1}, LABEL_SHADOW);
  }
  paint({0, 0}, colour);
  return true;
}

void team_tag(ui::Painter& p, ui::Rect pill, const sim::Match& match, u8 team) {
  const Color32 colour = game::team_name_colour(match, team);
  const f32 h = pill.height();
  p.rect_stroke(pill.expand(2), ui::CornerRadius::same(std::round(h / 2 + 2)), {2, colour});
  auto g = p.layout_no_wrap(game::team_name(match, team), ui::display_font(11), ui::INK_FILL);
  const ui::Vec2 t = g->size();
  const ui::Rect tag{{pill.max.x + 6, pill.center().y - (t.y + 3) / 2}, {pill.max.x + 6 + t.x + 8, pill.center().y + (t.y + 3) / 2}};
  p.rect_filled(tag, ui::CornerRadius::same(std::round((t.y + 3) / 2)), colour);
  p.galley(tag.min + ui::Vec2{4, 1.5f}, g, ui::INK_FILL);
}

std::vector<LabelCandidate> label_candidates(const RealmLabelInputs& in, f32 screen_height) {
  const sim::Match& m = in.match;
  const f32 focal = std::max(screen_height, 1.0f) / 0.82842714f;
  const f32 distance = std::max(in.camera_distance, 1.0f);
  const bool far = in.camera_distance > FAR_VIEW;
  const std::vector<u16> fought = in.local ? war_opponents(m.attacks, *in.local) : std::vector<u16>{};
  std::vector<u16> top;
  if (far) {
    for (const sim::Realm& r : m.players)
      if (r.id != 0 && r.seated && r.alive) top.push_back(r.id);
    std::stable_sort(top.begin(), top.end(), [&](u16 a, u16 b) { return m.players[a].tiles > m.players[b].tiles; });
    if (top.size() > 12) top.resize(12);
  }
  auto has = [](const std::vector<u16>& list, u16 id) { return std::find(list.begin(), list.end(), id) != list.end(); };
  const bool sided = m.settings.vs_ai || m.settings.teams > 0;
  const std::vector<u32> fighters = realm_fighter_counts(m);
  std::vector<LabelCandidate> out;
  for (const RealmAnchor& a : in.anchors) {
    if (a.realm >= m.players.size()) continue;
    const sim::Realm& r = m.players[a.realm];
    if (!r.seated || !r.alive) continue;
    LabelCandidate c;
    c.x = a.x;
    c.y = a.y;
    c.realm = a.realm;
    c.land = r.tiles;
    c.tribe = sim::is_tribe(r);
    c.you = in.local && *in.local == a.realm;
    c.leader_tagged = leader_tag_of(m, a.realm).first != LeaderTag::None;
    c.radius = std::sqrt(static_cast<f32>(std::max<u32>(r.tiles, 1)) / std::numbers::pi_v<f32>) * focal / distance;
    c.fought = std::binary_search(fought.begin(), fought.end(), a.realm);
    c.friends = in.local && !c.you && sim::realms_are_friends(m, *in.local, a.realm);
    if (in.local && !c.you && sim::same_team(m, *in.local, a.realm) && sided) {
      c.team = r.in_team;
      c.team_number = r.team;
    }
    c.targeted = !c.you && std::find(in.targets.begin(), in.targets.end(), a.realm) != in.targets.end();
    c.hovered = in.pointer && std::hypot(in.pointer->x - a.x, in.pointer->y - a.y) < std::max(c.radius, 7.0f);
    const bool small = c.tribe || c.radius < 9;
    if (c.you || c.leader_tagged || c.hovered) {
      c.style = LabelStyle::Full;
    } else if (has(top, a.realm) || !far || c.fought) {
      c.style = small ? LabelStyle::Dot : LabelStyle::Chip;
      if (r.tiles >= 301 || c.radius >= 16) c.style = LabelStyle::Full;
    } else if (small) {
      continue;
    } else {
      c.style = LabelStyle::Chip;
    }
    // A tribe shows its fighters from afar only while it fights the player.
    c.fighters = fighters[a.realm];
    c.show_count = c.fighters != 0 && (in.camera_distance <= 600 || !c.tribe || c.fought);
    c.priority = c.you ? 0 : c.leader_tagged ? 1 : c.hovered ? 2 : (c.targeted || c.fought || c.friends) ? 3 : c.tribe ? 5 : 4;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const LabelCandidate& a, const LabelCandidate& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.land != b.land) return a.land > b.land;
    return a.realm < b.realm;
  });
  return out;
}

ui::Rect measure_label(ui::Context& ctx, const sim::Match& match, const LabelCandidate& c, LabelStyle style) {
  return lay_out(ctx, match, c, style).union_rect;
}

ui::Rect label_screen(ui::Context& ctx) {
  ui::Rect screen = ctx.screen_rect();
  if (const f32 zoom = ui::hud_zoom(ctx); zoom != 1) {
    screen = {{screen.min.x * zoom, screen.min.y * zoom}, {screen.max.x * zoom, screen.max.y * zoom}};
  }
  return screen;
}

namespace {

// A label at its place: the candidate as placed, its style and layout.
struct FittedLabel {
  LabelCandidate at;
  LabelStyle style = LabelStyle::Full;
  LabelLayout layout;
};

// The first of the candidate's styles that fits: off the panels, and (unless
// forced, as the player's own and a leader's are) clear of what is placed and
// on the screen; none when none does.
std::optional<FittedLabel> fit_label(ui::Context& ctx, const RealmLabelInputs& in, const LabelCandidate& c,
                                     std::span<const ui::Rect> placed, const ui::Rect& screen) {
  const bool near = in.camera_distance <= FAR_VIEW;
  const bool forced = c.you || c.leader_tagged;
  const ui::Pos2 at{c.x, c.y};
  if (!forced && std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& r) { return r.expand(3).contains(at); }))
    return std::nullopt;
  // The player's own label keeps its place under the chip that follows the
  // pointer (the chip is drawn over it): it would shrink or go whenever the
  // pointer came near, and the tags placed after it take the room it leaves.
  const auto avoided = [&](const ui::NamedRect& a) { return !(c.you && a.name == POINTER_CHIP_AREA); };
  if (std::any_of(in.avoid.begin(), in.avoid.end(),
                  [&](const ui::NamedRect& a) { return avoided(a) && a.rect.contains(at); }))
    return std::nullopt;
  std::vector<LabelStyle> styles{c.style};
  if (c.style == LabelStyle::Full && !c.tribe) {
    styles.push_back(LabelStyle::Chip);
    if (near) styles.push_back(LabelStyle::Dot);
  } else if (near && c.style != LabelStyle::Dot) {
    styles.push_back(LabelStyle::Dot);
  }
  for (const LabelStyle style : styles) {
    LabelLayout l = lay_out(ctx, in.match, c, style);
    const ui::Rect& u = l.union_rect;
    const bool clear = std::none_of(placed.begin(), placed.end(), [&](const ui::Rect& r) { return collides_with_gap(r, u); });
    const bool on_screen = label_inside(u, screen);
    const bool off_panels = std::none_of(in.avoid.begin(), in.avoid.end(),
                                         [&](const ui::NamedRect& a) { return avoided(a) && touches(a.rect, u); });
    if (!off_panels || (!forced && (!clear || !on_screen))) continue;
    return FittedLabel{c, style, std::move(l)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ui::Rect> own_label_room(ui::Context& ctx, const RealmLabelInputs& in) {
  const ui::Rect screen = label_screen(ctx);
  for (const LabelCandidate& c : label_candidates(in, screen.height()))
    if (c.you) {
      const std::optional<FittedLabel> fitted = fit_label(ctx, in, c, in.occupied, screen);
      return fitted ? std::optional(fitted->layout.union_rect) : std::nullopt;
    }
  return std::nullopt;
}

std::vector<LabelHit> realm_labels(ui::Painter& painter, ui::Context& ctx, const RealmLabelInputs& in) {
  const ui::Rect screen = label_screen(ctx);
  std::vector<ui::Rect> placed(in.occupied.begin(), in.occupied.end());
  std::vector<LabelHit> hits;
  for (const LabelCandidate& c : label_candidates(in, screen.height())) {
    const std::optional<FittedLabel> f = fit_label(ctx, in, c, placed, screen);
    if (!f) continue;
    draw_label(c.you && in.own_painter != nullptr ? *in.own_painter : painter, ctx, in, f->at, f->style, f->layout);
    placed.push_back(f->layout.union_rect);
    hits.push_back({c.realm, f->style, f->layout.union_rect});
  }
  return hits;
}

}  // namespace wq::hud
