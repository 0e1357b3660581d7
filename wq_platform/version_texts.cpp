#include "wq_platform/version_texts.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/format.h>

#include "version.h"
#include "wq_base/text.h"
#include "wq_base/types.h"

namespace wq::platform {
namespace {

// One to four whole numbers separated by dots, missing parts 0.
std::optional<std::array<u64, 4>> version_parts(std::string_view text) {
  text = trim(text);
  std::array<u64, 4> parts{};
  usize count = 0;
  for (usize start = 0;;) {
    const usize dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (count == parts.size() || part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    ++count;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string own_version_and_build() {
  return fmt::format("Velmora {} ({})", short_version(game_version()), build_tag());
}

}  // namespace

std::string_view game_version() { return VELMORA_VERSION; }
std::string_view build_tag() { return VELMORA_COMMIT; }

std::string short_version(std::string_view version) {
  if (version.ends_with(".0")) {
    std::string_view head = version.substr(0, version.size() - 2);
    if (std::count(head.begin(), head.end(), '.') == 1) return std::string(head);
  }
  return std::string(version);
}

std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b) {
  auto pa = version_parts(a);
  auto pb = version_parts(b);
  if (!pa || !pb) return std::nullopt;
  return *pa <=> *pb;
}

std::string version_text() { return own_version_and_build(); }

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
