#pragma once
// The war board's rows as values: what an attack on the realm, one of its own
// pushes and one of its warships say (figures, names, chips, notes, colours),
// and the small questions they ask of the match.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct AttackState;
struct Unit;
}

namespace wq::hud {

namespace board_colour {
inline constexpr ui::Color32 RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 GREEN = ui::Color32::from_rgb(94, 227, 111);
inline constexpr ui::Color32 GREY = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 GOLD = ui::Color32::from_rgb(255, 205, 82);
inline constexpr ui::Color32 ORANGE = ui::Color32::from_rgb(255, 179, 71);
inline constexpr ui::Color32 WHITE = ui::Color32::from_rgb(242, 244, 248);
inline constexpr ui::Color32 OPEN_LAND = ui::Color32::from_rgb(18, 20, 28);
inline constexpr ui::Color32 SEPARATOR = ui::Color32::from_rgba_premultiplied(13, 15, 20, 120);  // (27, 32, 43) at 120
}  // namespace board_colour

inline constexpr std::string_view HUSSARS_UNIT = "Winged Hussars";
// The badge of a row whose front has a side's Supreme Leader near.
inline constexpr std::string_view DEAR_LEADER = "DEAR LEADER";

// A small tag on a row: in the display font at 11 (else the body font at 11).
struct RowChip {
  std::string text;
  ui::Color32 colour;
  bool display = true;
  friend bool operator==(const RowChip&, const RowChip&) = default;
};

struct WarRow {
  std::string figure;
  std::string name;
  std::string detail;
  std::vector<RowChip> chips;
  std::optional<std::string> note;
  u32 front_tiles = 0;
  ui::Color32 marker;
  ui::Color32 figure_colour;
  ui::Color32 name_colour;
  friend bool operator==(const WarRow&, const WarRow&) = default;
};

// The pulse of a thing under fire: alarm red to near white and back about
// every 1.57 s.
ui::Color32 pulse_colour(f32 time);
// "Sent 1:05 ago": the ticks since the start cut down to whole seconds.
std::string sent_ago(u32 ticks);
// The realm's colour as bytes, opaque.
ui::Color32 marker_colour(const sim::Match& match, u16 realm);

// Whether a realm other than `realm`, neither its ally nor of its team, has a
// laser aimed at the attack's front.
bool wing_supports_attack(const sim::Match& match, u32 attack, u16 realm);
// The same question asked of the front of one of the realm's own pushes.
bool beam_on_front(const sim::Match& match, u32 attack, u16 realm);
// Whether the realm's Winged Hussars lead the attack now: its running raid
// item marks that attack.
bool hussars_lead(const sim::Match& match, u16 realm, u32 attack);
// The most ticks left of the realm's live breaches against the target.
std::optional<u32> breach_ticks(const sim::Match& match, u16 realm, u16 target);
// The ticks the target's mourning still protects it (0 when its count has
// stopped); none when its leader does not protect it.
std::optional<u32> mourning_ticks(const sim::Match& match, u16 target);

// The row of attack `a` on the local realm; `jams` are the local realm's own
// jam timers.
WarRow incoming_war_row(const sim::Match& match, const sim::AttackState& a, std::span<const JamTimer> jams);
// The row of the local realm's attack `a`: `pace` is its pace word (empty when
// none), `time` the HUD clock for the beam's pulse.
WarRow own_war_row(const sim::Match& match, u16 local, const sim::AttackState& a, std::span<const JamTimer> jams,
                   std::string_view pace, f32 time);
// The pace word of an own attack: "WAITING · hull rolling" while its Wanderburg
// still rolls toward a front it has not got, else the view's word.
std::string own_pace_word(const sim::Match& match, const sim::AttackState& a, std::string_view view_word);

// A warship's line: its hull in percent, its state word and colour, and the
// point its "Go" looks at.
struct WarshipLine {
  f64 hull = 0;
  std::string state;
  ui::Color32 colour;
  std::pair<f32, f32> point{0, 0};
  friend bool operator==(const WarshipLine&, const WarshipLine&) = default;
};
WarshipLine warship_line(const sim::Match& match, u32 slot, f32 time);

}  // namespace wq::hud
