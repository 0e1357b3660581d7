#include "wq_hud/research/lanes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/lists/placement.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 ROAD_DISC = ui::Color32::from_rgb(14, 18, 32);

struct RoadRows {
  f32 top, bottom, mid;
};
constexpr std::array<RoadRows, 5> ROAD_ROWS{{{94, 150, 122}, {156, 274, 215}, {282, 338, 310}, {344, 462, 403}, {478, 534, 506}}};

bool heritage_in_match(const sim::Match& match, sim::Culture culture) {
  return !match.settings.part3_off.heritage && sim::culture_heritage(culture) != nullptr;
}

bool knows(const sim::Match& match, u16 realm, u8 project) {
  return realm < match.realm_rules.size() && ((match.realm_rules[realm].research >> project) & 1u) != 0;
}

}  // namespace

ResearchLayout research_layout(f32 w, f32 h) {
  ResearchLayout l;
  const f32 s = std::clamp(std::min((h - 192) / 720, (w - 48) / 1200), 0.55f, 1.0f);
  const f32 lw = std::clamp(((w - 48) - 600 * s) / 4, 150.0f, 210.0f);
  const f32 left = (w - (600 * s + 4 * lw)) / 2;
  const f32 right = left + 600 * s + 4 * lw;
  const f32 top = std::max(40 * s, ((h - 192) - 680 * s) / 2);
  const f32 bottom = top + 680 * s;
  const f32 l0 = left + 84 * s;
  const f32 gap = 1.5f * lw + 98 * s;
  const f32 lr = l0 + 196 * s + 4 * lw;
  l.s = s;
  l.lane_width = lw;
  l.lanes = {l0, l0 + gap, l0 + 2 * gap};
  l.lanes_right = lr;
  l.block = {{left, top}, {right, bottom}};
  const f32 lanes[3] = {l.lanes[0], l.lanes[1], l.lanes[2]};
  const std::vector<std::pair<u8, ui::Rect>> nodes = research_node_rects(PROJECT_LIST, lanes, top, s, lw, 56 * s);
  for (usize i = 0; i < PROJECT_LIST.size(); ++i) l.cards[i] = {nodes[i].first, nodes[i].second};
  for (usize k = 0; k < 3; ++k) l.lane_headers[k] = {{l.lanes[k], top + 64 * s}, {l.lanes[k] + lw, top + 84 * s}};
  const std::array<f32, 4> separator_rows{153, 278, 341, 470};
  for (usize i = 0; i < 4; ++i) l.separators[i] = {top + separator_rows[i] * s, left + 16 * s, lr};
  const ui::Rect heritage = card_rect(l, HERITAGE);
  const f32 mid = (heritage.min.y + heritage.max.y) / 2;
  l.heritage_notes[0] = {{heritage.max.x + 18 * s, heritage.min.y + 4 * s}, {lr, mid}};
  l.heritage_notes[1] = {{heritage.max.x + 18 * s, mid}, {lr, heritage.max.y - 4 * s}};
  l.sheet = {{lr + 16 * s, top + 94 * s}, {lr + 296 * s, top + 656 * s}};
  l.close = {{right - 48 * s, top + 10 * s}, {right - 16 * s, top + 42 * s}};
  l.title_point = {left + 24 * s, top + 28 * s};
  l.header_point = {left + 160 * s, top + 14 * s};
  l.right_point = {right - 70 * s, top + 28 * s};
  l.strip_label = {left + 16 * s, top + 562 * s};
  // The slot width's cap is in points: it does not scale.
  const f32 slot_w = std::min((lr - l0 - 7 * 14 * s) / 8, 110.0f);
  for (usize i = 0; i < 8; ++i) {
    const f32 x0 = l0 + static_cast<f32>(i) * (14 * s + slot_w);
    l.slots[i] = {{x0, top + 572 * s}, {x0 + slot_w, top + 656 * s}};
  }
  for (usize r = 0; r < 5; ++r) {
    l.roads[r] = {{left + 16 * s, top + ROAD_ROWS[r].mid * s},
                  static_cast<u8>(r),
                  {{l0, top + ROAD_ROWS[r].top * s}, {lr, top + ROAD_ROWS[r].bottom * s}}};
  }
  l.header_height = 28 * s;
  return l;
}

