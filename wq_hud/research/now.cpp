#include "wq_hud/research/now.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "wq_game/texts/numbers.h"
#include "wq_hud/research/cards.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::research {

namespace {

// The building kinds the NOW list offers paths for, in its order.
constexpr std::array<sim::UnitKind, 8> NOW_PATH_KINDS{
    sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,        sim::UnitKind::Airport,
    sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher, sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

// Per project id: the road, the lane and the slot the NOW list sorts its offers by.
constexpr std::array<u8, 16> OFFER_ROAD{0, 1, 2, 3, 0, 1, 1, 2, 3, 0, 1, 1, 3, 3, 4, 1};
constexpr std::array<u8, 16> OFFER_LANE{1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 1, 1, 1};
constexpr std::array<u8, 16> OFFER_SLOT{0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 2, 1, 0, 1};

const sim::RealmRules& now_record(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.realm_rules.size(), "a realm without a research record");
  return match.realm_rules[realm];
}

bool listed(const sim::RealmRules& r, u8 project) {
  return r.current == project || std::find(r.queue.begin(), r.queue.end(), project) != r.queue.end();
}

bool needs_known(const sim::RealmRules& r, u8 project) {
  const auto& needs = sim::research_project_info(static_cast<sim::TechId>(project)).needs;
  return std::all_of(needs.begin(), needs.end(), [&r](sim::TechId t) { return ((r.research >> static_cast<u32>(t)) & 1u) != 0; });
}

std::vector<u8> offer_order(const sim::Match& match, u16 realm) {
  std::vector<u8> order;
  const bool heritage = !match.settings.part3_off.heritage &&
                        sim::culture_heritage(sim::realm_culture(match, realm)) != nullptr;
  for (u8 p = 0; p < 16; ++p) {
    if (p != HERITAGE || heritage) order.push_back(p);
  }
  std::stable_sort(order.begin(), order.end(), [](u8 a, u8 b) {
    return std::tie(OFFER_ROAD[a], OFFER_LANE[a], OFFER_SLOT[a]) < std::tie(OFFER_ROAD[b], OFFER_LANE[b], OFFER_SLOT[b]);
  });
  return order;
}

std::string project_name(const sim::Match& match, u16 realm, u8 project) {
  return std::string(sim::research_project_name(static_cast<sim::TechId>(project), sim::realm_culture(match, realm)));
}

}  // namespace

std::string_view kind_word(u8 kind) {
  switch (kind) {
    case 0: return "City";
    case 1: return "Port";
    case 2: return "Defense Post";
    case 3: return "Silo";
    case 4: return "SAM";
    case 5: return "Factory";
    case 6: return "Airport";
    case 16: return "Lab";
    default: return "building";
  }
}

ProjectState project_state(const sim::Match& match, u16 realm, u8 project) {
  const sim::RealmRules& r = now_record(match, realm);
  const auto tech = static_cast<sim::TechId>(project);
  if (((r.research >> project) & 1u) != 0) return ProjectState::Known;
  if (r.current == project) return ProjectState::Running;
  if (std::find(r.queue.begin(), r.queue.end(), project) != r.queue.end()) return ProjectState::Queued;
  if (!sim::check_research(match, realm, tech)) return ProjectState::Open;
  if (tech == sim::TechId::Heritage && sim::heritage_refusal(match, realm)) return ProjectState::Locked;
  for (sim::TechId need : sim::research_project_info(tech).needs) {
    const auto n = static_cast<u8>(need);
    if (((r.research >> n) & 1u) == 0 && !listed(r, n)) return ProjectState::Locked;
  }
  return ProjectState::Blocked;
}

