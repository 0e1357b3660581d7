#pragma once
// The update banner: when the update check found a newer build, "Velmora
// {version} is out", a status line, one primary answer ("Update now",
// "Download" or "Cancel") and "Later". Its size for the menu's placements, its
// drawing, and what each answer does: hand over to the launcher (the desktop),
// download and install the package (a phone), open the download link, hide the
// banner for the run, or stop a running download. The banner never touches
// files or the network itself; it reads the HUD's update section and a copy of
// the check's status taken each frame.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "wq_platform/update/check.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::hud {

struct Hud;
struct UpdateSection;

// The banner's answers, one byte; None: no button pressed, or no primary button.
enum class BannerChoice : u8 { UpdateNow = 0, Download = 1, Later = 2, Cancel = 3, CopyLink = 4, None = 255 };
// "Update now", "Download", "Later", "Cancel", "Copy link".
std::string_view banner_choice_label(BannerChoice choice);

// The release of a `Newer` status while the update check is on; none otherwise.
std::optional<platform::Release> update_banner_state(const UpdateSection& section);

// The primary answer: on the desktop "Download" without a launcher or after a
// failed hand-over, else "Update now"; with a phone's own update "Download"
// when the release is no package release, "Cancel" while downloading, none
// while the file is checked, else "Update now". Once Download was pressed,
// "Copy link" stands where "Download" stood until the browser is known to have
// opened the link.
BannerChoice update_pending(const UpdateSection& section);
// Download was pressed and no browser is known to have opened the link: the
// opener still runs, failed, or could not start.
bool link_to_copy(const UpdateSection& section);

// The line that tells the player the browser's open is not confirmed, with the
// link to copy on a line of its own: "Opening your browser. If it does not
// open, the download:" while the opener runs, "No browser could be opened. The
// download:" once it failed, "The link is on the clipboard:" once copied; none
// without a Download or once the browser opened it.
std::optional<std::string> unopened_link_line(const UpdateSection& section);
// "Copy link" pressed in a drawing: the link goes on the clipboard.
void copy_update_link(ui::Context& ctx, const UpdateSection& section);

// The phone's own update's status line: "Downloading · {} of {} MB",
// "Checking the file", "Android now asks whether to install it.", the
// permission hint or the failure's text; none without a phone or when idle.
std::optional<std::string> android_install_hint(const UpdateSection& section);
// The megabytes of a download's done amount (cut, a tenth below 10 MB) and of
// its total (rounded the same way).
std::string megabytes_done(u64 bytes);
std::string megabytes_total(u64 bytes);

// The look of a banner button of kind 0 to 4: 0 and 2 their own, 3 and 4 the
// primary one, each of them muted in a disabled area; 1 always gold.
ui::ButtonKind banner_button_look(u8 kind, bool enabled);
// One banner button filling `rect` exactly; whether it was used this frame.
bool banner_button(ui::Ui& ui, ui::Rect rect, std::string_view label, u8 kind, f32 scale);

// The widths the three labels' buttons take, at least 24 and 160 × scale each.
std::array<f32, 3> button_size_hint(std::string_view a, std::string_view b, std::string_view c, ui::Context& ctx,
                                    f32 scale);

// The banner's status line: the phone's line, else the line of a Download
// that opened no browser, else "Could not start the update." after a failed
// hand-over, else "You have {version}.".
std::string update_status_line(const UpdateSection& section);

// The banner's width and height at the scale s on a screen W wide: as wide as
// its texts and buttons need, at least min(W / 2, 400 s), at most 0.62 W; the
// status line wraps beside the buttons.
ui::Vec2 measure_update_banner(ui::Ui& ui, f32 s, ui::Rect screen, const platform::Release& release,
                               const UpdateSection& section);
// The banner's width for the desktop menu's column at the menu's unit: the
// column's content width or what the banner needs, the larger (a link that
// opened no browser keeps a line of its own).
f32 update_banner_width(ui::Ui& ui, f32 menu_scale, f32 content_width, const platform::Release& release,
                        const UpdateSection& section);

// Draws the banner in `rect` at the scale s; the answer pressed this frame
// (BannerChoice::None for none). The primary returns at once ("Later" is then not drawn).
BannerChoice show_update_banner(ui::Ui& ui, ui::Rect rect, const platform::Release& release, const UpdateSection& section, f32 s);

// Acts on an answer of this frame: the hand-over (the game then closes), the
// phone's download or cancel, the browser, or "Later".
void handle_update_banner_choice(Hud& hud, const platform::Release& release, BannerChoice choice);

// The banner's rectangle on the phone home page at the layout's unit f: from
// the top-left of `room` (the space under the title, down to the cards), as
// wide as it needs within it; none when it does not fit.
std::optional<ui::Rect> phone_update_banner(ui::Ui& ui, ui::Rect room, f32 f, const platform::Release& release,
                                            const UpdateSection& section);

// The compact notice of the phone's online pages: "Velmora {} is out. Get the
// newest version.", the phone's status line and one answer button; shown for a
// lobby's `wanted` version only when that is newer than this build and the
// release is at least as new.
void update_notice(ui::Ui& ui, Hud& hud, f32 s, std::optional<std::string_view> wanted);

}  // namespace wq::hud
