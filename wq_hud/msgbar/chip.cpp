#include "wq_hud/msgbar/chip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/body.h"
#include "wq_hud/msgbar/runs.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr Color32 CHIP_HOVER{46, 56, 80, 255};
constexpr Color32 CHIP_LIGHT{242, 244, 248, 255};
constexpr Color32 CHIP_PLAIN{196, 204, 222, 255};
constexpr Color32 PATHS_BLUE{92, 196, 255, 255};
constexpr Color32 PATHS_FILL{22, 48, 74, 255};
constexpr Color32 QUEUE_GREY{132, 142, 166, 255};
constexpr Color32 TRACK{8, 10, 18, 255};
constexpr Color32 BAR{255, 205, 82, 255};
constexpr Color32 NEW_GREEN{94, 227, 111, 255};
constexpr Color32 IDLE_ORANGE{235, 150, 60, 255};

// The building kinds with paths, in the order the chip looks at them.
constexpr sim::UnitKind PATH_KINDS[] = {sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,
                                        sim::UnitKind::Airport,     sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher,
                                        sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

const sim::RealmRules* rules_of(const sim::Match& m, u16 realm) {
  return realm < m.realm_rules.size() ? &m.realm_rules[realm] : nullptr;
}

std::string short_name(sim::TechId tech, sim::Culture culture) {
  switch (tech) {
    case sim::TechId::LaserSatellite: return "Laser";
    case sim::TechId::Propaganda: return "Propaganda";
    case sim::TechId::Heritage: return "Heritage";
    default: return std::string(sim::research_project_name(tech, culture));
  }
}

bool has_labs(const sim::Match& m, u16 realm) { return sim::count_realm_units(m, realm, sim::UnitKind::Laboratory) > 0; }

// A one-row text in one colour, cut with "…" at the width (at least 1).
std::shared_ptr<const ui::Galley> chip_text(ui::Context& ctx, std::string text, Color32 colour, f32 width) {
  const ColouredRun run{std::move(text), colour};
  return ctx.layout(coloured_runs_job(std::span(&run, 1), ui::body_font(13), std::max(1.0f, width), 1));
}

void icon_at(ui::Painter& p, f32 x, f32 cy, ui::IconKind kind, Color32 ink) {
  ui::draw_icon(p, ui::Rect{{x, cy - 9}, {x + 18, cy + 9}}, kind, ink);
}

}  // namespace

