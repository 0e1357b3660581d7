#pragma once
// An online match's connection chips: one per player, two to a row, each a dot
// in the colour of the player's line to the relay (as the relay grades it), the
// name ("You" for the local player) and the round trip in ms, with the line's
// words as its hover text. While the local game waits for turns its own chip
// shows a poor line, whatever the relay says.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/client/online_session.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;

// The hover words of a line's quality.
std::string_view link_quality_words(net::LinkQuality quality);

struct NetChipWords {
  net::LinkQuality shown = net::LinkQuality::Good;
  std::string name;  // "You", the realm's name, or empty beyond the realm list
  std::string ms;    // "48 ms", or "–" away or unmeasured
  std::string tip;   // "{name}, {ms} there and back: {words}."
  friend bool operator==(const NetChipWords&, const NetChipWords&) = default;
};
NetChipWords net_chip_words(const net::LinkRow& line, const sim::Match& match, bool waiting_for_turns);

// The chips, two to a row of 236 by 17 points.
void net_line_chips(ui::Ui& ui, std::span<const net::LinkRow> lines, const sim::Match& match, bool waiting_for_turns);

// The match HUD's net panel: the chips of the session's latest line report in a
// small panel right under the top right stack, recorded as "net_lines"; its
// rectangle, which the stack takes in. Nothing offline, before the first
// report, or in the phone layout.
std::optional<ui::Rect> net_line_panel(ui::Context& ctx, const Hud& hud, const sim::Match& match);

}  // namespace wq::hud
