#include "wq_hud/front/settings/graphics_section.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

#include "wq_hud/hud.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

namespace {

using game::GpuTier;

constexpr ui::Color32 GOVERNOR_COLOUR = ui::Color32::from_rgb(235, 150, 60);

struct TierPreset {
  f32 render_scale;
  game::GroundDetail ground;
  game::GroundShading shading;
  bool budget_blit;  // the one-tap blit and the scene's pixel budget
};
constexpr std::array<TierPreset, 4> TIER_PRESETS{{
    {1.0f, game::GroundDetail::Full, game::GroundShading::Full, false},
    {1.0f, game::GroundDetail::Full, game::GroundShading::Full, false},
    {0.7f, game::GroundDetail::Medium, game::GroundShading::Mobile, false},
    {0.5f, game::GroundDetail::Coarse, game::GroundShading::Budget, true},
}};

bool phone_tier(GpuTier t) { return t == GpuTier::Mobile || t == GpuTier::Budget; }

f32 control_x(const ui::Ui& ui, const RowLayout& layout) {
  return ui.available_rect_before_wrap().min.x + (layout.stacked ? 0.0f : layout.label_width + layout.gap);
}

template <class T, usize N>
std::vector<ChoiceOption> options_of(const std::array<std::pair<std::string_view, T>, N>& table, T current) {
  std::vector<ChoiceOption> out;
  for (const auto& [label, value] : table) out.push_back({std::string(label), value == current});
  return out;
}

void phone_row(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  // -1 Auto, else the tier chosen.
  constexpr std::array<std::pair<std::string_view, i8>, 3> OPTIONS{{{"Auto", -1}, {"Mobile", 2}, {"Budget", 3}}};
  const i8 current = hud.settings_tier ? static_cast<i8>(*hud.settings_tier) : i8{-1};
  const auto [clicked, index] =
      settings_choice_row(ui, layout, "Phone",
                          {CaptionKind::Below, "Mobile: 60 frames a second. Budget: an older phone, a smaller, plainer map at 30."},
                          options_of(OPTIONS, current));
  if (clicked && OPTIONS[index].second != current) {
    const i8 value = OPTIONS[index].second;
    hud.settings_tier = value < 0 ? std::nullopt : std::optional(static_cast<GpuTier>(value));
    hud.tier = hud.settings_tier.value_or(hud.detected_tier);
    apply_quality_preset(hud);
    if (hud.tier == GpuTier::Mobile) hud.graphics.frame_cap = 60;
    if (hud.tier == GpuTier::Budget) hud.graphics.frame_cap = 30;
  }
  if (!hud.settings_tier && !hud.device_name.empty())
    settings_caption(ui, layout.touch != 0, layout.scale, control_x(ui, layout), cursor_y_of(ui) - 4 * layout.g(),
                     fmt::format("Auto chose {} for this phone ({}).", tier_name(hud.tier), hud.device_name),
                     CAPTION_COLOUR);
}

void switch_grid(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  const bool touch = layout.touch != 0;
  const bool pc = hud.tier == GpuTier::Pc || hud.tier == GpuTier::Laptop;
  const bool fullscreen_shown = !hud.handheld && pc && !touch;
  bool fullscreen = hud.full_screen_applied;
  game::GraphicsChoices& g = hud.graphics;
  auto row = [&](std::string_view label, SwitchMode mode = SwitchMode::Normal) {
    return SwitchRow{.touch = layout.touch, .scale = layout.scale, .label = label, .mode = mode};
  };
  std::vector<SwitchItem> items;
  if (fullscreen_shown)
    items.push_back({row("Fullscreen"), &fullscreen, {CaptionKind::Hint, "Full screen on the desktop's own size. F11 switches it too."}});
  items.push_back({row("Detailed models"), &g.models, {CaptionKind::Hint, "Voxel towns, rigged ships, real aircraft; plainer without."}});
  items.push_back({row("Shadows"), &g.shadows, {CaptionKind::Hint, "Soft blob shadows under everything that stands on the ground."}});
  items.push_back({row("Trails and smoke"), &g.trails, {CaptionKind::Hint, "Wakes, contrails, smoke and dust. Decoration only."}});
  items.push_back({row("Anti-aliasing", hud.antialias_available ? SwitchMode::Normal : SwitchMode::Dimmed), &g.antialias,
                   {CaptionKind::Hint, hud.antialias_available ? "Smooth edges on models, rings and lines. Costs the most on a weak GPU."
                                                               : "This GPU cannot draw anti-aliased."}});
  items.push_back({row("Realistic look"), &g.real_colours,
                   {CaptionKind::Hint, "The default for every map; each map can change it on the Singleplayer page."}});
  items.push_back({row("Show frame rate"), &hud.show_fps, {CaptionKind::Hint, "A small figure in the top right corner."}});
  settings_switch_grid(ui, layout, items);
  if (fullscreen_shown && fullscreen != hud.full_screen_applied) {
    hud.full_screen_applied = fullscreen;
    hud.full_screen_chosen = fullscreen;
    hud.fullscreen_request = fullscreen;
  }
}

}  // namespace

