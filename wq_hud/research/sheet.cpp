#include "wq_hud/research/sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/requests.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_hud/research/words.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 SHEET_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr std::array<ui::Color32, 3> PATH_STATUS_COLOURS{ui::Color32::from_rgb(86, 98, 126), ui::Color32::from_rgb(92, 196, 255),
                                                         ui::Color32::from_rgb(255, 205, 82)};
constexpr std::array<sim::UnitKind, 8> SHEET_PATH_KINDS{
    sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,        sim::UnitKind::Airport,
    sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher, sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

bool sheet_knows(const sim::Match& match, u16 realm, u8 project) {
  return realm < match.realm_rules.size() && ((match.realm_rules[realm].research >> project) & 1u) != 0;
}

std::string sheet_name(const sim::Match& match, u16 realm, u8 project) {
  return std::string(sim::research_project_name(static_cast<sim::TechId>(project), sim::realm_culture(match, realm)));
}

std::string money_text(f64 v) { return game::format_compact_number(v); }

// "Needs an earlier project", "Needs A", "Needs A and B", "Needs A, B and C".
std::string needs_text(const std::vector<std::string>& names) {
  if (names.empty()) return "Needs an earlier project";
  if (names.size() == 1) return fmt::format("Needs {}", names[0]);
  std::string head;
  for (usize i = 0; i + 1 < names.size(); ++i) head += (i == 0 ? "" : ", ") + names[i];
  return fmt::format("Needs {} and {}", head, names.back());
}

SheetButton button_of(std::string label, SheetAction action, u8 style, std::optional<std::string> note = std::nullopt) {
  return SheetButton{std::move(label), std::move(note), std::move(action), style};
}

SheetAction warn_action(u8 which) { return SheetAction{.tag = SheetActionTag::Warn, .warning = which}; }

}  // namespace

SheetMetrics desktop_sheet_metrics(f32 s) {
  return SheetMetrics{.scale = s,
                      .min_size = 10,
                      .start_size = std::max(12.5f * s, 11.0f),
                      .inset = 16 * s,
                      .disc_top = 36 * s,
                      .disc_radius = 32 * s,
                      .button_height = std::max(44 * s, 34.0f),
                      .button_gap = 14 * s,
                      .title_size = std::max(18 * s, 13.0f),
                      .status_size = std::max(12 * s, 11.0f),
                      .phone = false};
}

std::string_view path_display_name(u8 path) {
  return path < 30 ? sim::pick_display_name(static_cast<sim::PickKind>(path)) : std::string_view{};
}

std::vector<std::string> project_names(const sim::Match& match, u16 realm, const std::vector<u8>& projects) {
  std::vector<std::string> names;
  for (u8 p : projects) names.push_back(sheet_name(match, realm, p));
  return names;
}

std::vector<SheetItem> sheet_needs_items(const sim::Match& match, u16 realm, const std::vector<u8>& projects) {
  std::vector<SheetItem> items;
  for (u8 p : projects) {
    items.push_back({0, p, 0, sheet_knows(match, realm, p) ? ui::GOLD : ui::DIM_TEXT, sheet_name(match, realm, p)});
  }
  return items;
}

std::vector<SheetItem> sheet_opens_projects(const sim::Match& match, u16 realm, u8 project) {
  const sim::Culture culture = sim::realm_culture(match, realm);
  const bool heritage = !match.settings.part3_off.heritage && sim::culture_heritage(culture) != nullptr;
  std::vector<SheetItem> items;
  for (u8 p : PROJECT_LIST) {
    if (p == HERITAGE && !heritage) continue;
    const std::vector<u8> needs = project_prereqs(p, static_cast<u8>(culture));
    if (std::find(needs.begin(), needs.end(), project) == needs.end()) continue;
    items.push_back({0, p, 0, sheet_knows(match, realm, p) ? ui::GOLD : SHEET_PALE, sheet_name(match, realm, p)});
  }
  return items;
}

