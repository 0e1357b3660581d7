#pragma once
// The square tiles of the phone's build and arms drawers: how a building
// choice (its icon, name, hotkey or lock, facts or refusal, progress) and an
// arms choice (icon and label) are painted into the tile the drawer laid out.
// Painting only; the drawer senses the tap.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {
class Painter;
class Response;
}  // namespace wq::ui

namespace wq::hud {

// A building choice as its tile reads it.
struct BuildTileEntry {
  std::string name;
  std::vector<std::pair<ui::Color32, std::string>> facts;
  std::optional<std::string> refusal;
  bool has_progress = false;
  f32 progress = 0;
  u32 hotkey = 0;  // 0 none
  bool ready = false;
  bool armed = false;
  ui::IconKind icon = ui::IconKind::City;
};

// A refusal as a tile has room for: "Needs a port" reads "Needs port", "Off in
// this match" reads "Disabled", any other stays as it is.
std::string_view tile_refusal_text(std::string_view refusal);
// Whether a building tile is lit: ready or making progress, and not refused.
bool build_tile_lit(const BuildTileEntry& entry);

void build_tile_paint(ui::Painter& painter, ui::Rect rect, const ui::Response& response, const BuildTileEntry& entry, f32 s);
void arms_tile_paint(ui::Painter& painter, ui::Rect rect, const ui::Response& response, ui::IconKind icon,
                     std::string_view label, bool selected, f32 s);

}  // namespace wq::hud
