#pragma once
// The one-message wordings that the feed, the toasts, the side panels, the
// build bar, the lobby cards and the order prompts share: forts and shelters,
// airlifts and the air force, bombers and parades, the cable prompt, research
// news and path prices. Each takes plain values and returns its text; only the
// touch-layout switch is read where a wording names a key or a button.
//
// Wordings of this family kept beside their first callers: `fort_blast_text` (the
// fort blast, feed/map_messages.h), `rival_research_note` (ibid.),
// `sheltered_chip_text` (marks/pick_overlay.h), `airlift_landed_text` and
// `airlift_landed_on_you_text` (feed/transport_arms.h),
// `drop_refusal_wording` (air/airlift.h), `troops_lands_text`
// (marks/world_tags.h), `next_bomber_text` (heritage/status_lines.h),
// `short_by_text` and `path_change_note` (cards/path_section.h).

#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
enum class PickKind : u8;
}

namespace wq::hud {

// A titled paragraph of a lobby card's explainer.
struct ExplainerEntry {
  std::string_view title;
  std::string body;
  friend bool operator==(const ExplainerEntry&, const ExplainerEntry&) = default;
};

// ---- forts and shelters
// "Your fort is lit · it blows in {} s unless you take it back".
std::string own_fort_lit_text(u32 ticks_left);
// "The fort you took is lit · {} s · call off or push past".
std::string taken_fort_lit_text(u32 ticks_left);
// "your Post path turns Mark II; posts reach 12 tiles farther." (the
// research line without its leading "Fortification: ").
std::string fortification_effect_text();

// ---- airlifts and the air force
// "Airlift cut by SAMs · {lost} lost, {left} left".
std::string airlift_cut_text(f64 lost, f64 left);
// "No airport within 150 tiles (the whole map with Aviation)".
std::string no_airport_text();
// The focus paragraph, its last sentence the control hint of the layout in use.
std::string air_focus_explainer();
// The air force's eight explainer paragraphs, the focus first.
std::vector<ExplainerEntry> air_explainer_entries();
// "The hub defends at half a post's strength."
std::string hub_strength_sentence();

// ---- bombers and parades
// "{realm}'s bomber is incoming: {m:ss}".
std::string bomber_incoming_text(std::string_view realm, u32 ticks);
// "Military Parade: {n} atom bombs fly from your silo in {s} s".
std::string parade_launch_text(u32 bombs, u32 seconds);
// "{realm} began a Military Parade{suffix}: {n} atom bombs fly in {s} s".
std::string parade_began_text(std::string_view realm, std::string_view suffix, u32 bombs, u32 seconds);

// ---- prompts
// "Cable: {prompt} · Esc cancels", or "· Cancel stops" on the touch layout.
std::string cable_aim_prompt(std::string_view prompt);

// ---- research and paths
// "{label} · {price} · {path} needs {total}".
std::string post_path_shortfall_text(std::string_view label, f64 price, sim::PickKind path, f64 total);
// "{path} fitted", or "Captured {path} is live".
std::string path_fitted_text(sim::PickKind path, bool captured);
// Hundredths of a percent as a percent with as few decimals (0 to 2) as it needs.
std::string basis_points_percent(i64 basis_points);
// "x1.75": the Forward Strip's close air support factor.
std::string forward_strip_factor_text();

}  // namespace wq::hud
