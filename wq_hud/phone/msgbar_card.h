#pragma once
// The message bar in the phone layout: its upkeep (one line at a time, never
// held under the pointer, the idle-labs note), the short texts of its lines as
// coloured runs, where a line looks, and the card that shows the front line in
// the strip under the top bar.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/msgbar/texts.h"
#include "wq_hud/msgbar_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
struct FontId;
struct Galley;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;
struct PhonePieces;

// Ages the bar's lines by this frame's time, drops the finished ones, moves the
// waiting ones up and keeps the idle-labs note. Once per phone frame.
void phone_msgbar_upkeep(Hud& hud, const HudInput& input);
// The phone's short text of a line, one or two runs; `tick` counts the laser down.
std::vector<ColouredRun> war_news_runs(const MsgBody& body, u32 tick);
// "+{} gold" in gold then " · {name}" when the gold reaches 1, else "{word} {name}".
std::vector<ColouredRun> gold_or_word_runs(f64 gold, std::string_view name, std::string_view word);
// The place the line's "Go" looks at: its own, or where its realm meets the local realm.
std::optional<BarPoint> line_look_target(const MsgBarEntry& line, const HudInput& input);

// A card's small button: tapped on a click or a release of the primary button over it.
struct CardTap {
  bool tapped = false;
  bool pressed = false;
};
CardTap card_button(ui::Ui& ui, ui::Rect rect, std::string_view id, std::string_view label, f32 text_alpha,
                    f32 fill_alpha, f32 s);

// The message bar card in the strip between its left edge and `area_right`;
// whether it was drawn.
bool phone_msgbar_card(PhonePieces& p, f32 area_right);

}  // namespace wq::hud