u32 pick_paths_locked_mask(u32 packed, const sim::Match& match, u16 realm) {
  u32 mask = 0;
  for (u32 i = 0; i < 3; ++i) {
    const auto path = static_cast<u8>(packed >> (8 * i));
    if (path >= 30) continue;
    const u8 effect = sim::pick_def_in_match(match, static_cast<sim::PickKind>(path)).research2;
    if (effect >= sim::TECH_COUNT) continue;
    if (!sheet_knows(match, realm, effect)) mask |= 1u << (8 * i);
  }
  return mask;
}

ResearchSheet build_research_sheet(const sim::Match& match, u16 realm, u8 project) {
  WQ_ASSERT(realm < match.realm_rules.size() && realm < match.players.size(), "the sheet's realm is a realm of the match");
  WQ_ASSERT(project < sim::TECH_COUNT, "a project of the table");
  const sim::RealmRules& r = match.realm_rules[realm];
  const sim::Culture culture = sim::realm_culture(match, realm);
  const auto culture_byte = static_cast<u8>(culture);
  const auto tech = static_cast<sim::TechId>(project);
  const bool instant = match.settings.instant_research;
  const u32 labs = sim::count_labs(match, realm);
  const f64 price = sim::research_fee(match, realm, tech);
  const f64 gold = match.players[realm].gold;
  const sim::HeritageProject* heritage = sim::culture_heritage(culture);

  ResearchSheet sh;
  sh.project = project;
  sh.state = project_state(match, realm, project);
  sh.title = sheet_name(match, realm, project);

  // needs
  const std::vector<u8> prereqs = project_prereqs(project, culture_byte);
  sh.needs = sheet_needs_items(match, realm, prereqs);
  if (project == HERITAGE) {
    sh.needs.push_back({3, 0, 0, sim::own_research_count(match, realm) > 0 ? ui::GOLD : ui::DIM_TEXT, "one project of your own"});
  }
  // opens
  sh.opens = sheet_opens_projects(match, realm, project);
  for (const OpenedPath& o : paths_opened_by(match, realm, project)) {
    sh.opens.push_back({1, o.kind, o.status, PATH_STATUS_COLOURS[std::min<u8>(o.status, 2)], fmt::format("{} paths", kind_word(o.kind))});
  }
  for (sim::UnitKind kind : SHEET_PATH_KINDS) {
    const std::array<u8, 3> paths = sim::kind_picks_in_match(match, kind);
    if (paths[0] == sim::NO_BYTE) continue;
    const u8 chosen = sim::realm_pick_choice(match, realm, kind);
    const bool any_open = std::any_of(paths.begin(), paths.end(), [&](u8 p) {
      return p != sim::NO_BYTE && !sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p));
    });
    for (u8 p : paths) {
      if (p == sim::NO_BYTE || sim::pick_def_in_match(match, static_cast<sim::PickKind>(p)).research2 != project) continue;
      const u8 status = chosen == p ? 2 : (sheet_knows(match, realm, project) && any_open ? 1 : 0);
      sh.opens.push_back({1, static_cast<u8>(kind), status, PATH_STATUS_COLOURS[status],
                          fmt::format("{} ({})", path_display_name(p), kind_word(static_cast<u8>(kind)))});
    }
  }
  if (project == HERITAGE && heritage != nullptr) {
    const auto path = static_cast<u8>(heritage->path);
    sh.opens.push_back({2, path, 0, SHEET_PALE, fmt::format("{}, on the map", path_display_name(path))});
  }

  // status
  const u32 time_left = sh.state == ProjectState::Running ? sim::research_time_for(match, realm, tech) : 0;
  switch (sh.state) {
    case ProjectState::Known:
      sh.status = ((sim::culture_unique_mask(culture_byte) >> project) & 1u) != 0 ? "Known from the start" : "Known";
      sh.status_colour = ui::GOLD;
      break;
    case ProjectState::Running:
      sh.status = fmt::format("Learning \u00b7 {} left", clock_text(time_left));
      sh.status_colour = ui::LIGHT_TEXT;
      break;
    case ProjectState::Queued: {
      const auto at = std::find(r.queue.begin(), r.queue.end(), project);
      sh.status = fmt::format("Queued \u00b7 {}", ordinal_text(static_cast<u64>(at - r.queue.begin()) + 1));
      sh.status_colour = ui::SKY_BLUE;
      break;
    }
    case ProjectState::Open:
      sh.status = "Can start";
      sh.status_colour = ui::SKY_BLUE;
      break;
    case ProjectState::Blocked:
      sh.status = !instant && labs == 0 ? "No lab yet" : "Short of gold";
      sh.status_colour = ui::WARNING_RED;
      break;
    case ProjectState::Locked:
      sh.status = "Not yet";
      sh.status_colour = ui::DIM_TEXT;
      break;
  }
  auto [first, second] = research_card_texts_for_realm(match, realm, project);
  sh.summary = {std::move(first), std::move(second)};

  // cost
  if (sh.state != ProjectState::Known) {
    if (instant) {
      sh.cost = "Free \u00b7 at once";
    } else {
      const sim::ResearchRate rate = sim::research_rate(match, realm, tech);
      const u64 base = sim::research_project_info(tech).ticks;
      const auto one_lab = static_cast<u32>((base * rate.d + rate.n - 1) / std::max<u64>(rate.n, 1));
      sh.cost = labs > 0 ? fmt::format("{} \u00b7 {} at your labs \u00b7 {} at one lab", money_text(price),
                                       clock_text(sim::research_full_ticks(match, realm, tech)), clock_text(one_lab))
                         : fmt::format("{} \u00b7 {} at one lab", money_text(price), clock_text(one_lab));
    }
  }

  // button
  const SheetAction start{.tag = SheetActionTag::Start, .project = project};
  switch (sh.state) {
    case ProjectState::Known: sh.button = button_of(sh.status, {}, 1); break;
    case ProjectState::Running:
    case ProjectState::Queued: {
      const SheetAction stop{.tag = SheetActionTag::Stop, .project = project};
      sh.button = instant ? button_of("Stop", stop, 2)
                          : button_of(fmt::format("Stop and lose {}", money_text(price)), stop, 2,
                                      fmt::format("{} is not given back", money_text(price)));
      break;
    }
    case ProjectState::Open:
      if (r.current != sim::NO_BYTE && r.current < sim::TECH_COUNT) {
        sh.button = button_of(fmt::format("Queue after {}", sheet_name(match, realm, r.current)), start, 0);
      } else {
        sh.button = button_of(instant ? std::string("Start \u00b7 free") : fmt::format("Start \u00b7 {}", money_text(price)), start, 0);
      }
      break;
    case ProjectState::Blocked:
      if (instant) {
        sh.button = button_of(fmt::format("Start \u00b7 {}", money_text(price)), start, 0);
      } else if (labs == 0) {
        sh.button = button_of("Build a laboratory first", warn_action(WARNING_LABORATORY), 2);
      } else if (price > gold) {
        sh.button = button_of(fmt::format("{} short", money_text(price - gold)), warn_action(WARNING_GOLD), 2);
      } else {
        sh.button = button_of(fmt::format("Start \u00b7 {}", money_text(price)), start, 0);
      }
      break;
    case ProjectState::Locked: {
      std::optional<SheetButton> planned;
      if (project != HERITAGE) {
        const PlanVerdict plan = plan_research(match, realm, project, {});
        if (plan.tag == PlanTag::Go && !plan.projects.empty()) {
          f64 sum = 0;
          for (u8 p : plan.projects) sum += sim::research_fee(match, realm, static_cast<sim::TechId>(p));
          planned = button_of(queue_button_text(sh.title, plan.projects.size() - 1, sum, instant),
                              SheetAction{.tag = SheetActionTag::Queue, .projects = plan.projects}, 0);
        } else if (plan.tag == PlanTag::ShortOfGold) {
          planned = button_of(short_for_all_text(plan.missing, plan.count), warn_action(WARNING_GOLD), 2);
        } else if (plan.tag == PlanTag::NoLaboratory) {
          planned = button_of("Build a laboratory first", warn_action(WARNING_LABORATORY), 2);
        }
      }
      if (planned) {
        sh.button = std::move(*planned);
        break;
      }
      std::vector<u8> missing;
      for (u8 p : prereqs)
        if (!sheet_knows(match, realm, p)) missing.push_back(p);
      std::vector<std::string> names = project_names(match, realm, missing);
      if (project == HERITAGE) {
        const bool opener_known =
            heritage != nullptr && (sheet_knows(match, realm, static_cast<u8>(heritage->opens_after)) ||
                                    ((sim::culture_unique_mask(culture_byte) >> static_cast<u32>(heritage->opens_after)) & 1u) != 0);
        if ((sim::own_research_count(match, realm) == 0 && opener_known) || heritage == nullptr) {
          names.emplace_back("one project of your own");
        }
      }
      const SheetAction act = missing.empty() ? SheetAction{} : SheetAction{.tag = SheetActionTag::ShowNeeds, .projects = missing};
      sh.button = button_of(needs_text(names), act, 1);
      break;
    }
  }

  // warning
  if (sh.state == ProjectState::Running || sh.state == ProjectState::Queued) {
    std::vector<u8> dependents;
    for (sim::TechId t : sim::queued_dependents(match, realm, tech)) dependents.push_back(static_cast<u8>(t));
    if (!dependents.empty()) sh.warning = stop_warning_text(!instant, price, project_names(match, realm, dependents));
  }
  if (sh.state == ProjectState::Running) {
    const u32 base = std::max(sim::research_project_info(tech).ticks, 1u);
    sh.progress = static_cast<f32>(static_cast<f64>(r.progress) / static_cast<f64>(base));
  }
  sh.queue_hint = sh.state == ProjectState::Open || sh.state == ProjectState::Blocked ||
                  (sh.state == ProjectState::Locked && project != HERITAGE);
  if (sh.state != ProjectState::Known) sh.note = std::string(SHEET_NOTE);
  return sh;
}