NowList now_entries(const sim::Match& match, u16 realm) {
  const sim::RealmRules& r = now_record(match, realm);
  std::vector<NowEntry> all;
  for (sim::UnitKind kind : NOW_PATH_KINDS) {
    const std::array<u8, 3> paths = sim::kind_picks_in_match(match, kind);
    if (paths[0] == sim::NO_BYTE) continue;
    const bool open = std::any_of(paths.begin(), paths.end(), [&](u8 p) {
      return p != sim::NO_BYTE && !sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p));
    });
    if (open) all.push_back({.kind = NowKind::ChoosePath, .building = static_cast<u8>(kind)});
  }
  const std::vector<u8> order = offer_order(match, realm);
  const bool running = r.current != sim::NO_BYTE;
  for (u8 p : order) {
    if (project_state(match, realm, p) == ProjectState::Open && needs_known(r, p)) {
      all.push_back({.kind = NowKind::Offer, .project = p, .queue = running});
    }
  }
  if (!match.settings.instant_research) {
    bool no_lab = false;
    const u32 labs = sim::count_labs(match, realm);
    const f64 gold = match.players[realm].gold;
    for (u8 p : order) {
      if (project_state(match, realm, p) != ProjectState::Blocked || !needs_known(r, p)) continue;
      if (labs == 0) {
        no_lab = true;
        continue;
      }
      const f64 price = sim::research_fee(match, realm, static_cast<sim::TechId>(p));
      if (price > gold) all.push_back({.kind = NowKind::ShortOfGold, .project = p, .missing = price - gold});
    }
    if (no_lab) all.push_back({.kind = NowKind::NoLab});
  }
  if (running) {
    all.push_back({.kind = NowKind::Running, .project = r.current, .next = r.queue.empty() ? u8{255} : r.queue.front()});
  }
  for (usize i = 1; i < r.queue.size(); ++i) {
    all.push_back({.kind = NowKind::Queued, .project = r.queue[i], .position = i + 1});
  }
  NowList list;
  list.hidden = all.size() > NOW_ROWS_SHOWN ? all.size() - NOW_ROWS_SHOWN : 0;
  all.resize(std::min(all.size(), NOW_ROWS_SHOWN));
  list.entries = std::move(all);
  return list;
}

std::string choose_path_title(u8 kind) {
  const std::string_view word = kind_word(kind);
  const bool vowel = !word.empty() && std::string_view("AEIOU").find(word[0]) != std::string_view::npos;
  return fmt::format("Choose {} {} path", vowel ? "an" : "a", word);
}

NowRow now_row(const sim::Match& match, u16 realm, const NowEntry& entry) {
  NowRow row;
  row.title_colour = ui::LIGHT_TEXT;
  row.accent = ui::RIM;
  switch (entry.kind) {
    case NowKind::ChoosePath:
      row.title = choose_path_title(entry.building);
      row.badge = NowBadge::Building;
      row.badge_value = entry.building;
      row.accent = ui::SKY_BLUE;
      row.action = 0;
      row.payload = entry.building;
      row.emphasised = true;
      break;
    case NowKind::Offer: {
      const auto tech = static_cast<sim::TechId>(entry.project);
      row.title = fmt::format("{} {}", entry.queue ? "Queue" : "Start", project_name(match, realm, entry.project));
      row.subtitle = match.settings.instant_research
                         ? std::string("Free \u00b7 at once")
                         : fmt::format("{} \u00b7 {}", game::format_compact_number(sim::research_fee(match, realm, tech)),
                                       clock_text(sim::research_full_ticks(match, realm, tech)));
      row.badge = NowBadge::Project;
      row.badge_value = entry.project;
      row.action = 1;
      row.payload = entry.project;
      row.emphasised = true;
      row.project = entry.project;
      break;
    }
    case NowKind::ShortOfGold:
      row.title = fmt::format("{} \u00b7 {} short", project_name(match, realm, entry.project),
                              game::format_compact_number(entry.missing));
      row.badge = NowBadge::Project;
      row.badge_value = entry.project;
      row.title_colour = ui::ALERT_RED;
      row.action = 2;
      row.payload = entry.project;
      row.project = entry.project;
      break;
    case NowKind::NoLab:
      row.title = "Build a laboratory first";
      row.badge = NowBadge::NoLab;
      row.title_colour = ui::ALERT_RED;
      row.action = 3;
      break;
    case NowKind::Running: {
      const auto tech = static_cast<sim::TechId>(entry.project);
      row.title = fmt::format("{} \u00b7 {} left", project_name(match, realm, entry.project),
                              clock_text(sim::research_time_for(match, realm, tech)));
      const u32 base = std::max(sim::research_project_info(tech).ticks, 1u);
      row.progress = static_cast<f32>(static_cast<f64>(now_record(match, realm).progress) / static_cast<f64>(base));
      if (entry.next != 255) row.next_name = project_name(match, realm, entry.next);
      row.badge = NowBadge::RunningProject;
      row.badge_value = entry.project;
      row.action = 2;
      row.payload = entry.project;
      row.project = entry.project;
      break;
    }
    case NowKind::Queued:
      row.title = project_name(match, realm, entry.project);
      row.subtitle = fmt::format("Queued \u00b7 {}", ordinal_text(entry.position));
      row.badge = NowBadge::QueuePosition;
      row.badge_value = entry.project;
      row.position = entry.position;
      row.action = 2;
      row.payload = entry.project;
      row.project = entry.project;
      break;
  }
  return row;
}