std::string chip_clock(u32 ticks) { return game::format_mm_ss(ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }

std::optional<CurrentResearch> current_research(const sim::Match& m, u16 realm) {
  const sim::RealmRules* rules = rules_of(m, realm);
  if (!rules || rules->current == sim::NO_BYTE || rules->current >= sim::TECH_COUNT) return std::nullopt;
  const auto tech = static_cast<sim::TechId>(rules->current);
  return CurrentResearch{short_name(tech, m.players[realm].culture), sim::research_time_for(m, realm, tech)};
}

bool kind_has_open_path(const sim::Match& m, u16 realm, sim::UnitKind kind) {
  const std::array<u8, 3> picks = sim::kind_picks_in_match(m, kind);
  if (picks[0] == sim::NO_BYTE) return false;
  return std::ranges::any_of(picks, [&](u8 p) {
    return p != sim::NO_BYTE && !sim::pick_open_for(m, realm, static_cast<sim::PickKind>(p));
  });
}

u32 paths_open_count(Hud& hud, const sim::Match& m, u16 realm) {
  if (const auto& c = hud.paths_open_cache; c && c->tick == m.tick && c->realm == realm) return c->count;
  u32 n = 0;
  for (const sim::UnitKind kind : PATH_KINDS) n += kind_has_open_path(m, realm, kind) ? 1 : 0;
  hud.paths_open_cache = PathsOpenCache{m.tick, realm, n};
  return n;
}

u32 open_path_kinds(Hud& hud, const sim::Match& match, u16 realm) { return paths_open_count(hud, match, realm); }

void open_path_choice(Hud& hud, const sim::Match& m, u16 realm, u8 kind) {
  if (hud.path_chooser && hud.path_chooser->kind == kind) return;
  const auto k = static_cast<sim::UnitKind>(kind);
  hud.path_chooser = Hud::PathChooser{kind, sim::realm_pick_choice(m, realm, k) != sim::NO_BYTE};
}

u8 first_open_path_kind(const sim::Match& m, u16 realm) {
  for (const sim::UnitKind kind : PATH_KINDS)
    if (kind_has_open_path(m, realm, kind)) return static_cast<u8>(kind);
  return 255;
}

std::string paths_waiting_text(u32 n) {
  return n == 1 ? std::string("Research · 1 path waiting") : fmt::format("Research · {} paths waiting", n);
}

std::string chip_label(const std::optional<std::string>& paths_text, u32 new_count,
                       const std::optional<CurrentResearch>& research, bool labs) {
  if (paths_text) return *paths_text;
  if (new_count > 0) return fmt::format("Research · {} new", new_count);
  if (research) return fmt::format("Research · {} {}", research->short_name, chip_clock(research->time_left));
  if (labs) return "Research · labs idle";
  return "Research";
}

std::string chip_hover_lines(std::span<const ChipItem> items) {
  std::vector<std::string> lines;
  for (const ChipItem& item : items) {
    if (std::holds_alternative<chip::Paths>(item)) {
      lines.emplace_back("Research: choose a path for each building type");
    } else if (const auto* r = std::get_if<chip::Research>(&item)) {
      lines.push_back(r->queued == 0 ? fmt::format("{}: {} left", r->full_name, chip_clock(r->time_left))
                                     : fmt::format("{}: {} left · {} more in line", r->full_name,
                                                   chip_clock(r->time_left), r->queued));
    } else if (const auto* d = std::get_if<chip::Done>(&item)) {
      lines.push_back(d->n == 1 ? std::string("A project is done: open Research to see it")
                                : fmt::format("{} projects are done: open Research to see them", d->n));
    } else if (std::holds_alternative<chip::LabsIdle>(item)) {
      lines.emplace_back("Your laboratories are not working on anything");
    }
  }
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

std::optional<ChipList> build_chip_items(Hud& hud, const sim::Match& m, u16 realm, f32 now) {
  MsgBarQueue& q = hud.feed_state.msgbar;
  const sim::RealmRules* rules = rules_of(m, realm);
  const bool idle_now = rules && rules->current == sim::NO_BYTE && rules->queue.empty();
  const bool labs = has_labs(m, realm);
  if (idle_now && labs) {
    if (!q.labs_idle) {
      q.labs_idle = 1;
      q.labs_idle_since = hud.feed_state.match_clock ? now - 2 : now;
    }
  } else {
    q.labs_idle = 0;
  }
  if (m.spawn_phase) return std::nullopt;
  const u32 n = paths_open_count(hud, m, realm);
  if (!labs && n == 0) return std::nullopt;

  const std::optional<CurrentResearch> research = current_research(m, realm);
  std::optional<chip::Research> item;
  if (research) {
    const auto tech = static_cast<sim::TechId>(rules->current);
    const u32 base = sim::research_project_info(tech).ticks;
    item = chip::Research{.short_name = research->short_name,
                          .full_name = std::string(sim::research_project_name(tech, m.players[realm].culture)),
                          .queued = rules->queue.size(),
                          .time_left = research->time_left,
                          .progress = std::min(1.0f, static_cast<f32>(rules->progress) / static_cast<f32>(std::max(base, 1u)))};
  }
  const u32 done = static_cast<u32>(std::popcount(hud.research.fresh));
  ChipList list;
  list.label = chip_label(n != 0 ? std::optional(paths_waiting_text(n)) : std::nullopt, done, research, labs);
  if (item && n > 0) {
    list.items = {chip::Paths{n, true}, *item};
    list.width = CHIP_WIDE;
  } else if (item) {
    list.items = {*item};
  } else if (n > 0) {
    list.items = {chip::Paths{n, false}};
  } else if (done != 0) {
    list.items = {chip::Done{done}};
  } else if (q.labs_idle && now - q.labs_idle_since >= 2) {
    list.items = {chip::LabsIdle{}};
  } else {
    list.items = {chip::Plain{}};
  }
  return list;
}

bool research_chip(ui::Ui& ui, const ChipList& chip, ui::Rect rect, f32 time) {
  ui::Painter& p = ui.painter();
  ui::Context& ctx = ui.ctx();
  ui::paint_panel_box(msgbar_panel_style(), p, rect);
  const ui::Response r = ui.interact(rect, ui::Id::make("msgbar_chip"), ui::Sense::click());
  if (r.hovered()) {
    ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
    p.rect_filled(rect.shrink(4), ui::CornerRadius::same(8), CHIP_HOVER);
  }
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, chip.label));

  const ui::Rect inner = rect.shrink(8);
  const f32 h = inner.center().y;
  const f32 m = (inner.min.y + inner.max.y - 7) / 2;
  const f32 g = 0.7f + 0.3f * (0.5f + 0.5f * static_cast<f32>(std::sin(std::numbers::pi * static_cast<f64>(time))));
  f32 x = inner.min.x;
  for (const ChipItem& item : chip.items) {
    if (const auto* paths = std::get_if<chip::Paths>(&item)) {
      const std::string text = paths->with_research ? fmt::format("{}", paths->n)
                               : paths->n == 1     ? std::string("1 path waiting")
                                                   : fmt::format("{} paths waiting", paths->n);
      const f32 text_w = ctx.layout_no_wrap(text, ui::body_font(13), PATHS_BLUE)->size().x;
      const f32 badge = paths->with_research ? text_w + 38 : inner.max.x - x;
      const ui::Rect box{{x, inner.min.y}, {x + badge, inner.max.y}};
      p.rect(box, ui::CornerRadius::same(8), PATHS_FILL, {1, fade_colour(PATHS_BLUE, g)});
      icon_at(p, x + 8, h, ui::IconKind::Branch, PATHS_BLUE);
      const auto galley = chip_text(ctx, text, PATHS_BLUE, badge - 38);
      p.galley({x + 30, h - galley->size().y / 2}, galley, PATHS_BLUE);
      x += badge + 8;
    } else if (const auto* res = std::get_if<chip::Research>(&item)) {
      icon_at(p, x, m, ui::IconKind::Laboratory, CHIP_LIGHT);
      f32 right = inner.max.x;
      if (res->queued != 0) {
        const auto more = ctx.layout_no_wrap(fmt::format("+{}", res->queued), ui::body_font(13), QUEUE_GREY);
        p.galley({right - more->size().x, m - more->size().y / 2}, more, QUEUE_GREY);
        right -= more->size().x + 4;
      }
      const auto clock = ctx.layout_no_wrap(chip_clock(res->time_left), ui::body_font(13), CHIP_LIGHT);
      p.galley({right - clock->size().x, m - clock->size().y / 2}, clock, CHIP_LIGHT);
      const f32 name_right = right - clock->size().x - 4;
      const auto name = chip_text(ctx, res->short_name, CHIP_LIGHT, name_right - (x + 22));
      p.galley({x + 22, m - name->size().y / 2}, name, CHIP_LIGHT);
      p.rect_filled({{x, inner.max.y - 3}, inner.max}, ui::CornerRadius::same(2), TRACK);
      if (std::isfinite(res->progress) && res->progress > 0)
        p.rect_filled({{x, inner.max.y - 3}, {x + (inner.max.x - x) * std::min(res->progress, 1.0f), inner.max.y}},
                      ui::CornerRadius::same(2), BAR);
      x = inner.max.x;
    } else {
      const auto* done = std::get_if<chip::Done>(&item);
      const bool idle = std::holds_alternative<chip::LabsIdle>(item);
      const Color32 ink = done || idle ? CHIP_LIGHT : CHIP_PLAIN;
      icon_at(p, x, h, ui::IconKind::Laboratory, ink);
      std::string text = "Research";
      Color32 colour = CHIP_PLAIN;
      if (done) {
        p.circle_filled({x + 18, h - 5.5f}, 3.5f, NEW_GREEN);
        text = fmt::format("{} new", done->n);
        colour = CHIP_LIGHT;
      } else if (idle) {
        p.circle_filled({x, h - 5.5f}, 3.5f, IDLE_ORANGE);
        text = "Labs idle";
        colour = IDLE_ORANGE;
      }
      const auto galley = ctx.layout_no_wrap(text, ui::body_font(13), colour);
      p.galley({x + 26, h - galley->size().y / 2}, galley, colour);
    }
  }
  ui::hover_text_owned(r, chip_hover_lines(chip.items));
  return r.clicked();
}

}  // namespace wq::hud
