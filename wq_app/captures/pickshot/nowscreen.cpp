// `--research-state`: the Research screen in one of seven prepared moments of
// the seat's research.

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/window/session.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_hud/hud.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_ui/widgets/words.h"

namespace wq::app {
namespace {

using sim::TechId;

constexpr std::array<std::string_view, 7> MOMENTS = {"mockup", "late", "sandbox", "reserve", "start", "labs", "queue3"};
constexpr f64 MOCKUP_GOLD = 2'000'000.0;

// Letters and digits of any script only, lower-cased.
std::string tech_key(std::string_view text) {
  std::string kept;
  for (usize i = 0; i < text.size();)
    if (const char32_t c = next_code_point(text, i); ui::is_alphanumeric(c)) append_utf8(kept, c);
  return lower(kept);
}

// The projects a moment has learnt, in learning order.
std::vector<TechId> learnt_list(ResearchMoment kind) {
  using enum ResearchMoment;
  switch (kind) {
    case MockUp:
    case Queue3: return {TechId::Enrichment, TechId::Rocketry, TechId::Logistics, TechId::Engineering};
    case Late: {
      std::vector<TechId> all;
      for (u8 t = 0; t < sim::TECH_COUNT; ++t) all.push_back(static_cast<TechId>(t));
      return all;
    }
    case Sandbox: return {TechId::Engineering, TechId::Rocketry};
    case Reserve: return {TechId::Engineering, TechId::Rocketry, TechId::Aviation};
    default: return {};
  }
}

void choose_path(Rig& rig, u16 me, sim::PickKind pick) { order_and_tick(rig, me, sim::Action::ChooseUpgrade{pick}); }

// The Research screen shown, new projects cleared, the pin placed.
void show_screen(hud::Hud& hud, u8 pin) {
  hud.open_sheet = 2;
  hud.research.fresh = 0;
  hud.research.selected = pin == sim::NO_BYTE ? i8{-1} : static_cast<i8>(pin);
}

}  // namespace

Result<u8> resolve_tech(std::string_view key, std::optional<std::string_view> value) {
  if (!value) return fail(fmt::format("--research-state: {} needs a project, as {}=Rocketry", key, key));
  const std::string wanted = tech_key(*value);
  for (u8 t = 0; t < sim::TECH_COUNT; ++t)
    if (tech_key(sim::research_project_info(static_cast<TechId>(t)).name) == wanted || fmt::format("{}", t) == wanted)
      return t;
  return fail(fmt::format("--research-state: no project {}", *value));
}

Result<ResearchStateSpec> parse_research_state(std::string_view text) {
  ResearchStateSpec ask;
  const std::string kind = ascii_lower(text.substr(0, text.find(':')));
  const auto named = std::ranges::find(MOMENTS, kind);
  if (named == MOMENTS.end())
    return fail(fmt::format(
        "--research-state: no state {}; try mockup, late, sandbox, reserve, start, labs or queue3", kind));
  ask.kind = static_cast<ResearchMoment>(named - MOMENTS.begin());
  for (const auto& [key, value] : option_items(text)) {
    if (key == "pin" || key == "hover" || key == "done") {
      const Result<u8> tech = resolve_tech(key, value);
      if (!tech) return fail(tech.error().message());
      (key == "pin" ? ask.pin : key == "hover" ? ask.hover : ask.done) = *tech;
    } else if (key == "shut") {
      ask.shut = true;
    } else if (key == "armed") {
      ask.armed = true;
    } else if (key == "gold") {
      if (!value) return fail("--research-state: gold needs a number, as gold=150000");
      const Result<f64> gold = read_f64(*value);
      if (!gold) return fail(fmt::format("--research-state: gold: {}", gold.error().message()));
      ask.gold = *gold;
    } else {
      return fail(fmt::format("--research-state: no option {}", key));
    }
  }
  return ask;
}

std::optional<u32> lab_site_scan(const sim::Match& m, u16 realm, u32& next, u32 end) {
  while (next < end) {
    const u32 t = next++;
    if (m.tile_owner.at(t) == realm && !sim::build_refusal(m, realm, sim::UnitKind::Laboratory, t)) return t;
  }
  return std::nullopt;
}

void build_labs(Rig& rig, u16 realm, u32 n) {
  sim::Match& m = rig.session.match;
  m.settings.instant_build = true;
  for (u32 round = 0; round < n; ++round) {
    u32 next = 0;
    if (const std::optional<u32> site = lab_site_scan(m, realm, next, static_cast<u32>(m.tile_owner.size())))
      order_and_tick(rig, realm, sim::Action::Build{sim::UnitKind::Laboratory, *site});
  }
  m.settings.instant_build = false;
}

void apply_research_state(const ResearchStateSpec& ask, Rig& rig, u16 me) {
  using enum ResearchMoment;
  sim::Match& m = rig.session.match;
  m.settings.no_bot_picks = true;
  f64& gold = m.players.at(me).gold;
  if (ask.kind == Start) {
    if (ask.gold) gold = *ask.gold;
    show_screen(rig.hud, ask.pin);
    return;
  }
  top_up_gold(m, me);
  build_labs(rig, me, 2);
  const std::vector<TechId> learnt = learnt_list(ask.kind);
  grant_research(rig, me, learnt);
  if (ask.kind == MockUp || ask.kind == Queue3) {
    choose_path(rig, me, sim::PickKind::Garrison);
    choose_path(rig, me, sim::PickKind::FreightHub);
  } else if (ask.kind == Late) {
    using K = sim::UnitKind;
    for (const K kind : {K::City, K::Factory, K::Port, K::Airport, K::DefensePost, K::SamLauncher, K::MissileSilo,
                         K::Laboratory})
      if (const std::optional<sim::PickKind> first = sim::kind_first_path(m, kind)) choose_path(rig, me, *first);
  } else if (ask.kind == Reserve) {
    choose_path(rig, me, sim::PickKind::Airlift);
  }
  sim::RealmRules& rules = m.realm_rules.at(me);
  rules.research = sim::culture_unique_mask(static_cast<u8>(m.players[me].culture));
  for (const TechId t : learnt) rules.research |= 1u << static_cast<u32>(t);
  rules.current = sim::NO_BYTE;
  rules.queue.clear();
  rules.progress = 0;
  if (ask.kind == MockUp || ask.kind == Queue3) {
    rules.current = static_cast<u8>(TechId::Satellites);
    rules.progress = 2 * sim::research_project_info(TechId::Satellites).ticks / 5;
    if (ask.kind == MockUp)
      rules.queue = {static_cast<u8>(TechId::Fortification)};
    else
      rules.queue = {static_cast<u8>(TechId::LaserSatellite), static_cast<u8>(TechId::Propaganda),
                     static_cast<u8>(TechId::Thermonuclear)};
    gold = MOCKUP_GOLD;
  } else if (ask.kind == Late) {
    top_up_gold(m, me);
  } else if (ask.kind == Sandbox) {
    m.settings.instant_research = true;
  } else if (ask.kind == Labs) {
    gold = MOCKUP_GOLD;
  }
  if (ask.gold) gold = *ask.gold;
  hud::Hud& hud = rig.hud;
  show_screen(hud, ask.pin);
  constexpr f64 FOR_EVER = std::numeric_limits<f64>::max();
  if (ask.pin != sim::NO_BYTE && ask.armed) {
    hud.research.confirm = static_cast<i8>(ask.pin);
    hud.research.confirm_time = FOR_EVER;
  }
  if (ask.hover != sim::NO_BYTE) {
    hud.research.sticky = static_cast<i8>(ask.hover);
    hud.research.sticky_time = FOR_EVER;
  }
  if (ask.shut) hud.open_sheet = 0;
  if (ask.done != sim::NO_BYTE) {
    const auto tech = static_cast<TechId>(ask.done);
    rules.research |= 1u << ask.done;
    const sim::Event e{sim::events::ResearchDone{me, tech}};
    hud::hud_event_feed(hud, m, me, std::span(&e, 1), 0.0f);
  }
}

void stage_research_state(std::string_view text, Rig& rig, std::optional<u16>& local_realm) {
  const Result<ResearchStateSpec> ask = parse_research_state(text);
  if (!ask) {
    rig.line(ask.error().message());
    return;
  }
  const std::optional<u16> seat = choose_scene_seat(rig.session.match, local_realm);
  if (!seat) {
    rig.line("--research-state: no realm to seat");
    return;
  }
  local_realm = *seat;
  apply_research_state(*ask, rig, *seat);
}

}  // namespace wq::app
