#include "wq_hud/research/phone_roads.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_base/panic.h"
#include "wq_hud/research/arrows.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/road_tile.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 ROAD_GREY = ui::Color32::from_rgb(132, 142, 166);
const ui::Color32 ROAD_RULE = ui::Color32::from_rgba_unmultiplied(18, 21, 28, 77);
constexpr ui::Color32 ROAD_MARKER_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 ROAD_HERITAGE_TEXT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 ROAD_FLASH_GOLD = ui::Color32::from_rgb(255, 205, 82);

// A road: its label, its band from the roads' top, and its label's centre.
struct RoadRow {
  std::string_view label;
  f32 top, bottom, centre;
};
constexpr std::array<RoadRow, 4> ROAD_ROWS4{{{"ATOM", 0, 41, 19}, {"SPACE", 41, 126, 83.5f}, {"AIR", 126, 170, 148}, {"LAND", 170, 255, 212.5f}}};

constexpr f32 RESEARCH_TILE_W = 150, RESEARCH_TILE_H = 38;

// Each kind's place on the tile grid below the roads' top: three columns 190
// apart from x 36, Heritage on its own row right of the culture's emblem.
ui::Pos2 research_tile_place(u8 kind) {
  switch (kind) {
    case 0: return {36, 0};
    case 2: return {36, 129};
    case 3: return {36, 173};
    case 4: return {226, 0};
    case 5: return {226, 44};
    case 6: return {226, 85};
    case 7: return {226, 129};
    case 8: return {226, 193.5f};
    case 9: return {416, 0};
    case 10:
    case 24:
    case 28: return {416, 44};
    case 11: return {416, 85};
    case 12: return {416, 193.5f};
    case 13: return {36, 214};
    case 14: return {76, 258};
    case 15: return {36, 85};
    default: return {36, 44};
  }
}

ui::CornerRadius roads_round(f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); }

// Each channel times 115/255 at alpha 115: a culture colour while Heritage is out of reach.
ui::Color32 roads_faded(ui::Color32 c) {
  const auto k = [](u8 v) { return static_cast<u8>(std::round(static_cast<f32>(v) * 115.0f / 255.0f)); };
  return ui::Color32::from_rgba_premultiplied(k(c.r), k(c.g), k(c.b), 115);
}

u8 roads_state_of(const std::vector<PhoneCardState>& states, u8 project) {
  for (const PhoneCardState& e : states)
    if (e.project == project) return e.state;
  return NO_CARD_STATE;
}

bool roads_in_set(const std::vector<u8>& set, u8 project) { return std::ranges::find(set, project) != set.end(); }

ui::Rect roads_rect_of(const std::vector<ResearchNode>& cards, u8 project) {
  for (const ResearchNode& c : cards)
    if (c.project == project) return c.rect;
  return ui::Rect::nothing();
}

