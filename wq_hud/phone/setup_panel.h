#pragma once
// The match set-up of the touch layouts: one panel with a rail of pane buttons
// down the left (each with a summary of its choices) and the open pane beside
// it: Mode, Map, Opponents, Rules and Advanced offline; Match, Opponents, Rules
// and Advanced in a lobby. Every control edits the set-up in place; a chip that
// may not be chosen shows its reason for four seconds instead. The panel never
// starts the match: the page's start button does.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_game/setup/match_setup.h"
#include "wq_hud/action.h"
#include "wq_hud/phone/setup_texts.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/galleys.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

// What the shell hands to the pane it draws, for one frame.
struct PhonePaneContext {
  std::string map_name;
  Hud* hud = nullptr;
  game::MatchChoices* setup = nullptr;
  HudActions* actions = nullptr;  // the caller's record, passed on unchanged
  f32 row_height = 48, row_gap = 5, note_height = 20;
  u32 map_width = 0, map_height = 0;
  f32 scale = 1;
  u32 humans = 1;
  u32 nation_limit = 0;
  bool editable = true;
  bool lobby = false;
  std::optional<ui::Rect> mode_anchor;  // set by the Mode and Match panes
};

// One tab of the rail, by page code (0 Mode ... 5 Match, 6 Campaign): its
// label and its summary's wordings, longest first.
struct RailEntry {
  std::string label;
  SetupSummary summary;
};
// One tab per page code, in their order, from the context's set-up, map name,
// nation limit, humans and lobby flag.
std::vector<RailEntry> panel_tabs(std::span<const u8> codes, const PhonePaneContext& ctx);
// The list builders' name for the same list.
inline std::vector<RailEntry> panel_tab_list(std::span<const u8> codes, const PhonePaneContext& ctx) {
  return panel_tabs(codes, ctx);
}
// Draws the entries in their rectangles; the index of the one tapped this frame.
std::optional<usize> phone_rail_entries(ui::Ui& ui, f32 s, std::span<const ui::Rect> rects,
                                        std::span<const RailEntry> entries, usize selected);

// The mark of a chip whose tip is "Coming soon" (an hourglass from the symbol
// font) and its width at scale s; other tips carry the 14s padlock.
inline constexpr std::string_view PHONE_SOON_GLYPH = "\u23F3";
f32 phone_soon_glyph_width(ui::Ui& ui, f32 s);
// The natural width of a chip: its label at 15s plus 28s, and 8s plus the mark
// with a tip; at least 44s.
f32 phone_chip_width(ui::Ui& ui, std::string_view label, f32 s, bool tip, bool symbol_tip = false);

// The height of the mode hero card's text block for a card `width` wide: the
// card's rule rows laid out at that width less 20 s, their bottom and 16 s.
f32 mode_text_height(ui::Ui& ui, const PhonePaneContext& ctx, f32 width);

// A note laid out for painting later: the body font at 13 s, wrapped at the
// width, cut with "…" after `rows` lines.
ui::GalleyRef phone_note_galley(ui::Context& ctx, std::string_view text, ui::Color32 colour, f32 width, usize rows,
                                f32 s);
// One line of two runs at the rect's left, centred on it: the name bright, then
// " · " and the detail in the note colour; the body font at 13 s when scaled,
// else 12 points; wrapped at the rect's width. Its drawn rectangle.
ui::Rect phone_two_run_line(ui::Ui& ui, ui::Rect rect, std::string_view name, std::string_view detail, bool scaled,
                            f32 s);

// The start plan of the set-up's map and mode for the humans and the nations
// the map seats: only Whiteout, Capture the flag and Tour de Suisse have one,
// and a plan with neither cities nor fixed starts is none.
std::optional<sim::Starts> start_plan_for_setup(const game::MatchChoices& setup, u32 humans);
// The plan's short and long texts: "{} cities, lit in this order" and the same
// with "; no start inside 1.5 times a city's circle", or "{} fixed starts" and
// "{} fixed starts, dealt when the match begins".
std::pair<std::string, std::string> start_plan_texts(const sim::Starts& plan);

// The phone's "How this mode works": a kind button of kind 0, no detail line,
// at scale s; the pane that draws it opens or closes the mode's rules.
ui::Response how_mode_works_button(ui::Ui& ui, f32 s);

// The chip rectangles the set-up's chip rows registered this frame, in the
// order they were drawn; the shell empties the list before its panes run.
std::vector<ui::Rect> phone_chip_rects(const ui::Context& ctx);

// One tab of a phone tab row: its label and whether it carries an icon.
struct PhoneTabItem {
  std::string label;
  bool icon = false;
};
// One width per tab: the chip width of its label without a tip, and 22 s more
// for its icon.
std::vector<f32> item_widths(std::span<const PhoneTabItem> items, ui::Ui& ui, f32 s);

// The natural widths of a row's chips, one per chip: `phone_chip_width` of its
// label, with its tip's mark when it has one.
std::vector<f32> number_chip_widths(std::span<const ChipEntry<std::optional<u32>>> chips, ui::Ui& ui, f32 s);
std::vector<f32> byte_chip_widths(std::span<const ChipEntry<u8>> chips, ui::Ui& ui, f32 s);

// Draws one pane into `rect`: 0 Mode (and any kind above 6), 1 Map, 2
// Opponents, 3 Rules, 4 Advanced, 5 Match; 6 draws nothing.
void phone_setup_pane(ui::Ui& ui, PhonePaneContext& ctx, u8 pane, ui::Rect rect);

// The panel for one frame in the ui's available rectangle.
void phone_panel_shell(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool editable, bool lobby,
                       HudActions& actions);

// The set-up brought in line with its mode (with `check_map`, first its map
// made one that offers its mode among the HUD's maps; then refused sides free
// for all, a refused extra win off, the own team only with teams and below the
// count, an arrival of 5, 10, 15 or 20, no peace between humans and the AI),
// then the panel.
void normalise_setup(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool check_map, bool editable, bool lobby,
                     HudActions& actions);
// The phone set-up page over the set-up: that normaliser.
void phone_setup_page(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool check_map, bool editable, bool lobby,
                      HudActions& actions);
// The touch form of the match set-up panel.
void phone_match_settings_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool editable, bool lobby,
                                HudActions& actions);

}  // namespace wq::hud