ui::Rect card_rect(const ResearchLayout& layout, u8 project) {
  for (const CardPlace& c : layout.cards) {
    if (c.project == project) return c.rect;
  }
  return ui::Rect::nothing();
}

std::pair<std::string, std::optional<std::string>> project_cost_lines(const sim::Match& match, u16 realm, u8 project) {
  if (match.settings.instant_research) return {"FREE \u00b7 AT ONCE", std::nullopt};
  const auto tech = static_cast<sim::TechId>(project);
  const sim::ResearchRate rate = sim::research_rate(match, realm, tech);
  const u64 base = sim::research_project_info(tech).ticks;
  const auto one_lab = static_cast<u32>((base * rate.d + rate.n - 1) / rate.n);
  const u32 shown = sim::count_labs(match, realm) > 0 ? sim::research_full_ticks(match, realm, tech) : one_lab;
  return {fmt::format("{} \u00b7 {}", game::format_compact_number(sim::research_fee(match, realm, tech)),
                      clock_text(shown)),
          fmt::format("{} at one lab", clock_text(one_lab))};
}

LaneStepText lane_step_text(const sim::Match& match, u16 realm, u8 step) {
  const bool instant = match.settings.instant_research;
  LaneStepText h;
  h.colour = ui::DIM_TEXT;
  if (!instant && match.settings.cultures && sim::realm_culture(match, realm) == sim::Culture::NorthKorea && step > 1) {
    h.title = fmt::format("STEP {} \u00b7 FEES VARY", step);
    h.note = "Thermonuclear and MIRV cost half and take half the time; other projects keep their usual fee and "
             "pace.";
    return h;
  }
  const auto first = std::find_if(PROJECT_LIST.begin(), PROJECT_LIST.end(), [step](u8 p) {
    return p != HERITAGE && sim::research_project_info(static_cast<sim::TechId>(p)).tier == step;
  });
  WQ_ASSERT(first != PROJECT_LIST.end(), "every step has a project");
  auto [line, note] = project_cost_lines(match, realm, *first);
  std::string_view suffix;
  if (step == 1 && !instant) suffix = sim::count_labs(match, realm) > 0 ? " AT YOUR LABS" : " AT ONE LAB";
  h.title = fmt::format("STEP {} \u00b7 {}{}", step, line, suffix);
  h.note = std::move(note);
  return h;
}

std::array<LaneHeader, 3> lane_headers(const sim::Match& match, u16 realm) {
  return {lane_step_text(match, realm, 1), lane_step_text(match, realm, 2), lane_step_text(match, realm, 3)};
}

std::optional<LaneHeader> heritage_lane_line(const sim::Match& match, u16 realm) {
  const sim::Culture culture = sim::realm_culture(match, realm);
  if (!heritage_in_match(match, culture)) return std::nullopt;
  auto [line, note] = project_cost_lines(match, realm, HERITAGE);
  return LaneHeader{fmt::format("HERITAGE \u00b7 {} \u00b7 {}", sim::culture_name(static_cast<u8>(culture)), line),
                    std::move(note), culture_colour(static_cast<u8>(culture))};
}

