#pragma once
// The culture pictures built into the program (the painted card landscapes and
// sigils of Egypt, Poland and Greece) and the seam through which painters ask
// for them. A screen makes its GUI context the thread's current one with
// `culture_art_context` before it paints; the painters then ask without a
// context argument and answer false when no picture can be had, the caller
// drawing its vector art instead.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/textures.h"

namespace wq::ui {

class Context;

// What a picture is: a card landscape or a square sigil.
enum class PictureKind : u8 { Card = 0, Sigil = 1 };

// One embedded picture.
struct CulturePicture {
  std::string_view path;      // asset path, used in the texture's name and in warnings
  std::span<const u8> bytes;  // the whole PNG file
  u32 width = 0;              // pixels, as in the PNG header
  u32 height = 0;
  u8 culture = 0;  // 1 Egypt, 2 Poland, 4 Greece
  PictureKind kind = PictureKind::Card;
};

// The table of embedded pictures, in table order.
std::span<const CulturePicture> culture_pictures();

// Makes `ctx` the calling thread's current context for the culture pictures.
void culture_art_context(Context& ctx);
// The thread's current context: none before the first call, after
// `culture_art_forget_context`, or once that context has been destroyed.
Context* culture_art_current_context();
void culture_art_forget_context();

// The texture side for a sigil needing `needed_px` pixels: the first of 16, 24,
// 32, 48, 64, 96, 128, 192, 256 not below it (256 for anything larger).
u32 sigil_texture_step(u32 needed_px);
// The narrowest record of the culture and kind at least `wanted_width` wide,
// else the widest; none when the table has no such record.
std::optional<CulturePicture> pick_culture_picture(std::span<const CulturePicture> table, u8 culture, PictureKind kind,
                                                   u32 wanted_width);
// The GUI texture of the culture's picture at `wanted_width` pixels in `ctx`;
// none when the picture cannot be had.
std::optional<TextureId> culture_art_texture(Context& ctx, std::span<const CulturePicture> table, u8 culture, PictureKind kind,
                                             u32 wanted_width);

// Paints the culture's sigil picture into `rect`, every vertex in `tint`
// (premultiplied): appends one textured quad and answers true; answers false
// and appends nothing when the table has no sigil of the culture, the
// rectangle is under 1 point wide, no context is current or the picture
// cannot be had.
bool paint_sigil_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, u8 culture, Rect rect,
                         Color32 tint);

// The texture width for a card picture needing `needed_px` pixels: the first of
// 150, 225, 300, 450, 600, 900, 1200 not below it (1200 for anything larger).
u32 card_texture_step(u32 needed_px);

// The PNG decoded to premultiplied RGBA at exactly `width` x `height`: scaled
// with the Lanczos3 filter (and near-transparent pixels cleared) when the
// picture's own size differs; none when the bytes do not decode or claim a
// side over 4096 pixels.
std::optional<TexturePicture> decode_art_image(std::span<const u8> png, u32 width, u32 height);
// A premultiplied RGBA picture resampled to `width` x `height` with the
// Lanczos3 filter (a = 3), channel values rounded and clamped.
TexturePicture scale_lanczos3(const TexturePicture& picture, u32 width, u32 height);

// One mesh on the texture: a fan from the rectangle's centre over the points
// (star-shaped around that centre), each vertex's texture coordinate found by
// its place in the rectangle mapped onto `uv`, every vertex in `colour`.
Shape textured_fan_mesh(TextureId texture, Rect rect, const std::vector<Pos2>& points, Rect uv, Color32 colour);

// The part of a card picture shown in a rectangle of another aspect: a centred
// band of the width, or of the height (Poland's band starting at the top).
Rect card_picture_crop(const CulturePicture& picture, Rect rect);

// Paints the culture's card picture over the outline (points in screen
// coordinates inside `rect`): appends one textured mesh and answers true; answers
// false and appends nothing for a culture without a card picture, a rectangle
// under 1 point wide or high, no current context, or a picture that cannot be had.
bool paint_culture_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, Rect rect,
                           const std::vector<Pos2>& outline, u8 culture);

}  // namespace wq::ui
