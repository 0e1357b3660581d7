#pragma once
// The box beside the pointer before an attack is sent: what the click would
// send, what the other side holds there, a one-word verdict on the odds, the
// threats that cover the front, and how their troops compare with ours. The
// texts are built here from a preview record; the frame draws them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

using Rgba = std::array<u8, 4>;

enum class PreviewKind : u8 { Attack = 0, Reinforce = 1, Counter = 2, LandingBoat = 3 };

struct AirDetail {
  f64 balance = 0;
  f64 losses = 0;  // change of losses, percent
  f64 hull = 0;    // change of hull, percent
  f64 capped = 0;  // capped change, percent
  friend bool operator==(const AirDetail&, const AirDetail&) = default;
};
struct SamThreat {
  f64 reach = 0;
  u32 level = 0;
  u32 reload_ticks = 0;
  friend bool operator==(const SamThreat&, const SamThreat&) = default;
};
struct SiloThreat {
  u32 loaded = 0;
  u32 reload_ticks = 0;
  friend bool operator==(const SiloThreat&, const SiloThreat&) = default;
};

// What an attack at the hovered tile would meet, refilled every frame.
struct TargetPreview {
  std::optional<f64> air_factor;
  std::optional<AirDetail> air_detail;
  std::string target_name;
  std::vector<SamThreat> their_sams;
  std::vector<SiloThreat> their_silos;
  f64 sent = 0;       // for a counter: the part that reaches their land
  f64 there = 0;      // our running attack on this realm
  f64 cancelled = 0;  // for a counter: their inbound troops the sent troops cancel
  f64 defenders = 0;
  f64 defence_factor = 1;  // 0.75 while the defender mourns its leader
  u32 front_tiles = 0;
  bool posts = false;
  // The Wanderburgs at the tile: the share by which they cut our losses
  // there (negative while theirs shields it), and whether ours leads the
  // running attack. A Breach of ours over the tile and the ticks it stays
  // open. By sea: whether the boat sets out under our running Trireme Pens
  // (the window sets it).
  f64 shield = 0;
  bool leads = false;
  bool breach = false;
  u32 breach_ticks = 0;
  bool trireme = false;
  PreviewKind kind = PreviewKind::Attack;
  friend bool operator==(const TargetPreview&, const TargetPreview&) = default;
};

struct PromptLine {
  bool display = false;  // display font, else body font
  f32 size = 12;
  std::string text;
  std::optional<Rgba> colour;  // none: the box's bright text
  friend bool operator==(const PromptLine&, const PromptLine&) = default;
};

struct PromptLines {
  std::vector<PromptLine> lines;
  Rgba odds_colour{};
};

inline constexpr Rgba BRIGHT_TEXT{242, 244, 248, 255};
inline constexpr Rgba PROMPT_RED{255, 92, 92, 255};
inline constexpr Rgba PROMPT_GREEN{94, 227, 111, 255};
inline constexpr Rgba PROMPT_AMBER{255, 179, 71, 255};
inline constexpr Rgba PROMPT_SLATE{132, 142, 166, 255};

// Our troops against theirs; 9.99 when they hold nothing here.
f64 odds_ratio(const TargetPreview& preview);
// The one-word verdict on the odds and its colour: the box beside the pointer
// and the touch layout's counter card share it.
struct OddsClass {
  std::string_view word;
  Rgba colour{};
  friend bool operator==(const OddsClass&, const OddsClass&) = default;
};
OddsClass odds_class(const TargetPreview& preview);
// The prompt's lines in drawing order and the colour of its odds word.
PromptLines target_prompt_lines(const TargetPreview& preview);
std::string sam_threat_line(const SamThreat& sam);
// The line of the Wanderburgs at the target: ours leading (green) or theirs
// shielding it (red); none without either.
std::optional<PromptLine> wanderburg_target_line(const TargetPreview& preview);
// The line of our Breach over the target (green); none without one.
// "your Breach here · …" while the hovered target carries an open breach of ours.
std::optional<PointerLine> breach_line(const TargetPreview& target);
std::string silo_threat_line(const SiloThreat& silo);

struct Comparison {
  std::string words;
  Rgba colour{};
  friend bool operator==(const Comparison&, const Comparison&) = default;
};
// How their troops compare with yours; none while yours are below 1.
std::optional<Comparison> compare_to_yours(f64 theirs, f64 yours);
// "Their troops: ..." for a realm, seen from the local realm; none when the
// local realm is unknown, not seated or dead.
std::optional<Comparison> their_troops_line(const sim::Match& match, std::optional<u16> local, u16 realm);

// The strength line of a realm's cards: "2.4K troops · twice yours" in the
// comparison's colour, or the figure and " troops" in light when the local
// realm is unknown, out of play or has under one troop. The realm must be one
// of the match's.
Comparison realm_strength_note(const sim::Match& match, std::optional<u16> local, u16 realm);

// The box's lines: the prompt's, the strength line after the first two of them
// (after all of them when there are fewer), the link line last.
std::vector<PromptLine> preview_box_lines(const PromptLines& prompt, const std::optional<Comparison>& strength,
                                          const std::optional<std::string>& link);

}  // namespace wq::hud
