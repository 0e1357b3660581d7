#include "wq_platform/version_texts.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_base/types.h"

namespace wq::platform {
namespace {

std::string own_version_and_build() {
  return fmt::format("Velmora {} ({})", short_version(game_version()), build_tag());
}

}  // namespace

std::string short_version(std::string_view version) {
  if (version.ends_with(".0")) {
    std::string_view head = version.substr(0, version.size() - 2);
    if (std::count(head.begin(), head.end(), '.') == 1) return std::string(head);
  }
  return std::string(version);
}

std::optional<std::vector<u32>> parse_version(std::string_view text) {
  text = trim(text);
  std::vector<u32> numbers;
  for (usize start = 0;;) {
    const usize dot = text.find('.', start);
    const std::string_view piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (numbers.size() == 4 || piece.empty() || piece.size() > 9 ||
        !std::ranges::all_of(piece, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    u32 value = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    numbers.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  while (numbers.size() > 1 && numbers.back() == 0) numbers.pop_back();
  return numbers;
}

std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b) {
  auto pa = parse_version(a);
  auto pb = parse_version(b);
  if (!pa || !pb) return std::nullopt;
  for (usize i = 0; i < std::max(pa->size(), pb->size()); ++i) {
    const u32 x = i < pa->size() ? (*pa)[i] : 0;
    const u32 y = i < pb->size() ? (*pb)[i] : 0;
    if (x != y) return x <=> y;
  }
  return std::strong_ordering::equal;
}

std::string version_text() {
  if (!build_modified()) return own_version_and_build();
  return fmt::format("Velmora {} ({}, modified)", short_version(game_version()), build_tag());
}

std::string menu_version_line() {
  return fmt::format("Velmora {} · {}", short_version(game_version()), build_tag());
}

std::string own_version_text() {
  return fmt::format("Another version. You have {}; both need the same.", own_version_and_build());
}

std::string other_version_message() {
  return fmt::format("This lobby has another version of Velmora. You have {}; everyone in a lobby needs the same.",
                     own_version_and_build());
}

std::string lobby_version_note(std::string_view lobby_version) {
  return lobby_version_note(lobby_version, game_version());
}

std::string lobby_version_note(std::string_view lobby_version, std::string_view own) {
  const std::string_view trimmed = trim(lobby_version);
  if (trimmed.empty()) return "This lobby plays an older Velmora.";
  const std::string v = short_version(trimmed);
  const auto order = compare_versions(trimmed, own);
  if (!order) return "This lobby plays another version of Velmora.";
  if (*order == std::strong_ordering::equal) return fmt::format("This lobby plays another build of Velmora {}.", v);
  if (*order == std::strong_ordering::greater) return fmt::format("This lobby plays Velmora {}. Update to join.", v);
  return fmt::format("This lobby plays Velmora {}, an older version.", v);
}

}  // namespace wq::platform
