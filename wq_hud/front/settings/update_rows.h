#pragma once
// The settings panel's update section: the "Update address" field (always),
// and while an address is set the "Check for updates" switch with "Check now",
// the last check's status line and, when a newer version can be had, one answer
// of the update banner (in the menu; "Update after the match." during one). The
// "Poll address" field of the community vote follows it.

#include <string>

#include "wq_hud/front/settings/rows.h"
#include "wq_platform/update/check.h"

namespace wq::hud {

struct Hud;
struct UpdateSection;
enum class BannerChoice : u8;

// The touch "Check now" drawn into `ui`: a kind button of `kind`, at least 120
// × `scale` wide; `ui` is disabled first unless `enabled`.
ui::Response check_now_button(ui::Ui& ui, bool enabled, u8 kind, f32 scale);
// The same button in a child area of its own, so that disabling it leaves the
// rest of the row enabled.
ui::Response check_now_area(ui::Ui& ui, bool enabled, u8 kind, f32 scale);
// The switch and "Check now" (which starts a check unless one runs).
SwitchRowResult update_check_row(ui::Ui& ui, Hud& hud, const RowLayout& layout);

// The banner's answer under the row above, lined up with its control column
// `column_x` and never left of `row_left`; a click acts on it.
void update_choice_button(ui::Ui& ui, f32 column_x, f32 row_left, const RowLayout& layout, BannerChoice answer, Hud& hud,
                          const platform::Release& release);

// The status line of the last check: "Not checked yet.", "Checking...", "You
// have the newest version (checked {}).", the phone's line or "Velmora {} is
// out.", "Could not check.".
std::string update_check_status(const UpdateSection& section);

// Takes a typed update address in (the checker follows it unless the command
// line or WQ_UPDATE_URL gave the address): a check starts at once when the
// update check is on.
void apply_update_address(Hud& hud);

}  // namespace wq::hud
