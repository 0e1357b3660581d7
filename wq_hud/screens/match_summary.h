#pragma once
// The end card's story of a decided match: the title row and the line under
// it, the invaders' badges, the standings' top five (and the local realm's own
// row when it ranks lower), the minute line and the chronicle of the match with
// the local realm's best moment.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/art/invader_badges.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct ChronicleEntry;

// The outsider has come into the match (its live record says so).
bool outsider_arrived(const sim::Match& match, u16 realm);
// (realm, badge) of every live outsider with an invader's badge, in list order.
std::vector<std::pair<u16, InvaderBadge>> collect_invader_badges(const sim::Match& match);
// (index, realm) of the first `n` entries of a standings order.
std::vector<std::pair<usize, u16>> take_ranked_rows(std::span<const u16> order, usize n);
// The table's rows: the top five, then the local realm's own when it ranks lower.
std::vector<std::pair<usize, u16>> summary_rows(const sim::Match& match, std::optional<u16> local_realm);
// "minute 20:34 · killed by Zug · world #7".
std::string summary_minute_line(const sim::Match& match, std::optional<u16> local_realm, u32 bombs_taken);
// The local realm's best moment of the whole chronicle: the highest score, then
// the smaller tick, then the later moment.
std::optional<ChronicleEntry> best_moment_of(std::span<const ChronicleEntry> chronicle, u16 realm);

// The standings table, the minute line and the chronicle (the land race's
// chart and the best five moments, best first) with the best moment.
void end_chronicle(ui::Ui& ui, std::optional<f32> touch_scale, const sim::Match& match, const HudInput& input, Hud& hud,
                   HudActions& actions);
// The whole summary: the title row (a sheet's, at the touch scale when there is
// one, its close button left to the panel around it), the line under it and
// the badges, then the table and the chronicle.
void match_summary_body(ui::Ui& ui, std::string_view title, std::string_view subtitle, std::optional<f32> touch_scale,
                        const sim::Match& match, const HudInput& input, Hud& hud, HudActions& actions);
// Whether the summary's close button was clicked since the last call; the end
// panel takes it.
bool take_match_summary_close(ui::Context& ctx);

}  // namespace wq::hud
