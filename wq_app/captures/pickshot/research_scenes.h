#pragma once
// The research moments of a capture: `--research-choice` (a building kind's
// path choice, its card, or its buildings blinking once a path is fixed) and
// `--research-state` (the Research screen in one of its prepared moments).
// Both seat a realm, give it the research it needs through real orders and
// ticks, and leave the HUD showing the moment; a refusal is one line and the
// capture goes on without the staging.

#include <optional>
#include <string>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_base/error.h"

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- `--research-state`

enum class ResearchMoment : u8 { MockUp, Late, Sandbox, Reserve, Start, Labs, Queue3 };

struct ResearchStateSpec {
  std::optional<f64> gold;
  bool armed = false;
  bool shut = false;
  ResearchMoment kind = ResearchMoment::MockUp;
  u8 pin = sim::NO_BYTE;
  u8 hover = sim::NO_BYTE;
  u8 done = sim::NO_BYTE;
  friend bool operator==(const ResearchStateSpec&, const ResearchStateSpec&) = default;
};

// The option's text read; the error is the refusal line without its break.
Result<ResearchStateSpec> parse_research_state(std::string_view text);
// A project named by its display name (letters and digits only, any case) or
// its number; the key names the option in the refusals.
Result<u8> resolve_tech(std::string_view key, std::optional<std::string_view> value);
// The moment staged for the realm `me`.
void apply_research_state(const ResearchStateSpec& ask, Rig& rig, u16 me);
// The driver: parse, seat (the seat becomes the local realm), apply.
void stage_research_state(std::string_view text, Rig& rig, std::optional<u16>& local_realm);

// The next tile of [next, end) the realm owns where a Laboratory may stand;
// `next` moves past every tile looked at.
std::optional<u32> lab_site_scan(const sim::Match& match, u16 realm, u32& next, u32 end);
// Up to n Laboratories for the realm, built at once, each on the first tile in
// index order where one may stand, one tick each.
void build_labs(Rig& rig, u16 realm, u32 n);

// ---- `--research-choice`

struct ResearchChoiceAsk {
  sim::UnitKind building = sim::UnitKind::City;
  bool laboratory = false;
  std::optional<u64> pick;
  std::optional<f64> hold;
  f64 deal = 0.8;
  std::optional<f64> stamp;
  bool scout = false, jet = false, late = false, heritage = false, card = false, tip = false, blink = false;
  friend bool operator==(const ResearchChoiceAsk&, const ResearchChoiceAsk&) = default;
};

Result<ResearchChoiceAsk> parse_research_choice(std::string_view text);
// The scene: the focus of its card and blink forms.
std::optional<SceneFocus> stage_research_choice(std::string_view text, Rig& rig, std::optional<u16>& local_realm);
// The live structure of the realm and kind with the highest level among the
// units from `start` on, the higher slot of equals; level-0 structures pass.
std::optional<u32> highest_structure(const sim::Match& match, u32 start, u16 realm, sim::UnitKind kind);
// The seat given its culture's Heritage, its opener and one project of its own.
void learn_seat_heritage(Rig& rig, u16 seat);
// The realm's tiles as (x, y), in tile order.
std::vector<std::pair<u32, u32>> realm_tile_coords(const sim::Match& match, u16 realm);

// The capture's step: `--research-choice`, then `--research-state`.
void stage_research_scenes(CaptureWorld& world, const Options& options);

}  // namespace wq::app