std::optional<CultureRoad> culture_road(std::optional<u16> realm, const sim::Match& match) {
  if (!realm || !match.settings.cultures) return std::nullopt;
  const sim::Culture culture = sim::realm_culture(match, *realm);
  if (sim::culture_by_id(culture) == nullptr) return std::nullopt;
  const u32 own = sim::own_research_count(match, *realm);
  const bool heritage_on = heritage_in_match(match, culture);
  CultureRoad road{.steps = {}, .culture = static_cast<u8>(culture)};
  u8 counter = 0;
  std::optional<usize> heritage_waits;
  for (u8 p : sim::research_plan(match, *realm)) {
    if (p == HERITAGE && !heritage_on) continue;
    if (knows(match, *realm, p)) {
      road.steps.push_back({p, 0, 0});
      continue;
    }
    if (p == HERITAGE && own == 0 && counter == 0 && !heritage_waits) {
      heritage_waits = road.steps.size();
      road.steps.push_back({HERITAGE, 1, 0});
      continue;
    }
    ++counter;
    road.steps.push_back({p, 1, counter});
    if (heritage_waits) {
      // Heritage follows the first project of the realm's own.
      road.steps[*heritage_waits].step = ++counter;
      heritage_waits.reset();
    }
    if (counter >= 3) break;
  }
  if (heritage_waits) road.steps[*heritage_waits].step = static_cast<u8>(counter + 1);
  return road;
}

void paint_road_step(ui::Painter& painter, ui::Rect card, f32 s, bool todo, u8 step, u8 culture, bool phone) {
  const ui::Color32 c = culture_colour_light(culture);
  const ui::Stroke outline{std::max(s, 1.0f), c};
  ui::Pos2 centre;
  if (phone) {
    centre = {card.min.x + 28 * s, card.center().y};
    const ui::Rect box = ui::Rect::from_center_size(centre, {std::max(10 * s, 10.0f), std::max(24 * s, 24.0f)});
    const auto radius = static_cast<u8>(std::clamp(std::round(4 * s), 0.0f, 255.0f));
    painter.rect(box, ui::CornerRadius::same(radius), ROAD_DISC, outline);
  } else {
    // At the card's top left corner, clear of the emblem (a 24 s square about
    // x0 + 28 s, y0 + 28 s): the badge's square ends where the emblem's begins.
    const f32 r = std::max(10 * s, 10.0f);
    centre = {card.min.x + 16 * s - r, card.min.y + 16 * s - r};
    painter.circle(centre, r, ROAD_DISC, outline);
  }
  if (todo) {
    const f32 size = phone ? std::max(12 * s, 12.0f) : std::max(10 * s, 9.0f);
    painter.text(centre, ui::Align2::center_center(), fmt::format("{}", step), ui::display_font(size), c);
  } else {
    ui::draw_icon(painter, ui::Rect::from_center_size(centre, {11 * s, 11 * s}), ui::IconKind::Check, c);
  }
}

std::vector<u8> project_ancestors(u8 project, u8 culture) {
  std::vector<sim::TechId> order;
  research_prereq_order(order, static_cast<sim::TechId>(project), static_cast<sim::Culture>(culture));
  std::vector<u8> out;
  out.reserve(order.size());
  for (const sim::TechId t : order) out.push_back(static_cast<u8>(t));
  return out;
}

std::vector<u8> project_family(u8 project, u8 culture) {
  std::vector<u8> a{project};
  for (usize i = 0; i < a.size(); ++i) {
    for (u8 need : project_prereqs(a[i], culture)) {
      if (std::find(a.begin(), a.end(), need) == a.end()) a.push_back(need);
    }
  }
  std::vector<u8> d{project};
  for (usize i = 0; i < d.size(); ++i) {
    for (u8 p : PROJECT_LIST) {
      const std::vector<u8> needs = project_prereqs(p, culture);
      if (std::find(needs.begin(), needs.end(), d[i]) != needs.end() && std::find(d.begin(), d.end(), p) == d.end()) {
        d.push_back(p);
      }
    }
  }
  for (u8 p : d) {
    if (std::find(a.begin(), a.end(), p) == a.end()) a.push_back(p);
  }
  return a;
}

ui::Color32 culture_colour(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return ui::AMBER;
  return ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
}

ui::Color32 culture_colour_light(u8 culture) { return ui::lerp_colour(culture_colour(culture), ui::Color32::from_rgb(255, 255, 255), 0.32f); }

}  // namespace wq::hud::research
