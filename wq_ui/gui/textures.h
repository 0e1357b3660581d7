#pragma once
// The GUI's own pictures besides the font: a program hands a named RGBA picture
// (premultiplied, row 0 at the top) to the store with a version; the store
// gives the picture a texture id that stays the same for the name, and hands a
// new or changed picture to the GUI renderer once, with the frame's output.
// Meshes that name the id draw with the picture.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

// How the renderer samples a picture: smoothed between texels, or each texel
// a crisp square (the minimap's cells).
enum class TextureFilter : u8 { Linear, Nearest };

struct TexturePicture {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;  // width x height x 4 bytes
  TextureFilter filter = TextureFilter::Linear;
};

// A picture for the renderer to (re)load under its id.
struct TextureUpload {
  TextureId id;
  const TexturePicture* picture = nullptr;  // valid until the store changes it again
};

class TextureStore {
 public:
  // The picture under the name: a picture of another version (or a name never
  // seen) is copied and waits for the renderer. A size of 0 or a byte count
  // other than width x height x 4 is refused and nothing changes. The filter
  // is the picture's from then on.
  Result<TextureId> load(std::string_view name, u32 width, u32 height, std::span<const u8> rgba, u64 version,
                         TextureFilter filter = TextureFilter::Linear);
  // The id of a loaded name.
  std::optional<TextureId> id_of(std::string_view name) const;
  // The picture last loaded under the id, or null.
  const TexturePicture* picture(TextureId id) const;
  // The pictures loaded since the last call, in id order; each is handed once.
  std::vector<TextureUpload> take_uploads();

 private:
  struct Entry {
    TextureId id;
    u64 version = 0;
    TexturePicture picture;
    bool pending = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<u64, Entry*> by_id_;
  u64 next_id_ = 1;  // 0 is the font texture's
};

}  // namespace wq::ui
