#pragma once
// The release notes on the front end: the "ⓘ Updates" button with its unread
// dot, the Updates sheet (a scrim, the framed sheet with the notes of this
// build and the builds before it, confetti once after an update), the per-frame
// upkeep that takes the fetched notes in and opens the sheet by itself once
// per build, and the read marker.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/news_record.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;

// Starts the release-notes fetch when the state has an address and none runs.
void start_release_notes_fetch(ReleaseNotesState& state);

// Marks as read the first entry not newer than this build; when the notes may
// present themselves and this build has an entry not yet presented, marks it
// presented and starts the celebration.
void note_newest_release(ReleaseNotesState& state);

// Whether the Updates button carries its dot: the first entry not newer than
// this build is not the one marked read.
bool updates_dot(const ReleaseNotesState& state);

// First in every menu frame: takes a finished fetch in (logging a failure as
// "release notes unavailable: {}"), opens the sheet by itself once per build on
// the quiet title page, keeps the read marker current while it is open, and
// keeps the menu inert under it.
void release_notes_upkeep(ui::Context& ctx, Hud& hud);

// The button in a rectangle (its touch form scaled by s when `scaled`); a click
// opens the sheet, marks the notes read and fetches them when none run.
void updates_info_button(ui::Ui& ui, Hud& hud, ui::Rect rect, bool scaled, f32 s);

// The body of the floating area "updates_button": exactly `size`, the button
// unscaled in it.
ui::Response updates_button_area(ui::Ui& area, ui::Vec2 size, Hud& hud);

// Places the floating area on the desktop front end: beside the version label
// when the layout leaves room right of its column, else at (24, 16).
void show_updates_button(ui::Context& ctx, Hud& hud);

// The Updates sheet while it is open: the scrim, the framed sheet with its
// title, close control and notes, the confetti; Escape, the scrim or the close
// control close it.
void show_updates_sheet(ui::Context& ctx, Hud& hud);

// The sheet's pieces: the scrim body (a click sets `close`), the notes body
// (the current release, the status row, the changes, the older releases), the
// status row with its "Retry", and an older release's body.
ui::Response updates_scrim_body(ui::Ui& area, ui::Rect screen, bool& close);
void update_notes_body(ui::Ui& ui, ReleaseNotesState& state, bool touch, f32 s);
// The framed sheet in the area `frame` (exactly `sheet`): its fill, border and,
// on a touch screen, the sheen strip; the title row "Updates" with its Close
// control (a click sets `close`), the rule on the desktop and the notes' scroll
// area. `s` scales the touch layout, `k` is the sheet's factor.
ui::Response updates_sheet_frame(ui::Ui& frame, ui::Rect sheet, bool& close, bool touch, f32 s, f32 k,
                                 NewsState& state, f32 height_limit);
void update_notes_status_row(ui::Ui& ui, std::string_view status, bool touch, f32 s, ReleaseNotesState& state);
void older_release_body(ui::Ui& ui, const platform::Entry& entry, bool touch, f32 s);
// The notes' scroll area "update_notes_scroll", at most `height_limit` high.
void notes_scroll(ui::Ui& ui, ReleaseNotesState& state, bool touch, f32 s, f32 height_limit);

// One confetti piece of a frame: its centre, turn, half-length and colour
// (alpha included, premultiplied).
struct ConfettiPiece {
  ui::Pos2 centre;
  f32 angle = 0;
  f32 half_length = 0;
  ui::Color32 colour;
};
// The burst at age t (seconds) around the sheet's rectangle: 80 pieces, 48 in
// the touch layouts; pieces not launched yet or over the sheet are left out.
std::vector<ConfettiPiece> confetti_pieces(ui::Rect sheet, f64 t, bool touch);
inline constexpr f64 CONFETTI_SECONDS = 2.4;

// The built-in sample of the release notes (five releases, the newest 1.0.14)
// in place of the state's notes, the sheet open: the capture run's notes.
void show_builtin_release_notes(ReleaseNotesState& state, bool celebrate);

}  // namespace wq::hud