std::string_view tier_name(GpuTier tier) {
  switch (tier) {
    case GpuTier::Pc: return "PC";
    case GpuTier::Laptop: return "PC (shared graphics)";
    case GpuTier::Mobile: return "Mobile";
    case GpuTier::Budget: return "Budget";
  }
  return "PC";
}

void apply_quality_preset(Hud& hud) {
  const bool rich = hud.quality == game::QualityChoice::High ||
                    (hud.quality == game::QualityChoice::Auto && hud.tier == GpuTier::Pc);
  const TierPreset& t = TIER_PRESETS[static_cast<usize>(hud.tier) % TIER_PRESETS.size()];
  game::GraphicsChoices& g = hud.graphics;
  g.render_scale = t.render_scale;
  g.ground_detail = t.ground;
  g.ground_shading = t.shading;
  g.blit = t.budget_blit ? game::BlitFilter::OneTap : game::BlitFilter::CatmullRom;
  g.reduced_surface = t.budget_blit;
  g.battle = rich ? game::BattleDensity::Normal : game::BattleDensity::Sparse;
  g.models = g.shadows = g.trails = g.antialias = rich;
}

u32 sharpness_percent(f32 render_scale) {
  const f64 v = std::round(static_cast<f64>(render_scale) * 100.0);
  if (!(v > 0)) return 0;
  if (v >= static_cast<f64>(std::numeric_limits<u32>::max())) return std::numeric_limits<u32>::max();
  return static_cast<u32>(v);
}

