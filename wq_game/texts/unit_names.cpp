#include "wq_game/texts/unit_names.h"

#include <string>

#include "wq_base/json_codec.h"

namespace wq::game {
namespace {

// Letters and digits, lower-cased; every other ASCII byte dropped.
std::string name_letters(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') out += static_cast<char>(b - 'A' + 'a');
    else if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b >= 0x80) out += c;
  }
  return out;
}

}  // namespace

std::optional<sim::UnitKind> unit_kind_from_name(std::string_view text) {
  const std::string key = name_letters(text);
  const auto& ids = json::EnumNames<sim::UnitKind>::names;
  for (usize k = 0; k < sim::UNIT_KIND_COUNT; ++k)
    if (key == name_letters(unit_kind_names[k]) || key == name_letters(ids[k])) return static_cast<sim::UnitKind>(k);
  return std::nullopt;
}

}  // namespace wq::game
