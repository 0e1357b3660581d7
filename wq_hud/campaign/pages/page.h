#pragma once
// The campaign's front page (the front end's page 4): the heading, the header
// panel, "Chapters" with one card per chapter, the options block, and the
// footer with "Back" and the next-chapter card; the phone panel; the chapter
// row and its emblem. The page reads the HUD and returns `HudAction`s; what it
// changes is the page's own cache and the options in `campaign.json`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_hud/campaign_page_record.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {
struct Hud;
}

namespace wq::hud::campaign {

// ---- the chapter row

enum class RowLook : u8 { Locked = 0, Open = 1, Done = 2 };
RowLook row_look(const ChapterState& state);

struct EmblemColours {
  ui::Color32 accent, outline, gold, stem, leaf_light, leaf_dark, crown, band, visor, plume;
};
// The accent square's colour for a chapter number (1..7, 0 as 1, above 7 as 7),
// dimmed toward 44 for a locked card.
ui::Color32 chapter_accent(u8 number, bool locked);
EmblemColours emblem_colours(u8 number, bool locked);
// The hat's growth: 1 + 0.07 (k - 1), k the number capped at 7.
f32 hat_growth(u8 number);
// Gold stripes on the crown: min(k - 2, 4) from chapter 3.
u32 hat_stripes(u8 number);
// The visor under the hat: the 13 points (cx + 1.02 rx cos t, cy + 0.13 ry sin t)
// for t = 0, 15, ... 180 degrees, the lower half of a flat ellipse.
std::vector<ui::Pos2> arc_points(ui::Pos2 centre, f32 rx, f32 ry);
// The crown's top rim colour: lightened toward white by 25 % (locked 10 %).
ui::Color32 lighten(ui::Color32 c, f32 share);

// An entry of a row of choices: its kind and its label.
struct PageTab {
  u8 kind = 0;
  std::string text;
};
struct PageTabEntry {
  std::string text;
  bool selected = false;
  friend bool operator==(const PageTabEntry&, const PageTabEntry&) = default;
};
// Each entry's label, in order, and whether its kind is the selected one.
std::vector<PageTabEntry> page_tab_entries(std::span<const PageTab> entries, u8 selected);

struct RowColumns {
  f32 text_left = 0, text_width = 0, chip_left = 0;
};
// The text column and the chip column of a card at `card` for the scale.
RowColumns row_columns(ui::Rect card, f32 s);

// Paints the emblem of a chapter into the square at `square`.
void paint_chapter_emblem(ui::Painter& painter, ui::Rect square, u8 number, RowLook look);

// One chapter card, w wide and 76 x s high; whether an open or done card was
// clicked (a locked card takes no click and no focus).
bool campaign_page_row(ui::Ui& ui, const Chapter& chapter, const ChapterState& state, f32 s, f32 w);

// ---- the page

// The header texts, run in a framed panel.
void campaign_page_header(ui::Ui& ui, f32 s);
// The options block, run in a framed panel.
void campaign_options(ui::Ui& ui, f32 s, bool skip_tutorials, game::StorySpeed speed, CampaignPageState& state,
                      bool touch, f64 now);
// The music status line of the options block.
std::string music_status_line(const MusicSlotView& music);
// The page body: header, chapters, options.
void campaign_page_body(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions);
// The page's content inside the phone page frame's body: the page body.
void campaign_page_content(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions);
// The "Continue" button with its optional second line, at least 150 x scale
// wide; greyed and never clicked when not enabled. True when pressed.
bool campaign_continue_button(ui::Ui& ui, bool enabled, std::optional<std::string_view> detail, u8 kind, f32 s);
// The page's "Continue" entry: the next chapter's line; a click on an open chapter starts it.
void next_chapter_card(ui::Ui& ui, const MissionMap& missions, f32 s, HudActions& actions);
// The page frame's column width: min(clamp(0.72 w, 560, 1100), w - 24).
f32 campaign_column_width(f32 available);
// The footer: Back (the Singleplayer page) and the next-chapter card; in the
// touch layouts the phone page's bottom bar.
void campaign_page_footer(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions);
// The desktop page over the UI: the heading, the scrolling body and the footer
// (the touch layouts show the page in the phone page frame instead).
void campaign_page(ui::Ui& ui, Hud& hud, HudActions& actions);

// The campaign card's left column: the title, the tagline and the content note.
void campaign_card_header(ui::Ui& ui, f32 s);
// The card's right column: "Open" (at least 96 x s wide), then the next-chapter
// entry, `spacing` apart; `open` is set by a click on "Open".
void campaign_open_button(ui::Ui& ui, f32 spacing, f32 s, bool& open, const MissionMap& missions, HudActions& actions);
// The card's row of the next-chapter entry and then "Open" (at least 96 x s
// wide), 10 x s apart; `open` is set by a click on "Open".
void campaign_open_row(ui::Ui& row, const MissionMap& missions, f32 s, HudActions& actions, bool& open);
// The whole campaign card in the width available: the header column, at least
// 160 x s wide and leaving room for the right column's "Continue" (at least 160
// x s) and "Open" (at least 96 x s) with their gaps; then the right column.
void campaign_card_row(ui::Ui& ui, f32 s, const MissionMap& missions, bool& open, HudActions& actions);
// The phone panel's content: from 560 x s wide one row of the next-chapter
// card and "Open"; narrower, the card's header over its right column.
void phone_campaign_body(ui::Ui& ui, f32 s, const MissionMap& missions, bool& open, HudActions& actions);
// The phone layout's panel: the body in a frame; "Open" opens the campaign page.
void phone_campaign_panel(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions);
bool phone_panel_is_wide(f32 width, f32 s);

}  // namespace wq::hud::campaign
