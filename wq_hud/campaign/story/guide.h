#pragma once
// Where a lesson's guide target is on screen: the control's rectangle among
// the frame's named rectangles, the circle round a place of the map, or, in the
// phone layout, the control that opens the drawer or sheet that hides it with
// a short hint ("Open Build first.").

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/campaign/guide.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {

// The answer: a rectangle (kind 0), a circle that the rectangle bounds (kind 1)
// or nothing to show (kind 2), with the hint when a control must be opened first.
struct GuideSpot {
  ui::Rect rect;
  std::optional<std::string> hint;
  u8 kind = 2;
  friend bool operator==(const GuideSpot&, const GuideSpot&) = default;
};

struct GuideAnchor {
  game::guide::ElementKey key;
  ui::Rect rect;
};
struct DockTileRect {
  u8 kind = 0;
  ui::Rect rect;
};

struct GuideScene {
  struct WorldSpot {
    ui::Pos2 centre;
    f32 radius = 0;
  };
  std::optional<WorldSpot> world_spot;
  ui::PanelRects panel_rects;
  ui::PanelRects hud_rects;
  std::vector<GuideAnchor> elements;
  std::vector<DockTileRect> dock_tiles;
  bool phone = false;
};

GuideSpot guide_prerequisite_hint(const game::GuideTarget& target, const GuideScene& scene);

// The first named control that the guide finds on screen with nothing to open
// first, with where it found it; none when no name qualifies.
std::optional<ui::NamedRect> first_pointable_control(std::span<const std::string> names, const GuideScene& scene);

}  // namespace wq::hud::story