void graphics_section(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  const GpuTier first = hud.tier;
  if (phone_tier(first)) phone_row(ui, hud, layout);
  if (!hud.antialias_available) hud.graphics.antialias = false;
  switch_grid(ui, hud, layout);

  using game::QualityChoice;
  constexpr std::array<std::pair<std::string_view, QualityChoice>, 3> QUALITY{
      {{"Auto", QualityChoice::Auto}, {"Low", QualityChoice::Low}, {"High", QualityChoice::High}}};
  if (const auto [clicked, i] = settings_choice_row(
          ui, layout, "Quality", {CaptionKind::Hint, "Auto chooses by GPU and turns these down one at a time if the frame rate drops."},
          options_of(QUALITY, hud.quality));
      clicked) {
    hud.quality = QUALITY[i].second;
    apply_quality_preset(hud);
  }

  using game::BackdropMode;
  constexpr std::array<std::pair<std::string_view, BackdropMode>, 4> BACKDROP{
      {{"Live", BackdropMode::Live}, {"Calm", BackdropMode::Calm}, {"Still", BackdropMode::Still}, {"Off", BackdropMode::Off}}};
  if (const auto [clicked, i] = settings_choice_row(
          ui, layout, "Menu backdrop",
          {CaptionKind::Hint, "The mock battle behind the title. Calm is quieter, Still is one frame, Off is the plain dark page."},
          options_of(BACKDROP, hud.backdrop));
      clicked)
    hud.backdrop = BACKDROP[i].second;

  using game::BattleDensity;
  constexpr std::array<std::pair<std::string_view, BattleDensity>, 3> FRONT{
      {{"Sparse", BattleDensity::Sparse}, {"Normal", BattleDensity::Normal}, {"Dense", BattleDensity::Dense}}};
  if (const auto [clicked, i] = settings_choice_row(
          ui, layout, "Front line",
          {CaptionKind::Hint, "How crowded a front line looks. Never none: the squads show which way a front moves."},
          options_of(FRONT, hud.graphics.battle));
      clicked)
    hud.graphics.battle = FRONT[i].second;

  constexpr std::array<std::pair<std::string_view, u32>, 4> PC_CAPS{{{"Uncapped", 0}, {"30", 30}, {"60", 60}, {"120", 120}}};
  constexpr std::array<std::pair<std::string_view, u32>, 3> PHONE_CAPS{{{"Battery 30", 30}, {"45", 45}, {"60", 60}}};
  if (!phone_tier(first)) {
    if (const auto [clicked, i] = settings_choice_row(
            ui, layout, "Frame cap",
            {CaptionKind::Below, "A cap frees the machine for the simulation; the game runs at the same speed."},
            options_of(PC_CAPS, hud.graphics.frame_cap));
        clicked)
      hud.graphics.frame_cap = PC_CAPS[i].second;
  } else {
    if (const auto [clicked, i] = settings_choice_row(
            ui, layout, "Frame cap",
            {CaptionKind::Below,
             "Battery: 30 frames a second, cooler and kinder to the battery. The game runs as fast at every cap."},
            options_of(PHONE_CAPS, hud.graphics.frame_cap));
        clicked)
      hud.graphics.frame_cap = PHONE_CAPS[i].second;
  }

  if (phone_tier(first)) {
    if (hud.governor_note)
      settings_caption(ui, layout.touch != 0, layout.scale, control_x(ui, layout), cursor_y_of(ui), *hud.governor_note,
                       GOVERNOR_COLOUR);
    constexpr std::array<u32, 6> SHARPNESS{40, 50, 60, 70, 85, 100};
    const u32 now = sharpness_percent(hud.graphics.render_scale);
    std::vector<ChoiceOption> sharp;
    for (const u32 v : SHARPNESS) sharp.push_back({fmt::format("{}%", v), v == now});
    if (const auto [clicked, i] = settings_choice_row(
            ui, layout, "Map sharpness", {CaptionKind::Hint, "Less is cooler and faster; the buttons and the text stay sharp."}, sharp);
        clicked)
      hud.graphics.render_scale = static_cast<f32>(SHARPNESS[i]) / 100.0f;

    using game::GroundShading;
    constexpr std::array<std::pair<std::string_view, GroundShading>, 3> GROUND{
        {{"High", GroundShading::Full}, {"Mobile", GroundShading::Mobile}, {"Budget", GroundShading::Budget}}};
    constexpr std::array<game::GroundDetail, 3> DETAIL{game::GroundDetail::High, game::GroundDetail::Medium,
                                                       game::GroundDetail::Coarse};
    if (const auto [clicked, i] = settings_choice_row(
            ui, layout, "Ground",
            {CaptionKind::Hint, "How much work the ground costs: the same map, borders and coasts at all three."},
            options_of(GROUND, hud.graphics.ground_shading));
        clicked) {
      hud.graphics.ground_shading = GROUND[i].second;
      hud.graphics.ground_detail = DETAIL[i];
    }
  }

  if (hud.touch_scale || hud.handheld) {
    using game::UiSize;
    constexpr std::array<std::pair<std::string_view, UiSize>, 3> SIZES{
        {{"Small", UiSize::Small}, {"Normal", UiSize::Normal}, {"Large", UiSize::Large}}};
    if (const auto [clicked, i] = settings_choice_row(
            ui, layout, "Interface size",
            {CaptionKind::Hint, "Everything on the screen, a size down or up. Normal suits most phones."},
            options_of(SIZES, hud.ui_size));
        clicked)
      hud.ui_size = SIZES[i].second;
  }
}

}  // namespace wq::hud
