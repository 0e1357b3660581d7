#pragma once
// What a click on a research screen asks for: the missing prerequisites are
// ordered first, in dependency order; projects already known, learning, queued
// or just ordered are left alone; a request the realm cannot pay for, or that no
// laboratory could carry out, is answered with the refusal sound and a warning
// flash instead of an order. The orders sent but not yet shown by the realm's
// research record are kept as pending for 3 s.

#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/research/state.h"

namespace wq::ui {
class Context;
}

namespace wq::hud::research {

enum class PlanTag : u8 { Go = 0, ShortOfGold = 1, NoLaboratory = 2, NeedsFirst = 3, Nothing = 4 };
struct PlanVerdict {
  PlanTag tag = PlanTag::Nothing;
  std::vector<u8> projects;  // Go: to order, in order; NeedsFirst: to show as needed
  f64 missing = 0;           // ShortOfGold
  u64 count = 0;             // ShortOfGold: the projects it would take
  friend bool operator==(const PlanVerdict&, const PlanVerdict&) = default;
};

// The warning kinds of the header's flash, carried as their byte.
enum ResearchWarning : u8 { WARNING_GOLD = 0, WARNING_LABORATORY = 1 };
// Interface sounds of the research screens.
inline constexpr u8 SOUND_SELECT = 6;
inline constexpr u8 SOUND_REFUSED = 8;
// How long a pending order and a warning flash last.
inline constexpr f64 PENDING_SECONDS = 3.0;
inline constexpr f64 WARNING_SECONDS = 0.7;

// The click modes: 0 start and select (a double click), 1 queue (a shift-click,
// the sheet's queue button), 2 start with the select sound (the phone).
enum class ClickMode : u8 { StartSelect = 0, Queue = 1, Phone = 2 };

PlanVerdict plan_research(const sim::Match& match, u16 realm, u8 project, const std::vector<u8>& planned);
void research_click(const sim::Match& match, u16 realm, u8 project, ResearchScreenState& state, ui::Context& ctx,
                    HudActions& out, f32 pan, f64 now, ClickMode mode);
// The chain's projects the realm neither knows, learns nor has queued, and not planned.
std::vector<u8> unmet_projects(const sim::Match& match, u16 realm, const std::vector<u8>& chain,
                               const std::vector<u8>& planned);
// Drops the entries the realm's record shows, and those older than 3 s unless
// their order still waits for its turn.
void prune_pending_research(std::vector<PendingResearch>& pending, const sim::Match& match, u16 realm,
                            const std::vector<sim::Action>& waiting, f64 now);
// One flash at a time: a new one replaces the last, of either kind.
void flash_research_warning(ui::Context& ctx, u8 kind, f64 now);
// 1 at the flash's start falling to 0 after 0.7 s; 0 for the other kind.
f32 research_warning_level(const ui::Context& ctx, u8 kind, f64 now);

}  // namespace wq::hud::research
