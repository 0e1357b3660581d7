#pragma once
// The block of buttons under another realm's card: ask it for an alliance or
// answer its request, renew or decline a renewal, give troops or gold, put an
// embargo on it or lift it, mark it as a target, focus the air force on it and
// break an alliance. Every button carries a hint with its live clocks or the
// reason it is greyed. A click appends an order; only the target marks, the
// give share, the break confirmation and the refusal cache live in the `Hud`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct RealmRelation;

// One button of the panel, built every frame.
struct DiploButton {
  std::string label;
  std::string hint;  // possibly empty
  std::optional<sim::Action> action;
  bool enabled = true;
  bool primary = false;
  friend bool operator==(const DiploButton&, const DiploButton&) = default;
};

inline constexpr ui::Color32 DIPLO_DIM = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 DIPLO_LIGHT = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 DIPLO_RED = ui::Color32::from_rgb(255, 92, 92);
// How long the first click on "Break alliance" waits for the second, in seconds.
inline constexpr f32 BREAK_CONFIRM_SECONDS = 4.0f;
inline constexpr f32 GIFT_SHARES[] = {0.1f, 0.25f, 0.5f};

// The nation's answer to the viewer's alliance request, and whether the other
// realm answers as a nation: asked of the match at most once a tick for a pair
// (the `Hud`'s refusal cache), and only while no alliance or request joins them.
struct NationCheck {
  std::optional<std::string> refusal;
  bool nation = false;
};
NationCheck nation_check(Hud& hud, const sim::Match& match, u16 viewer, u16 other, const RealmRelation& relation);

// The alliance row: one button or a pair (the first primary); none for an
// outsider or a teammate.
std::vector<DiploButton> alliance_buttons(const RealmRelation& relation, u16 other, bool outsider,
                                          const NationCheck& check);
// The troops and gold one gift sends at the share: both floored.
struct GiftAmounts {
  f64 troops = 0;
  f64 gold = 0;
};
GiftAmounts gift_amounts(const sim::Match& match, u16 viewer, f32 share);
std::vector<DiploButton> gift_buttons(const sim::Match& match, u16 viewer, u16 other, f32 share);
DiploButton embargo_button(const RealmRelation& relation, u16 other);
DiploButton target_button(const Hud& hud, u16 other);
// The break's first click armed for this realm less than 4 seconds ago.
bool break_confirming(const Hud& hud, u16 other, f32 time);
DiploButton break_button(const RealmRelation& relation, u16 other, bool confirming);
// A click on the target button: the realm's first mark goes, or it is marked.
void toggle_target_mark(Hud& hud, u16 other);

// The panel; `other` must name a realm of the match.
void diplomacy_panel(ui::Ui& ui, Hud& hud, const sim::Match& match, u16 viewer, u16 other, f32 time,
                     HudActions& actions);
// A button and its hint side by side; whether it was clicked (enabled only).
bool diplo_button_row(ui::Ui& ui, Hud& hud, const DiploButton& button, bool danger, ui::Color32 hint_colour);
// The button alone.
bool diplo_button(ui::Ui& ui, Hud& hud, const DiploButton& button, bool danger);

// Each realm's name, or "you" for the viewer.
std::vector<std::string> ally_name_list(const sim::Match& match, std::optional<u16> viewer, std::span<const u16> ids);

}  // namespace wq::hud
