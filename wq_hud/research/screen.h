#pragma once
// The desktop research screen drawn over the match while the player has
// Research open: the panel with its title and close button, the header, the
// lanes and roads with a card per project and the arrows between them, the
// sheet area (the NOW list or one project's sheet), and the BUILDINGS strip.
// What the player asks for leaves as `HudAction`s: `Research` and
// `CancelResearch` orders, interface sounds and path choice requests.

#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/research_record.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
struct FontId;
class Painter;
class Response;
class Ui;
}  // namespace wq::ui

namespace wq::hud::research {

struct ResearchLayout;

inline constexpr std::string_view RESEARCH_TITLE = "Research";
inline constexpr std::string_view BUILDINGS_LABEL = "BUILDINGS";
inline constexpr std::string_view YOUR_ROAD_LABEL = "YOUR ROAD";
inline constexpr std::string_view RESEARCH_PANEL_KEY = "research_panel";
// The stop button's second click counts within this many seconds.
inline constexpr f64 STOP_CONFIRM_SECONDS = 4.0;
// A hovered card's sheet stays this long after the pointer leaves the cards.
inline constexpr f64 STICKY_SECONDS = 0.45;
inline constexpr f64 NEEDS_FLASH_SECONDS = 1.1;
// Interface sounds: the hover variants of the cards and rows, and of the chip and slots.
inline constexpr u8 SOUND_HOVER_CARD = 2;
inline constexpr u8 SOUND_HOVER_SLOT = 4;

// The pan of a control whose centre is at x on a screen w wide.
f32 control_pan(f32 x, f32 w);
// A hovered widget's interface sound of `kind` (a Sound action of kind 0 with
// the sound kind as its argument, panned by `control_pan` of x, 0 for a pan
// that is not a number): once when its hover begins. Per sound kind the memory
// keeps the widget that asked last and the GUI pass; the same widget asking
// again in the next pass sounds nothing, another widget of the kind sounds at
// once, and a widget that skipped a pass sounds again.
void queue_ui_sound(ui::Context& ctx, HoverSoundMemory& memory, u8 kind, const ui::Response& response, f32 x,
                    HudActions& out);
// The same for a hovered thing known by its key alone (a card of the hand).
void queue_ui_sound(ui::Context& ctx, HoverSoundMemory& memory, u8 kind, u64 key, f32 x, HudActions& out);
// The advance of each character of the text, laid out one at a time.
std::vector<f32> letter_widths(ui::Painter& painter, std::string_view text, const ui::FontId& font);
// Letter by letter with `spacing` between letters, vertically centred on the
// point: from it (align 0) or centred on it (1); its rectangle.
ui::Rect spaced_caps_label(ui::Painter& painter, ui::Pos2 at, u8 align, std::string_view text, const ui::FontId& font,
                           f32 spacing, ui::Color32 colour);

// The HUD's entry: true (close) at once without a local realm, else the screen
// laid out for the screen's size in a GUI area fixed at the layout's block, in
// the GUI's middle order and raised over the other areas; the close flag.
bool show_research_screen(ui::Context& ctx, const sim::Match& match, std::optional<u16> realm, ResearchScreenState& state,
                          HoverSoundMemory& memory, HudActions& out);
void draw_research_screen(const ResearchLayout& layout, f32 s, ResearchScreenState& state, f64 now, bool& close,
                          const sim::Match& match, u16 realm, HoverSoundMemory& memory, HudActions& out, ui::Ui& ui,
                          u8 culture);

}  // namespace wq::hud::research