ResearchSheet mark_research_pending(ResearchSheet sheet, const std::vector<sim::Action>& waiting) {
  const auto tech = static_cast<sim::TechId>(sheet.project);
  const bool waits = std::any_of(waiting.begin(), waiting.end(), [&](const sim::Action& a) {
    if (const auto* r = std::get_if<sim::Action::Research>(&a.value)) return r->tech == tech;
    if (const auto* c = std::get_if<sim::Action::CancelResearch>(&a.value)) return c->tech == tech;
    return false;
  });
  if (!waits) return sheet;
  sheet.status = std::string(PENDING_STATUS);
  sheet.status_colour = ui::SKY_BLUE;
  sheet.button = SheetButton{std::string(PENDING_BUTTON), std::nullopt, SheetAction{}, 1};
  sheet.queue_hint = false;
  return sheet;
}

ui::Rect sheet_button_rect(ui::Rect area, const SheetMetrics& m) {
  const f32 bottom = area.max.y - m.button_gap;
  return ui::Rect{{area.min.x + m.inset, bottom - m.button_height}, {area.max.x - m.inset, bottom}};
}

SheetBody layout_sheet_body(ui::Painter& painter, ui::Rect area, const SheetMetrics& m, const ResearchSheet& sheet) {
  const f32 d = m.scale;
  const f32 x = area.min.x + m.inset;
  const f32 width = area.width() - 2 * m.inset;
  const f32 right = area.max.x - m.inset;
  f32 size = m.start_size;
  while (true) {
    SheetBody body;
    f32 y = area.min.y + (m.phone ? 76 : 112) * d;
    const auto text_mark = [&](ui::Pos2 at, std::string_view text, f32 sz, ui::Color32 colour, f32 wrap) {
      auto g = painter.layout(std::string(text), ui::body_font(sz), colour, wrap);
      body.marks.push_back(SheetMark{.kind = 0, .at = at, .text = g, .colour = colour});
      return g->size();
    };
    for (usize i = 0; i < 2; ++i) {
      const ui::Vec2 sz = text_mark({x, y}, sheet.summary[i], size, i == 0 ? ui::LIGHT_TEXT : SHEET_PALE, width);
      y += sz.y + (m.phone ? 3 : 5) * d;
    }
    y += (m.phone ? 2 : 3) * d;
    if (sheet.cost) {
      y += 1;
      body.marks.push_back(SheetMark{.kind = 5, .rect = ui::Rect{{x, y}, {x + 12 * d, y + 12 * d}}, .colour = ui::GOLD});
      const ui::Vec2 sz = text_mark({x + 18 * d, y}, *sheet.cost, size, SHEET_PALE, width - 18 * d);
      y += std::max(sz.y, 12 * d) + 8 * d;
    }
    const f32 header_size = m.phone ? std::max(std::min(size, 12 * d), m.min_size)
                                    : std::max(std::max(m.min_size, std::min(size, 12.0f)), 10.0f) - 0.5f;
    const f32 item_size = std::max(m.min_size, std::min(size, 12.0f));
    const f32 a = (m.phone ? 14 : 13) * d;
    const auto section = [&](std::string_view title, std::string_view empty, const std::vector<SheetItem>& items) {
      auto head = painter.layout_no_wrap(std::string(title), ui::body_font(header_size), ui::DIM_TEXT);
      body.marks.push_back(SheetMark{.kind = 0, .at = {x, y}, .text = head, .colour = ui::DIM_TEXT});
      const f32 hh = head->size().y;
      const f32 line = std::max(5 * d + a, 3 * d + hh);
      const f32 start = x + head->size().x + 8 * d;
      f32 ix = start;
      if (items.empty()) {
        auto g = painter.layout_no_wrap(std::string(empty), ui::body_font(item_size), ui::DIM_TEXT);
        body.marks.push_back(SheetMark{.kind = 0, .at = {ix, y}, .text = g, .colour = ui::DIM_TEXT});
      }
      bool first_on_line = true;
      for (const SheetItem& item : items) {
        const ui::Color32 colour = item.kind == 2 ? SHEET_PALE : item.colour;
        auto g = painter.layout_no_wrap(item.text, ui::body_font(item_size), colour);
        if (!first_on_line && ix + a + 4 * d + g->size().x > right) {
          ix = start;
          y += line;
        }
        const ui::Rect square{{ix, y + (hh - a) / 2}, {ix + a, y + (hh - a) / 2 + a}};
        switch (item.kind) {
          case 0: body.marks.push_back(SheetMark{.kind = 1, .value = item.first, .rect = square, .colour = item.colour}); break;
          case 1: body.marks.push_back(SheetMark{.kind = 2, .value = item.first, .rect = square, .colour = item.colour}); break;
          case 2: body.marks.push_back(SheetMark{.kind = 3, .value = item.first, .rect = square, .colour = item.colour}); break;
          default:
            body.marks.push_back(SheetMark{
                .kind = 4, .at = square.center(), .colour = item.colour, .radius = (m.phone ? 0.62f : 0.5f) * a});
            break;
        }
        body.marks.push_back(SheetMark{.kind = 0, .at = {square.max.x + 4 * d, y}, .text = g, .colour = colour});
        ix += a + 4 * d + g->size().x + 10 * d;
        first_on_line = false;
      }
      y += line;
      body.content_bottom = y;
      y += 4 * d;
    };
    section("NEEDS", "nothing", sheet.needs);
    section("OPENS", "nothing more", sheet.opens);
    const f32 limit = area.max.y - m.button_gap - m.button_height - 6 * d;
    const std::optional<std::string>& footer = sheet.armed && sheet.warning ? sheet.warning : sheet.note;
    body.footer_top = limit;
    if (footer) {
      auto g = painter.layout(*footer, ui::body_font(item_size), ui::DIM_TEXT, width);
      body.marks.push_back(SheetMark{.kind = 0, .at = {x, limit - g->size().y}, .text = g, .colour = ui::DIM_TEXT});
      body.footer_top = limit - (g->size().y + 4 * d);
    }
    body.size = size;
    if (body.content_bottom <= body.footer_top + 0.5f || size <= m.min_size) return body;
    size = std::max(size - 0.5f, m.min_size);
  }
}

}  // namespace wq::hud::research
