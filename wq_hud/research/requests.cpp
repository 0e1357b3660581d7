#include "wq_hud/research/requests.h"

#include <algorithm>
#include <bit>

#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/research/lanes.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/id.h"

namespace wq::hud::research {

namespace {

struct WarningFlash {
  u8 kind = 0;
  f64 start = 0;
};

ui::Id warning_key() { return ui::Id::make("research_warning_flash"); }

// The realm knows the project, learns it now or has it queued.
bool in_hand(const sim::RealmRules& r, u8 project) {
  return ((r.research >> project) & 1u) != 0 || r.current == project ||
         std::find(r.queue.begin(), r.queue.end(), project) != r.queue.end();
}

const sim::RealmRules& request_record(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.realm_rules.size(), "a realm without a research record");
  return match.realm_rules[realm];
}

bool contains(const std::vector<u8>& list, u8 p) { return std::find(list.begin(), list.end(), p) != list.end(); }

f64 fee(const sim::Match& match, u16 realm, u8 p) { return sim::research_fee(match, realm, static_cast<sim::TechId>(p)); }

void push_sound(HudActions& out, u8 kind, f32 pan) {
  out.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = 0});
}

void select(ResearchScreenState& state, u8 project) {
  state.selected = static_cast<i8>(project);
  state.confirm = -1;
  state.confirm_time = 0;
}

}  // namespace

std::vector<u8> unmet_projects(const sim::Match& match, u16 realm, const std::vector<u8>& chain,
                               const std::vector<u8>& planned) {
  const sim::RealmRules& r = request_record(match, realm);
  std::vector<u8> out;
  for (u8 p : chain) {
    if (!in_hand(r, p) && !contains(planned, p)) out.push_back(p);
  }
  return out;
}

PlanVerdict plan_research(const sim::Match& match, u16 realm, u8 project, const std::vector<u8>& planned) {
  const sim::RealmRules& r = request_record(match, realm);
  if (in_hand(r, project) || contains(planned, project)) return {};
  const u8 culture = static_cast<u8>(sim::realm_culture(match, realm));
  std::vector<u8> chain;
  if (project == HERITAGE) {
    if (sim::heritage_refusal(match, realm)) {
      PlanVerdict needs{.tag = PlanTag::NeedsFirst};
      for (u8 p : project_prereqs(HERITAGE, culture)) {
        if (((r.research >> p) & 1u) == 0) needs.projects.push_back(p);
      }
      return needs;
    }
    chain = {HERITAGE};
  } else {
    chain = project_ancestors(project, culture);
    chain.push_back(project);
  }
  std::vector<u8> list = unmet_projects(match, realm, chain, planned);
  if (match.settings.instant_research) return {.tag = PlanTag::Go, .projects = std::move(list)};
  if (sim::count_labs(match, realm) == 0) return {.tag = PlanTag::NoLaboratory};
  f64 committed = 0;
  for (u8 p : planned) {
    if (!in_hand(r, p)) committed += fee(match, realm, p);
  }
  f64 cost = 0;
  for (u8 p : list) cost += fee(match, realm, p);
  const f64 room = match.players[realm].gold - committed;
  if (cost > room) return {.tag = PlanTag::ShortOfGold, .missing = cost - room, .count = list.size()};
  return {.tag = PlanTag::Go, .projects = std::move(list)};
}

void research_click(const sim::Match& match, u16 realm, u8 project, ResearchScreenState& state, ui::Context& ctx,
                    HudActions& out, f32 pan, f64 now, ClickMode mode) {
  prune_pending_research(state.pending, match, realm, state.waiting, now);
  if (mode == ClickMode::Phone) push_sound(out, SOUND_SELECT, pan);
  if (mode == ClickMode::StartSelect) select(state, project);
  std::vector<u8> planned;
  for (const PendingResearch& p : state.pending) planned.push_back(p.project);
  const PlanVerdict verdict = plan_research(match, realm, project, planned);
  switch (verdict.tag) {
    case PlanTag::Go:
      for (u8 p : verdict.projects) {
        if (contains(planned, p)) continue;
        out.push_back(hud_action::Order{sim::Action{sim::Action::Research{static_cast<sim::TechId>(p)}}});
        state.pending.push_back({p, now});
        planned.push_back(p);
      }
      break;
    case PlanTag::ShortOfGold:
    case PlanTag::NoLaboratory:
      push_sound(out, SOUND_REFUSED, pan);
      flash_research_warning(ctx, verdict.tag == PlanTag::ShortOfGold ? WARNING_GOLD : WARNING_LABORATORY, now);
      if (mode == ClickMode::Phone) select(state, project);
      break;
    case PlanTag::NeedsFirst:
      if (mode == ClickMode::StartSelect) break;
      if (!verdict.projects.empty()) {
        u32 mask = 0;
        for (u8 p : verdict.projects) mask |= 1u << p;
        state.flash = NeedsFlash{mask, now};
      }
      push_sound(out, SOUND_REFUSED, pan);
      if (mode == ClickMode::Phone) select(state, project);
      break;
    case PlanTag::Nothing: break;
  }
}

void prune_pending_research(std::vector<PendingResearch>& pending, const sim::Match& match, u16 realm,
                            const std::vector<sim::Action>& waiting, f64 now) {
  const sim::RealmRules& r = request_record(match, realm);
  std::erase_if(pending, [&](const PendingResearch& e) {
    if (in_hand(r, e.project)) return true;
    const bool still_waiting = std::any_of(waiting.begin(), waiting.end(), [&e](const sim::Action& a) {
      const auto* order = std::get_if<sim::Action::Research>(&a.value);
      return order != nullptr && static_cast<u8>(order->tech) == e.project;
    });
    const bool recent = e.time <= now && now - e.time < PENDING_SECONDS;
    return !(still_waiting || recent);
  });
}

void flash_research_warning(ui::Context& ctx, u8 kind, f64 now) {
  ctx.data().insert_temp(warning_key(), WarningFlash{kind, now});
}

f32 research_warning_level(const ui::Context& ctx, u8 kind, f64 now) {
  const std::optional<WarningFlash> flash = ctx.data().get_temp<WarningFlash>(warning_key());
  if (!flash || flash->kind != kind || now < flash->start || now - flash->start >= WARNING_SECONDS) return 0;
  return static_cast<f32>(1.0 - (now - flash->start) / WARNING_SECONDS);
}

}  // namespace wq::hud::research
