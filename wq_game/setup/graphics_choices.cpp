#include "wq_game/setup/graphics_choices.h"

#include <algorithm>
#include <utility>

#include "wq_base/text.h"

namespace wq::game {
namespace {

template <class E, usize N>
std::optional<E> lookup(std::string_view text, const std::pair<std::string_view, E> (&words)[N]) {
  for (const auto& [word, value] : words)
    if (ascii_iequals(text, word)) return value;
  return std::nullopt;
}

}  // namespace

std::optional<BackdropMode> parse_backdrop_mode(std::string_view text) {
  static constexpr std::pair<std::string_view, BackdropMode> words[] = {
      {"live", BackdropMode::Live}, {"calm", BackdropMode::Calm}, {"still", BackdropMode::Still},
      {"off", BackdropMode::Off}};
  return lookup(trim(text), words);
}

std::optional<GroundDetail> parse_ground_detail(std::string_view text) {
  static constexpr std::pair<std::string_view, GroundDetail> words[] = {
      {"full", GroundDetail::Full}, {"high", GroundDetail::High}, {"medium", GroundDetail::Medium},
      {"low", GroundDetail::Low},   {"coarse", GroundDetail::Coarse}};
  return lookup(text, words);
}

std::optional<GroundShading> parse_ground_shading(std::string_view text) {
  static constexpr std::pair<std::string_view, GroundShading> words[] = {
      {"full", GroundShading::Full}, {"mobile", GroundShading::Mobile}, {"budget", GroundShading::Budget}};
  return lookup(text, words);
}

std::optional<GpuTier> parse_gpu_tier(std::string_view text) {
  static constexpr std::pair<std::string_view, GpuTier> words[] = {
      {"pc", GpuTier::Pc},         {"discrete", GpuTier::Pc},  {"laptop", GpuTier::Laptop},
      {"integrated", GpuTier::Laptop}, {"mobile", GpuTier::Mobile}, {"phone", GpuTier::Mobile},
      {"budget", GpuTier::Budget}};
  return lookup(text, words);
}

std::optional<UiSize> parse_ui_size(std::string_view text) {
  std::string_view t = trim(text);
  if (ascii_iequals(t, "small")) return UiSize::Small;
  if (ascii_iequals(t, "normal")) return UiSize::Normal;
  if (ascii_iequals(t, "large")) return UiSize::Large;
  return std::nullopt;
}

void set_flag_key(std::map<std::string, bool>& map, std::string_view key, bool value) {
  auto good = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
  if (key.empty() || key.size() > 40 || !std::all_of(key.begin(), key.end(), good)) return;
  if (auto it = map.find(std::string(key)); it != map.end()) {
    it->second = value;
    return;
  }
  if (map.size() >= 32) return;
  map.emplace(std::string(key), value);
}

}  // namespace wq::game
