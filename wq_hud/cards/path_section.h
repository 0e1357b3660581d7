#pragma once
// The path section of a building card: which path the building carries or will
// carry, how far the fitting has come, what the path does here now, the airlift
// drop button of an Airlift airport, the trench line, and on the local realm's
// own buildings the button that opens the path choice of the whole kind.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Unit;
}
namespace wq::ui {
class Ui;
class Painter;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct WatchedProject;

// One building's path as the section reads it.
struct PathState {
  std::optional<u32> fuse;  // ticks until a lit fuse blows (0 when past)
  struct Entry {
    sim::PickKind pick = sim::PickKind::Bastion;
    bool captured = false;
    u32 live_tick = 0;
  };
  std::optional<Entry> entry;  // the path chosen for this very building
  u32 ticks_to_live = 0;
  bool research_met = false;
  bool camp_on_trial = false;
  bool under_construction = false;
  bool mark_ii = false;
  sim::UnitKind kind = sim::UnitKind::City;
};
PathState path_state_of(const sim::Match& match, u32 slot);

// "Fuse lit · blows in {} s"
std::string fuse_text(u32 ticks);
// "{} fitting, {} s · a plain {} until then"
std::string fitting_text(sim::PickKind pick, u32 ticks);
// "{}{} is live", with " Mark II" when set.
std::string path_live_text(sim::PickKind pick, bool mark_ii);
// "Captured {}: it is yours now. Cold for {} s."
std::string captured_path_text(sim::PickKind pick, u32 ticks);
// The status line's text and whether it shows in red, light or dim (none: no line).
struct StatusLine {
  std::string text;
  ui::Color32 colour;
};
std::optional<StatusLine> path_status_text(const PathState& state);
// "City", "Defense Post", "Silo", "SAM", "Lab" ... for the header line.
std::string_view short_building_name(sim::UnitKind kind);
// "city", "post", "silo", "SAM", "lab" ... for the status lines.
std::string_view building_word(sim::UnitKind kind);

void path_chooser_section(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, bool own, HudActions& actions);

// The tiles of the realm's buildings that a shift-click of the path would
// cover: the anchor's first, then every other building of the path's kind the
// path may be bought for (price aside), nearest the point first, the lower
// tile of equals.
std::vector<u32> shift_all_list(const sim::Match& match, u16 realm, sim::PickKind pick, u32 anchor, f32 px, f32 py);
// "{path} on {n} {building word}s · {total}"
std::string shift_preview_text(sim::PickKind pick, usize count, f64 total);

// ---- the path lines

// "next drop {}", "cracked: mends in {}" (m:ss of the ticks, rounded up).
std::string next_drop_text(u32 ticks);
std::string cracked_text(u32 ticks);
// "Exchange +{} gold/s, levels {} of {}".
std::string exchange_text(u32 levels, u32 count);
// The tick the crack on the tile mends, when one is recorded.
std::optional<u32> cracked_until(const sim::Match& match, u32 tile);
// The airport's next drop: the later of its own and its realm's ready tick that lie ahead.
std::optional<u32> next_drop_tick(const sim::Match& match, u32 tile, u16 owner);
bool drop_in_the_air(const sim::Match& match, u16 owner);
void building_path_lines(ui::Ui& ui, const sim::Match& match, u32 slot, const PathState& state, bool touch, f32 scale);
// The header "All watched projects", closed at first; whether it is open.
bool watched_projects_header(ui::Ui& ui);
// The whole watched list in a scroll area at most 96 high (96 x the scale on touch), and its rows.
void watched_projects_list(ui::Ui& ui, u32 unit_id, std::span<const WatchedProject> projects, bool touch, f32 scale);
void watched_project_rows(ui::Ui& ui, std::span<const WatchedProject> projects, bool touch, f32 scale);

// ---- the airlift drop button

// Switches the airlift aiming from the airport on the tile on or off.
void toggle_airlift_aim(Hud& hud, u32 tile);
// "Airlift · drop in the air", "Airlift · next drop {}" or "Airlift"; none when no button shows.
std::optional<std::string> airlift_button_label(const sim::Match& match, u32 slot, u32 ticks_to_live);
void airlift_drop_button(ui::Ui& ui, Hud& hud, const sim::Match& match, u32 slot, u32 ticks_to_live);

// ---- places other screens fill

// The path's emblem in the fixed path row, painted by the emblem painter.
void path_emblem(ui::Painter& painter, const ui::Rect& rect, sim::PickKind pick, ui::Color32 colour);
// The heritage path and special card rows under the section.
void path_chooser_rows(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, bool own, HudActions& actions);
// The phone layout's heritage path button and sheet.
void heritage_sheet_button(ui::Ui& ui, Hud& hud, const sim::Match& match, u32 slot);
void heritage_path_sheet(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);
// "Short by {}": what is still needed beyond what is held, 0 when enough is held.
std::string short_by_text(f64 needed, f64 held);
// "This changes the {building}'s path: {price} again, fitted again in {seconds} s. ...",
// with the price and refit time of the kind's first path under the default rules.
std::string path_change_note(sim::UnitKind kind);

}  // namespace wq::hud
