#pragma once
// Small helpers that the panels, the world overlays and the window share: the
// realm pairs at war, the tiles a beam flattened,
// a compact key of a name, the icon title plate, where a
// floating box goes, where the pointer is, the landmass caption under a tile
// and the widths of a row of buttons measured before drawing.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/icons.h"

namespace wq::sim {
struct AttackState;
struct Match;
}  // namespace wq::sim
namespace wq::ui {
class Context;
class Response;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

// The distinct realm pairs (lower id first) over the attackers and targets, ascending.
std::vector<std::pair<u16, u16>> war_pairs(std::span<const sim::AttackState> attacks);

// The text with every whitespace run removed and A to Z lowered: "North Korea" gives "northkorea".
std::string compact_key(std::string_view text);
// Unicode's White_Space characters, and a text without them at both ends.
bool unicode_white_space(char32_t c);
std::string_view trim_unicode_space(std::string_view text);

// A large title: the text in the display font at 34, or at 24 times `scale`
// when one is given, in the light text colour; its response.
ui::Response title_label(ui::Ui& ui, std::string_view text, std::optional<f32> scale = std::nullopt);

// A plate with an icon and a title in the display font; its response.
ui::Response icon_title_plate(ui::Ui& ui, ui::IconKind icon, ui::Color32 colour, std::string_view title);

// Where a floating box of half size `base` (plus the touch proportions) goes
// around a point: inside the area, and off the avoided rectangle when there is
// room to its left or below it.
struct PlacementRequest {
  bool enabled = true;
  bool touch = false;
  f32 scale = 1;
  f32 base = 0;
  ui::Rect area;
  std::optional<ui::Rect> avoid;
};
ui::Pos2 place_floating_box(const PlacementRequest& request, f32 x, f32 y);

// The pointer's latest position; in a touch layout without one, where the last
// touch was; else none.
std::optional<ui::Pos2> hud_pointer_pos(const Hud& hud, const ui::Context& ctx);

// "1,234,567": a count with its thousands grouped.
std::string grouped_count(u64 n);
// The other seated, living realms with border tiles on the landmass.
u32 landmass_rivals(const sim::Match& match, u32 landmass, u16 realm);
// Sets the HUD's landmass caption for the tile: "bound to this landmass:
// {tiles} tiles, {rivals} rival(s)", none on water; the rival count is kept for
// the tick, landmass and realm it was counted for.
void landmass_caption(Hud& hud, const sim::Match& match, u16 realm, u32 tile);

// A panel region along one side of the ui's room: as wide as the room and
// `default_height` high, kept within `min_height`..`max_height`; the content
// runs in a child ui over the region under the id `id`. The region's rectangle.
enum class PanelSide : u8 { Top, Bottom };
ui::Rect hud_panel(ui::Ui& ui, std::string_view id, PanelSide side, f32 default_height, f32 min_height,
                   f32 max_height, const std::function<void(ui::Ui&)>& content);

// A child area at `rect` (no taller than `height_limit`) under the id `id`,
// top-down: the content runs in it plainly while what it drew last frame fits,
// and in a vertical scroll area once it did not; the content's height.
f32 panel_child_area(ui::Ui& ui, ui::Rect rect, std::string_view id, f32 height_limit,
                     const std::function<void(ui::Ui&)>& content);

// The one-line notice after a refused or unfinished order: a new notice
// replaces the last one (there is no queue) and shows from `now` for 2.6 s.
inline constexpr f32 HUD_NOTICE_SECONDS = 2.6f;
void set_hud_notice(Hud& hud, std::string_view text, f32 now);
void set_hud_notice_owned(Hud& hud, std::string text, f32 now);

}  // namespace wq::hud
