#pragma once
// The modes' artwork pictures: the table of pictures built into the program
// (two sizes per mode), the crop and texture size a rectangle asks for, and
// the painter that draws a picture into a rounded rectangle, or answers false
// so that the caller draws the mode's scene instead. A picture that cannot be
// read is warned about once per texture slot and never tried again.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/textures.h"

namespace wq::hud {

struct ModePicture {
  std::string_view path;
  std::span<const u8> bytes;  // the whole PNG file
  u32 width = 0;
  u32 height = 0;
  u8 mode = 0;  // the banner number
};
// The pictures built into the program (assets/modes): each banner's at 480 x
// 400 and 240 x 200, 8-bit RGB.
extern const std::array<ModePicture, 14> MODE_PICTURES;
// The pictures of a banner in a table, in table order.
std::vector<ModePicture> mode_pictures_of(u8 mode, std::span<const ModePicture> table = MODE_PICTURES);

// What painting a banner's picture into a rectangle asks for.
struct ModeArtPlan {
  f32 u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the crop, in texture coordinates
  u32 need = 0;                         // pixels wide the crop must be
  u32 tier = 0;                         // the texture width tier
  ModePicture picture;
  u32 texture_width = 0, texture_height = 0;
  bool tint = false;
  std::string texture_name;  // "mode_art {path} {width}", " grey" when tinted
};
// None for a rectangle under a point or a banner without pictures.
std::optional<ModeArtPlan> mode_art_plan(u8 mode, f32 width, f32 height, f32 pixels_per_point, bool grey,
                                         std::span<const ModePicture> table = MODE_PICTURES);

// The 28 points of the rounded rectangle's outline, clockwise on the screen.
std::vector<ui::Pos2> art_outline(ui::Rect rect, f32 corner_radius);
// The picture's pixels (premultiplied RGBA) in the slate duotone.
void slate_duotone_pixels(std::span<u8> rgba);

// Paints the banner's picture cropped over the rectangle; false when nothing
// was painted.
bool mode_art(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey, f32 corner_radius,
              std::span<const ModePicture> table = MODE_PICTURES);
// The key of a picture's slot in the GUI's temporary store: ("mode_art", its
// path, the texture's width, the tint flag).
ui::Id mode_picture_id(std::string_view path, u32 texture_width, bool tint);
// The picture, else the drawn scene.
void mode_art_or_scene(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey, f32 corner_radius,
                       std::span<const ModePicture> table = MODE_PICTURES);

}  // namespace wq::hud
