#pragma once
// The plate a held match shows (its title, its lines and, when the player may
// resume, "Resume") and the bodies of the plate's and the pause vote card's
// areas.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The plate's contents; `phone_scale` set gives the phone sizes and the touch
// form of the button. With the button shown `resume_clicked` is set every
// frame to whether it was clicked and the anchor "pauseplate.Resume" is kept;
// with it hidden the slot is left as it was. `resume_rect`, when given, takes
// the button's rectangle while it is shown.
void pause_plate(ui::Ui& ui, std::string_view title, std::optional<f32> phone_scale, const std::vector<std::string>& lines,
                 bool show_resume, bool& resume_clicked, std::optional<ui::Rect>* resume_rect = nullptr);

// The plate's area body: a centred column holding the contents.
void pause_plate_body(ui::Ui& ui, const std::function<void(ui::Ui&)>& contents);

// The vote card's area body: with `show_status` only the status line (15 ×
// the touch scale in the touch layout, else 13); else one row for each vote
// line (drawn by `line_row` with its index), then the Yes and No row (drawn by
// `buttons`), which shows even without a line.
void pause_vote_body(ui::Ui& ui, bool show_status, std::string_view status, std::optional<f32> touch_scale,
                     const std::vector<std::string>& lines,
                     const std::function<void(ui::Ui&, const std::string&, usize)>& line_row,
                     const std::function<void(ui::Ui&)>& buttons);

}  // namespace wq::hud