void roads_icon(ui::Painter& painter, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(painter, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

// A text turned a quarter turn counter-clockwise (reading upwards), centred on the point.
void upward_text(ui::Painter& painter, ui::Pos2 centre, std::string_view text, ui::FontId font, ui::Color32 colour) {
  auto g = painter.layout_no_wrap(std::string(text), font, colour);
  const f32 hx = g->size().x / 2, hy = g->size().y / 2;
  painter.add(ui::TextShape{.pos = {centre.x - hy, centre.y + hx},
                            .galley = g,
                            .fallback_color = colour,
                            .angle = -std::numbers::pi_v<f32> / 2});
}

std::string lower_first_letter(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::array<PhoneRoadLabel, 4> phone_road_labels(ui::Painter& painter, ui::Pos2 origin, f32 s) {
  std::array<PhoneRoadLabel, 4> out;
  for (usize i = 0; i < ROAD_ROWS4.size(); ++i) {
    const RoadRow& road = ROAD_ROWS4[i];
    // Turned a quarter, the text's width runs up the road and its height across.
    const ui::Vec2 size = painter.layout_no_wrap(std::string(road.label), ui::display_font(12 * s), ROAD_GREY)->size();
    out[i] = {road.label, ui::Rect::from_center_size({origin.x + 16 * s, origin.y + road.centre * s}, {size.y, size.x})};
  }
  return out;
}

std::vector<PhoneCardState> phone_card_states(const sim::Match& match, u16 realm) {
  std::vector<PhoneCardState> out;
  for (const ProjectStateEntry& e : collect_project_states(match, realm)) out.push_back({e.project, static_cast<u8>(e.state)});
  return out;
}

std::vector<ResearchNode> research_tile_rects(std::span<const u8> kinds, ui::Pos2 origin, f32 s) {
  std::vector<ResearchNode> out;
  out.reserve(kinds.size());
  for (const u8 kind : kinds) {
    const ui::Pos2 at = research_tile_place(kind);
    const ui::Pos2 min{origin.x + at.x * s, origin.y + at.y * s};
    out.push_back({kind, {min, {min.x + RESEARCH_TILE_W * s, min.y + RESEARCH_TILE_H * s}}});
  }
  return out;
}

ResearchTreeLists research_tree_lists(const sim::Match& match, u16 realm, ui::Pos2 origin, f32 s) {
  ResearchTreeLists out;
  out.states = phone_card_states(match, realm);
  const bool heritage = std::ranges::any_of(out.states, [](const PhoneCardState& e) { return e.project == HERITAGE; });
  std::vector<u8> kinds;
  for (const u8 p : PROJECT_LIST)
    if (p != HERITAGE || heritage) kinds.push_back(p);
  out.nodes = research_tile_rects(kinds, origin, s);
  return out;
}

std::vector<u8> research_focus_set(u8 project, u8 culture) { return project_family(project, culture); }

PhoneCardContent research_card_content(const sim::Match& match, u16 realm, u8 project, u8 state, bool fresh) {
  const auto ps = static_cast<ProjectState>(std::min<u8>(state, static_cast<u8>(ProjectState::Locked)));
  return PhoneCardContent{build_project_tile(match, realm, project, ps, std::string(), false, fresh)};
}

void phone_research_card(ui::Painter& painter, ui::Rect rect, f32 s, const PhoneCardContent& content, bool highlighted,
                         f64 now, bool on_road) {
  paint_road_tile(painter, rect, s, content.tile, highlighted, now, on_road);
}

void road_step_marker(ui::Painter& painter, ui::Rect rect, f32 s, bool todo, u8 step, u8 culture, bool on_road) {
  if (on_road) paint_road_step(painter, rect, s, todo, step, culture, true);
}

void research_card_flash(ui::Painter& painter, ui::Rect rect, f32 s, f32 phase) {
  if (!(phase >= 0 && phase < 1)) return;
  const f32 fade = 1 - phase;
  painter.rect_filled(rect, roads_round(8 * s), ui::rgba_premultiplied(ROAD_FLASH_GOLD, static_cast<u8>(std::round(90 * fade))));
  const ui::Rect ring = rect.expand((2 + 6 * phase) * s);
  painter.rect_stroke(ring, roads_round(10 * s), {2 * s, ui::rgba_premultiplied(ROAD_FLASH_GOLD, static_cast<u8>(std::round(230 * fade)))});
}

std::pair<std::string, std::string> phone_heritage_lines(const sim::Match& match, u16 realm) {
  const sim::Culture culture = sim::realm_culture(match, realm);
  const auto c = static_cast<u8>(culture);
  return {fmt::format("{} \u00b7 {}", sim::research_project_name(sim::TechId::Heritage, culture),
                      lower_first_letter(heritage_opens_line(c))),
          culture_project_effect(c)};
}

void paint_phone_research_roads(ui::Painter& painter, const PhoneRoadsPage& page, const sim::Match& match, u16 realm,
                                const std::vector<ResearchNode>& cards, const std::vector<PhoneCardState>& states,
                                const PhoneRoadsState& state, u8 hovered, f64 now) {
  const f32 s = page.s, x = page.origin.x, y = page.origin.y;
  const u8 culture = static_cast<u8>(sim::realm_culture(match, realm));
  const ui::Color32 culture_c = culture_colour(culture), culture_light = culture_colour_light(culture);
  const f32 base = painter.opacity();
  // 1. the separators, 2. the road labels
  for (const RoadRow& road : ROAD_ROWS4) painter.line_segment({x, y + road.bottom * s}, {x + 566 * s, y + road.bottom * s}, {1, ROAD_RULE});
  for (const PhoneRoadLabel& label : phone_road_labels(painter, page.origin, s))
    upward_text(painter, label.rect.center(), label.text, ui::display_font(12 * s), ROAD_GREY);
  // 3. the focus
  const std::optional<std::vector<u8>> focus =
      state.selected < sim::TECH_COUNT ? std::optional(research_focus_set(state.selected, culture)) : std::nullopt;
  const auto lit = [&](u8 p) { return !focus || roads_in_set(*focus, p); };
  // 4. the arrows, at three quarters of the page scale; branches meet 20 s left of their card
  {
    ProjectStates project_states;
    for (const PhoneCardState& e : states)
      project_states.push_back({e.project, static_cast<ProjectState>(std::min<u8>(e.state, static_cast<u8>(ProjectState::Locked)))});
    std::vector<ArrowCard> arrow_cards;
    for (const ResearchNode& c : cards) arrow_cards.push_back({c.project, c.rect});
    for (const ResearchArrow& arrow : build_research_arrows(arrow_cards, s, 20)) {
      const bool linked = lit(arrow.target) && std::ranges::any_of(arrow.prerequisites, lit);
      const bool known = std::ranges::all_of(arrow.prerequisites, [&](u8 p) { return sim::has_research(match, realm, static_cast<sim::TechId>(p)); });
      const u32 flags = known ? arrow_flags(false, 1, roads_state_of(states, arrow.target) == 3 ? 2 : 1) : ARROW_PENDING;
      f32 fill = 1;
      for (const SourceProgress& sp : road_project_states(arrow.prerequisites, project_states, match, realm)) {
        const f32 f = sp.state == ProjectState::Known ? 1.0f : sp.state == ProjectState::Running ? std::clamp(sp.progress, 0.0f, 1.0f) : 0.0f;
        fill = std::min(fill, f);
      }
      painter.set_opacity(base * (!focus || linked ? 1.0f : 0.3f));
      paint_research_arrow(painter, arrow, flags, fill, 0.75f * s);
    }
    painter.set_opacity(base);
  }
  // 5. the Heritage row
  if (const ui::Rect h = roads_rect_of(cards, HERITAGE); h.is_positive()) {
    painter.set_opacity(base * (lit(HERITAGE) ? 1.0f : 0.3f));
    const ui::Color32 k = roads_state_of(states, HERITAGE) == NO_CARD_STATE ? roads_faded(culture_c) : culture_c;
    const f32 m = h.center().y;
    ui::culture_art_context(painter.ctx());
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, ui::Rect::from_center_size({x + 16 * s, m}, {26 * s, 26 * s}), culture, k);
    painter.extend(std::move(shapes));
    const std::array<ui::Pos2, 2> dots{ui::Pos2{x + 36 * s, m}, ui::Pos2{h.min.x, m}};
    painter.dotted_line(dots, k, 6 * s, s);
    const ui::Pos2 mid{(x + 36 * s + h.min.x) / 2, m};
    painter.circle(mid, 8.5f * s, ROAD_MARKER_FILL, {1, k});
    if (sim::own_research_count(match, realm) > 0) {
      roads_icon(painter, mid, 11 * s, 35, k);
    } else {
      painter.text(mid, ui::Align2::center_center(), "1", ui::display_font(12 * s), k);
    }
    const auto [first, second] = phone_heritage_lines(match, realm);
    const f32 left = h.max.x + 10 * s, width = std::max(page.right - left, 0.0f);
    auto g1 = ui::fit_text_to_width(painter.ctx(), first, 13 * s, 12 * s, 12 * s, width, false, ROAD_HERITAGE_TEXT);
    auto g2 = ui::fit_text_to_width(painter.ctx(), second, 12 * s, 12 * s, 12 * s, width, false, culture_light);
    const f32 top = m - (g1->size().y + g2->size().y) / 2;
    painter.galley({left, top}, g1, ROAD_HERITAGE_TEXT);
    painter.galley({left, top + g1->size().y}, g2, culture_light);
    painter.set_opacity(base);
  }
  // 6. YOUR ROAD under the title
  const std::optional<CultureRoad> road = culture_road(realm, match);
  if (road) {
    const PhoneTitleBlock block = research_title_block(painter, page.band, true);
    WQ_ASSERT(block.road, "the culture road has a header label");
    painter.text(block.road_label.min, ui::Align2::left_top(), "YOUR ROAD", ui::display_font(std::max(12 * s, 12.0f)),
                 culture_colour_light(road->culture));
  }
  // 7. the cards
  for (const ResearchNode& c : cards) {
    PhoneCardContent content = research_card_content(match, realm, c.project, roads_state_of(states, c.project), ((state.flags >> c.project) & 1u) != 0);
    content.tile.name = std::string(short_project_name(content.tile.name));
    const RoadStep* step = nullptr;
    if (road)
      for (const RoadStep& st : road->steps)
        if (st.project == c.project) step = &st;
    painter.set_opacity(base * (lit(c.project) ? 1.0f : 0.3f));
    phone_research_card(painter, c.rect, s, content, c.project == state.selected || c.project == hovered, now, step != nullptr);
    if (step) road_step_marker(painter, c.rect, s, step->todo != 0, step->step, road->culture, true);
  }
  painter.set_opacity(base);
  // 8. the flash of a finished research
  if (state.flash) {
    const f64 t = (now - state.flash_start) / PHONE_FLASH_SECONDS;
    if (t >= 0 && t < 1)
      for (const ResearchNode& c : cards)
        if (((state.flash_mask >> c.project) & 1u) != 0) research_card_flash(painter, c.rect, s, static_cast<f32>(t));
  }
}

}  // namespace wq::hud::research
