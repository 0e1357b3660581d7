#pragma once
// The graphics choices that the settings file, the command line, the HUD's
// settings and the renderer share: the quality, the ground's detail and shading,
// the kind of machine, the menu backdrop's mode, the battle density, the blit
// filter and the interface size on touch, with the words that name them; and the
// graphics choices in force for a run.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::game {

enum class QualityChoice : u8 { Auto, Low, High };
enum class GroundDetail : u8 { Full, High, Medium, Low, Coarse };
enum class GroundShading : u8 { Full, Mobile, Budget };
enum class GpuTier : u8 { Pc, Laptop, Mobile, Budget };
enum class BackdropMode : u8 { Live, Calm, Still, Off };
enum class BattleDensity : u8 { Sparse, Normal, Dense };
// The map drawn up to the screen below scale 1.
enum class BlitFilter : u8 { CatmullRom, OneTap };
// The interface sizes on touch.
enum class UiSize : u8 { Small, Normal, Large };

// The graphics choices: the HUD keeps them as its graphics section, the renderer
// thread gets a copy.
struct GraphicsChoices {
  f32 render_scale = 1.0f;
  GroundDetail ground_detail = GroundDetail::Full;
  BattleDensity battle = BattleDensity::Normal;
  GroundShading ground_shading = GroundShading::Full;
  bool models = true;
  bool shadows = true;
  bool trails = true;
  bool antialias = true;
  bool real_colours = false;
  BlitFilter blit = BlitFilter::CatmullRom;
  bool reduced_surface = false;
  u32 frame_cap = 0;  // frames a second, 0 uncapped
  friend bool operator==(const GraphicsChoices&, const GraphicsChoices&) = default;
};

// Word parsers: the lower-case words are the written forms; any ASCII letter
// case is accepted. Only `parse_backdrop_mode` trims white space first.
std::optional<BackdropMode> parse_backdrop_mode(std::string_view text);  // live, calm, still, off
std::optional<GroundDetail> parse_ground_detail(std::string_view text);  // full, high, medium, low, coarse
std::optional<GroundShading> parse_ground_shading(std::string_view text);  // full, mobile, budget
// pc or discrete, laptop or integrated, mobile or phone, budget.
std::optional<GpuTier> parse_gpu_tier(std::string_view text);
// The interface size: trimmed, any ASCII letter case: small, normal, large.
std::optional<UiSize> parse_ui_size(std::string_view text);

// Stores a per-map flag (the realistic look of a map): keys of 1 to 40 bytes of
// a-z, 0-9 and "_", at most 32 keys; anything else is ignored.
void set_flag_key(std::map<std::string, bool>& map, std::string_view key, bool value);

}  // namespace wq::game
