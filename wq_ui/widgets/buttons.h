#pragma once
// The themed push button: five looks, five size rules, an optional hotkey
// badge and second line, a chevron on the primary look, a hover light and the
// keyboard focus ring. `button_metrics` measures without painting;
// `lit_button` claims, animates and paints, and returns the GUI's response
// (the caller acts on the click).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

namespace button_size {
struct Natural {};
struct Standard {};
struct Compact {
  f32 height = 0;
};
struct Fixed {
  f32 width = 0;
  f32 height = 0;
};
struct MinWidth {
  f32 width = 0;
  f32 height = 0;
};
}  // namespace button_size
using ButtonSize = std::variant<button_size::Natural, button_size::Standard, button_size::Compact, button_size::Fixed, button_size::MinWidth>;

enum class ButtonKind : u8 { Plain, Primary, Danger, Gold, Muted };

struct ButtonSpec {
  std::optional<f32> scale;  // when present the button is sized for touch
  std::string label;
  std::string hotkey;  // empty: no badge
  std::optional<std::string> second_line;
  ButtonSize size = button_size::Natural{};
  ButtonKind kind = ButtonKind::Plain;
  std::optional<Id> id;  // the id the button senses clicks under; none: the next automatic one
};

struct ButtonMetrics {
  ui::FontId label_font;
  ui::FontId second_font;
  std::optional<f32> wrap_width;  // Fixed only
  ui::Vec2 visual_size;
  ui::Vec2 alloc_size;
  std::shared_ptr<const ui::Galley> badge_text;
  f32 badge_width = 0;
  f32 gap = 8;
  f32 chevron = 0;
  f32 scale = 1;
  bool touch = false;
};

// Sizes and fonts of a button, without painting.
ButtonMetrics button_metrics(ui::Painter& painter, ui::Context& ctx, const ButtonSpec& spec);
// The width the button's label, badge and padding need (its size rule set to
// a least width and height of 0), at least 24.
f32 button_width(ui::Context& ctx, const ButtonSpec& spec);
// The button, for this frame.
ui::Response lit_button(ui::Ui& ui, const ButtonSpec& spec);

// The key of the hover light's animated value.
ui::Id button_light_id(ui::Id button);

// Reports a themed button to the GUI's output events and widget-info log.
void button_widget_info(const ui::Response& response, bool enabled, std::string_view label);

// The themed button chosen by a kind code: 0 natural, 1 fixed gold, 2 compact
// danger, 3 and 4 standard primary (at least 160 wide), 5 min-width muted;
// dimmed when not enabled. Drawn 48 x scale high.
ui::Response kind_button(ui::Ui& ui, std::string_view label, std::optional<std::string_view> detail, u8 kind, f32 scale, f32 min_width);
// The memory slot of the flag that lets kind buttons look enabled in a disabled ui.
ui::Id kind_button_enabled_id();

}  // namespace wq::ui
