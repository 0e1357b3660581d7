#include "wq_ui/widgets/theme.h"

#include "wq_base/files.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace fs = std::filesystem;

// The largest font file read: the families with every script run to some tens
// of megabytes.
constexpr u64 MAX_FONT_FILE_BYTES = u64{64} << 20;

using ui::Color32;

FontSources FontSources::standard(fs::path assets_dir) {
  FontSources s;
  s.assets_dir = std::move(assets_dir);
#ifdef _WIN32
  s.candidates[FontRole::Symbol] = {"ui-symbol.ttf", "C:\\Windows\\Fonts\\seguisym.ttf"};
  s.candidates[FontRole::Display] = {"ui-display.ttf", "C:\\Windows\\Fonts\\ariblk.ttf", "C:\\Windows\\Fonts\\impact.ttf"};
  s.candidates[FontRole::Body] = {"ui-body.ttf", "C:\\Windows\\Fonts\\bahnschrift.ttf", "C:\\Windows\\Fonts\\segoeuib.ttf"};
  s.candidates[FontRole::Serif] = {"ui-serif.ttf", "C:\\Windows\\Fonts\\georgia.ttf", "C:\\Windows\\Fonts\\times.ttf"};
#else
  // The system's copies of the same faces stand in for the Windows fonts.
  s.candidates[FontRole::Symbol] = {"ui-symbol.ttf", "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"};
  s.candidates[FontRole::Display] = {"ui-display.ttf", "/usr/share/fonts/truetype/lato/Lato-Black.ttf"};
  s.candidates[FontRole::Body] = {"ui-body.ttf", "/usr/share/fonts/opentype/inter/Inter-Medium.otf"};
  s.candidates[FontRole::Serif] = {"ui-serif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"};
#endif
  return s;
}

std::optional<LoadedFont> load_font_file(std::span<const std::string> candidates, const fs::path& assets_dir) {
  for (const std::string& c : candidates) {
    const bool is_path = c.find_first_of(":/\\") != std::string::npos;
    const fs::path path = is_path ? fs::path(c) : assets_dir / "fonts" / c;
    Result<std::vector<u8>> bytes = read_regular_file(path, MAX_FONT_FILE_BYTES);
    if (!bytes) continue;
    std::string name = path.stem().string();
    if (name.empty()) name = c;
    return LoadedFont{std::move(name), std::move(*bytes)};
  }
  return std::nullopt;
}

ui::Visuals theme_visuals() {
  ui::Visuals v = ui::Visuals::dark();
  const Color32 text = Color32::from_rgb(242, 244, 248);
  const Color32 rim = Color32::from_rgb(58, 68, 92);
  const Color32 control = Color32::from_rgb(30, 37, 54);
  const Color32 hovered = Color32::from_rgb(46, 56, 80);
  const auto r8 = ui::CornerRadius::same(8);
  auto& w = v.widgets;
  w.noninteractive.bg_stroke = {1, rim};
  w.noninteractive.fg_stroke = {1, text};
  w.noninteractive.corner_radius = r8;
  w.inactive.fg_stroke = {1, text};
  w.inactive.bg_fill = control;
  w.inactive.weak_bg_fill = control;
  w.inactive.corner_radius = r8;
  w.hovered.bg_stroke = {1, Color32::from_rgb(196, 204, 222)};
  w.hovered.weak_bg_fill = hovered;
  w.hovered.corner_radius = r8;
  w.active.weak_bg_fill = hovered;
  w.active.corner_radius = r8;
  w.open.corner_radius = r8;
  v.window_shadow = ui::Shadow::none();
  v.popup_shadow = ui::Shadow::none();
  v.window_stroke = {1, rim};
  v.window_corner_radius = ui::CornerRadius::same(10);
  v.menu_corner_radius = ui::CornerRadius::same(10);
  v.window_fill = Color32::from_rgb(16, 20, 32);
  v.panel_fill = Color32::from_rgb(16, 20, 32);
  v.selection.stroke = {1, Color32::from_rgb(255, 205, 82)};
  v.selection.bg_fill = hovered;
  v.hyperlink_color = Color32::from_rgb(255, 179, 71);
  v.faint_bg_color = Color32::from_rgba_premultiplied(11, 13, 19, 90);
  v.extreme_bg_color = Color32::from_rgb(8, 10, 18);
  return v;
}

void install_fonts(ui::Context& ctx, const FontSources& sources) {
  ui::FontDefinitions defs = ui::FontDefinitions::default_definitions();
  const std::vector<std::string> default_list = [&] {
    auto it = defs.families.find(ui::FontFamily::proportional());
    return it == defs.families.end() ? std::vector<std::string>{} : it->second;
  }();
  auto candidates = [&](FontRole role) {
    auto it = sources.candidates.find(role);
    return it == sources.candidates.end() ? std::span<const std::string>{} : std::span<const std::string>(it->second);
  };
  const std::optional<LoadedFont> symbol = load_font_file(candidates(FontRole::Symbol), sources.assets_dir);

  auto role_family = [&](FontRole role, bool with_symbol) {
    std::vector<std::string> list = default_list;
    if (std::optional<LoadedFont> f = load_font_file(candidates(role), sources.assets_dir)) {
      defs.font_data[f->name] = ui::FontData::from_owned(std::move(f->bytes));
      list.insert(list.begin(), f->name);
    }
    if (with_symbol && symbol) {
      if (!defs.font_data.contains(symbol->name)) defs.font_data[symbol->name] = ui::FontData::from_owned(symbol->bytes);
      const bool front = list.empty() || list.front() == symbol->name;
      list.insert(front ? list.begin() : list.begin() + 1, symbol->name);
    }
    return list;
  };
  defs.families[display_family()] = role_family(FontRole::Display, true);
  defs.families[body_family()] = role_family(FontRole::Body, true);
  defs.families[serif_family()] = role_family(FontRole::Serif, false);
  ctx.set_fonts(std::move(defs));

  ctx.set_theme(ui::ThemePreference::Dark);
  ctx.set_visuals_of(ui::Theme::Dark, theme_visuals());
  install_theme_style(ctx);
  ui_min_text_size() = 0;
  install_default_ui_metrics(ctx);
}

}  // namespace wq::ui
