#pragma once
// "How to play": the index of topic cards, a topic's header with "Back", the
// panel that moves between them, and the sheet that hosts it. Other parts of
// the HUD open it at an entry by leaving its name as the Hud's help target.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/help/page.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;
struct SheetHead;

inline constexpr std::string_view HELP_TITLE = "How to play";
inline constexpr std::string_view HELP_CLOSE = "Close";
inline constexpr std::string_view HELP_BACK = "Back";

// The index; the topic whose card was clicked this frame, else HELP_INDEX.
// One card per topic code in the order given, each `size` large where the
// caller's layout puts it; a clicked or keyboard-activated card writes its code
// into `chosen` (the last one in a frame wins). `d` scales the touch layout.
void help_topic_cards(ui::Ui& ui, std::span<const u8> codes, ui::Vec2 size, bool touch, f32 d, u8& chosen);
u8 help_index(ui::Ui& ui);
// A topic's header row; whether "Back" was clicked.
bool help_topic_header(ui::Ui& ui, u8 topic);
// The header's row: "Back" (sets `back` when clicked), the topic's icon and its
// title, at the touch scale when there is one (1 without).
void help_page_header_row(ui::Ui& row, u8 topic, std::optional<f32> touch_scale, bool& back);
// Whether a step from `previous` to `topic` keeps the scroll where it is.
bool help_keeps_scroll(std::optional<u8> previous, u8 topic, std::optional<std::string_view> target);

// The bodies of the help's scroll areas: with `to_top` each first brings its
// area back to the top (without it the area keeps its offset). The index gives
// the topic whose card was clicked (else HELP_INDEX); a page, inside a bare
// frame 4 wide, the topic it asks to open next.
u8 help_list_scroll_body(ui::Ui& ui, bool to_top);
std::optional<u8> help_topic_scroll_body(ui::Ui& ui, bool to_top, u8 topic, std::optional<std::string_view> target,
                                         std::span<const ModeNote> mode_notes);
std::optional<u8> help_topic_frame_body(ui::Ui& ui, u8 topic, std::optional<std::string_view> target,
                                        std::span<const ModeNote> mode_notes);

// One frame of the index or the topic's page. With `sheet_mode` the panel
// scrolls itself, at most `height` tall; otherwise the caller's ui scrolls.
void help_cards_panel(ui::Ui& ui, u8& topic, std::optional<std::string_view> target,
                      std::span<const ModeNote> mode_notes, bool sheet_mode, f32 height);

// The index's height for a sheet of that width: nine rows of two cards, or
// eighteen of one below 560 (x the phone scale).
f32 help_index_height(ui::Context& ctx, f32 width, bool phone, f32 scale);

// "How to play" inside its sheet: the head, then the cards panel as tall as
// nine rows of cards (eighteen below 560 wide, times the touch scale), at most
// `max_height`.
void help_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, u8& topic,
                     std::optional<std::string_view> target, std::span<const ModeNote> mode_notes);
// What the help's window shows: the sheet's width and height limit, the topic
// (updated in place), the target taken this frame, the Modes page's notes, and
// the phone layout with its scale.
struct HelpSheetData {
  f32 width = 640;
  f32 height_limit = 200;
  u8* topic = nullptr;
  std::optional<std::string_view> target;
  std::span<const ModeNote> mode_notes;
  bool phone = false;
  f32 scale = 1;
};
// The "How to play" window, the popup "help" around `help_sheet_body`, drawn
// with the UI's minimum text size raised to at least `min_text_size` (0 leaves
// it as it is) and restored afterwards; 1 when it was closed this frame, else 0.
u8 help_window(ui::Context& ctx, f32 min_text_size, const HelpSheetData& sheet);
// One frame of the sheet form; true when it was closed this frame.
bool show_help_sheet(ui::Context& ctx, std::optional<std::string>& target, u8& topic,
                     std::span<const ModeNote> mode_notes, bool phone, f32 scale);

// The rows of the Modes topic: for the mode keys 0, 1, 2, 3, 4, 6 (key 5 has
// none) the key and, as its note, the maps that the set-up offers for that
// mode ("Maps: Europe, Greece").
std::vector<ModeNote> help_topic_rows(Hud& hud);
// The topic the help shows this frame: the pending entry's, else the one it
// keeps.
u8 help_shown_topic(const Hud& hud);

// The HUD's help while its open panel is the help (4): closed by its button.
// The Modes topic gets its rows. With `phone_page` (the phone sheet shows the
// help) it is the panel window of the phone sheet (`help_panel_window`).
void hud_help_sheet(ui::Context& ctx, Hud& hud, bool phone_page);

// The kind of the help window's entry in the HUD's area list (`touch_zones`).
inline constexpr u64 HELP_PANEL_AREA = 34;
// The help as the panel window "help" ("How to play") in the HUD's panel area,
// the phone sheet's rectangle, while that area is present: a pending help
// target is taken (and opens its topic when it names one), the cards panel is
// drawn in the window's scrolled body with `mode_notes` and `height`, and the
// window's box joins the HUD's area list as HELP_PANEL_AREA. At the phone
// layout's scale, else 1.
void help_panel_window(ui::Context& ctx, Hud& hud, std::span<const ModeNote> mode_notes, f32 height);

}  // namespace wq::hud