std::vector<ui::Rect> now_row_rects(ui::Rect sheet, f32 s, usize n) {
  std::vector<ui::Rect> rects;
  rects.reserve(n);
  for (usize i = 0; i < n; ++i) {
    const f32 top = sheet.min.y + (36 + 52 * static_cast<f32>(i)) * s;
    rects.push_back({{sheet.min.x + 16 * s, top}, {sheet.max.x - 16 * s, top + 44 * s}});
  }
  return rects;
}

void paint_now_row(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect rect, f32 s, const NowRow& row,
                   bool highlight, std::optional<f32> smallest) {
  ResearchNowRow card;
  card.title = row.title;
  card.colour = row.title_colour;
  card.accent = row.accent;
  card.marked = row.emphasised;
  card.project = row.project;
  switch (row.badge) {
    case NowBadge::Building:
      card.art = CardArt::Icon;
      card.art_index = kind_icon_ids(row.badge_value).value_or(255);
      break;
    case NowBadge::Project:
    case NowBadge::QueuePosition:
      card.art = CardArt::EmblemOrIcon;
      card.art_index = project_icon_ids(row.badge_value);
      break;
    case NowBadge::RunningProject:
      card.art = CardArt::ProgressRing;
      card.art_index = project_icon_ids(row.badge_value);
      card.progress = row.progress;
      break;
    case NowBadge::NoLab: card.art = CardArt::PlainIcon; break;
  }
  if (row.next_name) {
    card.follow_up = CardFollowUp{*row.next_name, project_icon_ids(row.payload), true};
  } else if (row.subtitle) {
    card.follow_up = CardFollowUp{*row.subtitle, 0, false};
  }
  research_project_card(painter, match, realm, rect, s, card, highlight, smallest.has_value(), smallest.value_or(0));
}

void draw_now_list(ui::Painter& painter, const sim::Match& match, u16 realm, const ResearchLayout& layout,
                   const NowList& list, bool hovered, usize hovered_row) {
  const f32 s = layout.s;
  const ui::Rect sheet = layout.sheet;
  research_band(painter, sheet, s, "NOW", ui::DIM_TEXT, 10, false);
  const std::vector<ui::Rect> rects = now_row_rects(sheet, s, list.entries.size());
  const usize shown = std::min(rects.size(), list.entries.size());
  for (usize i = 0; i < shown; ++i) {
    paint_now_row(painter, match, realm, rects[i], s, now_row(match, realm, list.entries[i]), hovered && i == hovered_row,
                  std::nullopt);
  }
  if (list.entries.empty()) {
    painter.text({sheet.min.x + 18 * s, sheet.min.y + 56 * s}, ui::Align2::left_center(), "Nothing to do now",
                 ui::body_font(13 * s), ui::DIM_TEXT);
  } else if (list.hidden > 0) {
    const f32 base = rects.empty() ? sheet.min.y + 36 * s : rects.back().max.y + 8 * s;
    painter.text({sheet.min.x + 18 * s, base + 8 * s}, ui::Align2::left_center(), fmt::format("+{} more", list.hidden),
                 ui::body_font(11 * s), ui::DIM_TEXT);
  }
}

void draw_now_column(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect band,
                     std::span<const ui::Rect> rects, std::span<const NowRow> rows, usize more,
                     std::optional<usize> highlighted, f32 s) {
  research_band(painter, band, s, "NOW", ui::DIM_TEXT, 12 * s, false);
  const usize shown = std::min(rects.size(), rows.size());
  for (usize i = 0; i < shown; ++i)
    paint_now_row(painter, match, realm, rects[i], s, rows[i], highlighted == i, 12 * s);
  if (rows.empty()) {
    painter.text({band.min.x + 16 * s, band.min.y + 56 * s}, ui::Align2::left_center(), "Nothing to do now",
                 ui::body_font(13 * s), ui::DIM_TEXT);
  } else if (more > 0) {
    const f32 base = rects.empty() ? band.min.y : rects.back().max.y;
    painter.text({band.min.x + 16 * s, base + 12 * s}, ui::Align2::left_center(), fmt::format("+{} more", more),
                 ui::body_font(12 * s), ui::DIM_TEXT);
  }
}

}  // namespace wq::hud::research
