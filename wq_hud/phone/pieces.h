#pragma once
// The pieces of the phone HUD's frame, each drawn into its rectangle of the
// frame's layout with the same UI, HUD, input and action list.

#include <functional>
#include <optional>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/phone_record.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct TopBarCode;

struct PhonePieces {
  ui::Ui& ui;
  Hud& hud;
  const HudInput& input;
  std::optional<u16> local;
  HudActions& actions;
  const PhoneHudLayout& layout;
};

// What the top bar hands back: its codes, a tap on Goals, its pause-and-speed group.
struct TopBarResult {
  std::vector<TopBarCode> codes;
  bool goals_tapped = false;
  std::optional<ui::Rect> speed_group;
};

// Whether the culture power button shows: the realm has a culture power.
bool phone_power_shown(const sim::Match& match, u16 realm);

TopBarResult phone_top_bar(PhonePieces& p);
void phone_strip_cards(PhonePieces& p);
void phone_minimap_panel(PhonePieces& p);
void phone_bottom_bar(PhonePieces& p);
// The share drawer in the bar's content rectangle: presets, steps of ten, Done.
void phone_share_drawer(PhonePieces& p, ui::Rect content);
// The share after a drawer key: a preset's share, or the share moved by a step;
// kept within 1 % and 100 %.
f32 share_after_key(f32 share, f32 key, bool step);
// The build or arms drawer over the bar.
void phone_drawer(PhonePieces& p);
// The kinds a build drawer offers, in its order.
inline constexpr sim::UnitKind PHONE_BUILD_KINDS[] = {
    sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,    sim::UnitKind::DefensePost,
    sim::UnitKind::SamLauncher, sim::UnitKind::MissileSilo, sim::UnitKind::Airport,
};
// The drawer's visible strip: all its cards 76 s wide and 8 s apart when they
// fit the drawer's width less 8 s each side, else the whole cards that fit and
// half a card, so that the cut card shows the strip goes on.
f32 drawer_visible_width(f32 drawer_width, usize cards, f32 s);
// A phone sheet: the panel in the overlay rectangle, its title row that a swipe
// puts away, its close button, and the body (when given) in the room under the row.
using SheetBody = std::function<void(ui::Ui&)>;
void phone_sheet(PhonePieces& p, std::string_view name, const std::string& title, const SheetBody& body = {});
// Whether a title row's drag puts the sheet away: over 60 s right or 36 s down.
bool swipe_dismisses(ui::Vec2 offset, f32 s);
void phone_realm_sheet(PhonePieces& p);
void phone_goals_sheet(PhonePieces& p);

}  // namespace wq::hud
