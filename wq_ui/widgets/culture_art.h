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

namespace wq::ui {

class Context;

// One embedded picture.
struct CulturePicture {
  std::string_view path;      // asset path, used in the texture's name and in warnings
  std::span<const u8> bytes;  // the whole PNG file
  u32 width = 0;              // pixels, as in the PNG header
  u32 height = 0;
  u8 culture = 0;      // 1 Egypt, 2 Poland, 4 Greece
  bool sigil = false;  // a square sigil; otherwise a card landscape
};

// The table of embedded pictures, in table order (empty until the pictures are
// built in: every painter then answers false).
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
std::optional<CulturePicture> pick_culture_picture(std::span<const CulturePicture> table, u8 culture, bool sigil,
                                                   u32 wanted_width);
// The GUI texture of the culture's picture at `wanted_width` pixels in `ctx`;
// none when the picture cannot be had.
std::optional<TextureId> culture_art_texture(Context& ctx, std::span<const CulturePicture> table, u8 culture, bool sigil,
                                             u32 wanted_width);

// Paints the culture's sigil picture into `rect`, every vertex in `tint`
// (premultiplied): appends one textured quad and answers true; answers false
// and appends nothing when the table has no sigil of the culture, the
// rectangle is under 1 point wide, no context is current or the picture
// cannot be had.
bool paint_sigil_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, u8 culture, Rect rect,
                         Color32 tint);

}  // namespace wq::ui
