#pragma once
// The culture rows of the help's Cultures page: one clickable face per culture
// with its sigil, name and tag line; a click writes the culture into the
// page's slot.

#include <optional>
#include <span>

#include "wq_base/types.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// One row of faces, `width` × `height` each, for the ids in `cultures` that
// have a culture card (the others are skipped). `scaled` sizes the corner,
// the sigil and the texts by `scale` (the touch layout). Returns whether a face
// was clicked; `picked` then holds its culture.
bool culture_grid_row(ui::Ui& ui, std::span<const u8> cultures, f32 width, f32 height, f32 scale, bool scaled,
                      std::optional<u8>& picked);

}  // namespace wq::hud
