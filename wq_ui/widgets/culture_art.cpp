#include "wq_ui/widgets/culture_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "wq_ui/gui/context.h"

namespace wq::ui {

// The embedded pictures. None is built in yet.
const std::array<CulturePicture, 0> CULTURE_PICTURES{};

namespace {

struct CultureArtSlot {
  Context* context = nullptr;
  std::weak_ptr<const void> alive;
};

CultureArtSlot& culture_art_slot() {
  thread_local CultureArtSlot slot;
  return slot;
}

}  // namespace

std::span<const CulturePicture> culture_pictures() { return CULTURE_PICTURES; }

void culture_art_context(Context& ctx) {
  CultureArtSlot& slot = culture_art_slot();
  slot.context = &ctx;
  slot.alive = ctx.lifetime();
}

Context* culture_art_current_context() {
  CultureArtSlot& slot = culture_art_slot();
  if (slot.context == nullptr || slot.alive.expired()) return nullptr;
  return slot.context;
}

void culture_art_forget_context() { culture_art_slot() = CultureArtSlot{}; }

u32 sigil_texture_step(u32 needed_px) {
  constexpr std::array<u32, 9> ladder{16, 24, 32, 48, 64, 96, 128, 192, 256};
  for (u32 step : ladder)
    if (step >= needed_px) return step;
  return ladder.back();
}

std::optional<CulturePicture> pick_culture_picture(std::span<const CulturePicture> table, u8 culture, bool sigil,
                                                   u32 wanted_width) {
  std::vector<CulturePicture> matching;
  for (const CulturePicture& picture : table)
    if (picture.culture == culture && picture.sigil == sigil) matching.push_back(picture);
  if (matching.empty()) return std::nullopt;
  std::stable_sort(matching.begin(), matching.end(),
                   [](const CulturePicture& a, const CulturePicture& b) { return a.width < b.width; });
  for (const CulturePicture& picture : matching)
    if (picture.width >= wanted_width) return picture;
  return matching.back();
}

std::optional<TextureId> culture_art_texture(Context& ctx, std::span<const CulturePicture> table, u8 culture, bool sigil,
                                             u32 wanted_width) {
  // No picture can be had until the pictures and their decoder are built in:
  // the callers draw their vector art.
  (void)ctx;
  (void)table;
  (void)culture;
  (void)sigil;
  (void)wanted_width;
  return std::nullopt;
}

bool paint_sigil_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, u8 culture, Rect rect,
                         Color32 tint) {
  const bool has_sigil =
      std::any_of(table.begin(), table.end(), [&](const CulturePicture& p) { return p.culture == culture && p.sigil; });
  if (!has_sigil) return false;
  if (!(rect.width() >= 1.0F)) return false;
  Context* ctx = culture_art_current_context();
  if (ctx == nullptr) return false;

  const f32 side_px = std::ceil(ctx->pixels_per_point() * std::max(rect.width(), rect.height()));
  const u32 needed = side_px >= 4294967295.0F ? 4294967295U : static_cast<u32>(std::max(side_px, 1.0F));
  const std::optional<TextureId> texture = culture_art_texture(*ctx, table, culture, true, sigil_texture_step(needed));
  if (!texture) return false;

  auto mesh = std::make_shared<Mesh>();
  mesh->texture = *texture;
  mesh->vertices = {
      Vertex{{rect.min.x, rect.min.y}, {0, 0}, tint},
      Vertex{{rect.max.x, rect.min.y}, {1, 0}, tint},
      Vertex{{rect.min.x, rect.max.y}, {0, 1}, tint},
      Vertex{{rect.max.x, rect.max.y}, {1, 1}, tint},
  };
  mesh->indices = {0, 1, 2, 2, 1, 3};
  shapes.push_back(MeshShape{std::move(mesh)});
  return true;
}

}  // namespace wq::ui
