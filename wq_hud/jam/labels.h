#pragma once
// What a realm's card says about jams: "JAMMED" with the time its jam has left,
// "MARTIAL LAW" with the time its immunity has left, and the "DAZED" line of a
// jammed realm.

#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// Zero, one or two headings: JAMMED first, then MARTIAL LAW, each while it runs.
void jammed_label(ui::Ui& ui, const sim::Match& match, u16 realm);
// "DAZED −60% 0:09" while the realm is jammed; none otherwise.
std::optional<std::string> dazed_line(const sim::Match& match, u16 realm);

}  // namespace wq::hud
