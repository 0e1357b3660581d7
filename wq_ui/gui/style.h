#pragma once
// The look and the spacing of the engine's widgets. A context keeps a dark and a
// light style, shared and copied on write.

#include <map>
#include <optional>
#include <string>

#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

// Margins in whole points, one signed byte per side.
struct Margin {
  i8 left = 0;
  i8 right = 0;
  i8 top = 0;
  i8 bottom = 0;
  static constexpr Margin same(i8 m) { return {m, m, m, m}; }
  static constexpr Margin symmetric(i8 x, i8 y) { return {x, x, y, y}; }
  friend constexpr bool operator==(Margin, Margin) = default;
};

enum class TextStyle : u8 { Small, Body, Monospace, Button, Heading };

// How a scroll area draws its bar and how much room it keeps for it. A
// floating bar lies over the contents at the area's far edge, thin while the
// pointer is away from it; a solid one takes its width and both margins
// beside the contents. The opacities are those of the bar's track and handle
// while the pointer is away from the area, over it, and on the bar or
// dragging it.
struct ScrollStyle {
  bool floating = true;
  f32 bar_width = 10;
  f32 handle_min_length = 12;
  f32 bar_inner_margin = 4;
  f32 bar_outer_margin = 0;
  f32 floating_width = 2;            // a floating bar while the pointer is away from it
  f32 floating_allocated_width = 0;  // room a floating bar keeps beside the contents
  bool foreground_color = true;      // the handle in the text colour, else in the widgets' fill
  f32 dormant_background_opacity = 1;
  f32 active_background_opacity = 1;
  f32 interact_background_opacity = 0.6f;
  f32 dormant_handle_opacity = 1;
  f32 active_handle_opacity = 1;
  f32 interact_handle_opacity = 0.6f;
  friend bool operator==(const ScrollStyle&, const ScrollStyle&) = default;
};

struct Spacing {
  Vec2 item_spacing{8, 3};
  Margin window_margin = Margin::same(6);
  Vec2 button_padding{4, 1};
  Margin menu_margin = Margin::same(6);
  Vec2 interact_size{40, 18};  // minimum size of interactive widgets
  f32 slider_width = 100;
  f32 icon_width = 14;
  f32 icon_spacing = 4;
  // The scroll bars of the areas opened under this style; none: they draw no bar.
  std::optional<ScrollStyle> scroll;
  f32 tooltip_width = 400;  // hover texts wrap at this width
  friend bool operator==(const Spacing&, const Spacing&) = default;
};

struct Interaction {
  f32 interact_radius = 5;  // pointer hit radius around widgets
  f32 resize_grab_radius_side = 5;
  bool selectable_labels = true;
  f32 tooltip_delay = 0.5f;
  friend bool operator==(const Interaction&, const Interaction&) = default;
};

struct WidgetVisuals {
  Color32 bg_fill;
  Color32 weak_bg_fill;
  Stroke bg_stroke;
  CornerRadius corner_radius;
  Stroke fg_stroke;
  friend bool operator==(const WidgetVisuals&, const WidgetVisuals&) = default;
};

struct Widgets {
  WidgetVisuals noninteractive;
  WidgetVisuals inactive;
  WidgetVisuals hovered;
  WidgetVisuals active;
  WidgetVisuals open;
  friend bool operator==(const Widgets&, const Widgets&) = default;
};

struct Selection {
  Color32 bg_fill;
  Stroke stroke;
  friend bool operator==(const Selection&, const Selection&) = default;
};

struct Shadow {
  Vec2 offset;
  f32 blur = 0;
  f32 spread = 0;
  Color32 color;
  static constexpr Shadow none() { return {}; }
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct Visuals {
  bool dark_mode = true;
  std::optional<Color32> override_text_color;
  // The colour of faint texts such as a text editor's hint; none: the text colour.
  std::optional<Color32> weak_text_color;
  Widgets widgets;
  Selection selection;
  Color32 hyperlink_color;
  Color32 faint_bg_color;
  Color32 extreme_bg_color;
  Color32 code_bg_color;
  Color32 warn_fg_color;
  Color32 error_fg_color;
  CornerRadius window_corner_radius;
  Shadow window_shadow;
  Color32 window_fill;
  Stroke window_stroke;
  CornerRadius menu_corner_radius;
  Color32 panel_fill;
  Shadow popup_shadow;
  static Visuals dark();
  static Visuals light();
  Color32 text_color() const { return override_text_color.value_or(widgets.noninteractive.fg_stroke.color); }
  friend bool operator==(const Visuals&, const Visuals&) = default;
};

struct Style {
  std::map<TextStyle, FontId> text_styles;
  Spacing spacing;
  Interaction interaction;
  Visuals visuals;
  f32 animation_time = 1.0f / 12.0f;
  static Style dark();
  static Style light();
  FontId text_font(TextStyle s) const;
  friend bool operator==(const Style&, const Style&) = default;
};

enum class Theme : u8 { Dark, Light };
enum class ThemePreference : u8 { Dark, Light, System };

}  // namespace wq::ui
