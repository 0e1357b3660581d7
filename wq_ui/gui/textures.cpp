#include "wq_ui/gui/textures.h"

#include <algorithm>

#include <fmt/format.h>

namespace wq::ui {

Result<TextureId> TextureStore::load(std::string_view name, u32 width, u32 height, std::span<const u8> rgba,
                                     u64 version, TextureFilter filter) {
  if (width == 0 || height == 0 || rgba.size() != u64{width} * height * 4)
    return fail(fmt::format("the picture \"{}\" of {}x{} has {} bytes, not {}", name, width, height, rgba.size(),
                            u64{width} * height * 4));
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(name), Entry{.id = TextureId{next_id_++}}).first;
    by_id_[it->second.id.value] = &it->second;
  } else if (it->second.version == version && it->second.picture.width == width &&
             it->second.picture.height == height && it->second.picture.filter == filter) {
    return it->second.id;
  }
  Entry& e = it->second;
  e.version = version;
  e.picture.width = width;
  e.picture.height = height;
  e.picture.filter = filter;
  e.picture.rgba.assign(rgba.begin(), rgba.end());
  e.pending = true;
  return e.id;
}

std::optional<TextureId> TextureStore::id_of(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second.id;
}

const TexturePicture* TextureStore::picture(TextureId id) const {
  const auto it = by_id_.find(id.value);
  return it == by_id_.end() ? nullptr : &it->second->picture;
}

std::vector<TextureUpload> TextureStore::take_uploads() {
  std::vector<TextureUpload> out;
  for (auto& [id, entry] : by_id_) {
    if (!entry->pending) continue;
    out.push_back({entry->id, &entry->picture});
    entry->pending = false;
  }
  return out;
}

}  // namespace wq::ui
