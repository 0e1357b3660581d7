#pragma once
// The alliance request box: the asks and renewals the player has to answer,
// near the top centre, each with its asker, a countdown for an ask, and
// "Accept" (or "Renew") and "Decline". The same list, in the same order, is
// what the window's answer key (Y, Shift+Y) acts on: its first entry.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/prompts/target_prompt.h"

namespace wq::sim {
struct Match;
struct Realm;
}  // namespace wq::sim
namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

enum class RequestKind : u16 { Alliance = 0, Renewal = 1 };

struct IncomingRequest {
  RequestKind kind = RequestKind::Alliance;
  u16 from = 0;
  // An ask: the ticks left of its answer window; a renewal: of the alliance. 0 once past.
  u32 ticks_left = 0;
  friend bool operator==(const IncomingRequest&, const IncomingRequest&) = default;
};

// Everything the realm has to answer, in answering order: the asks of seated,
// living realms by ticks left (then by asker), then the renewals of its allies
// that it has not asked for itself.
std::vector<IncomingRequest> incoming_requests(const sim::Match& match, u16 realm);

// The order that answers a request: accept (or renew) or decline.
sim::Action request_answer(const IncomingRequest& request, bool accept);

// How the asking realm's troops compare with the local realm's: the words and
// their colour, none while the local realm has under one troop.
std::optional<Comparison> troop_comparison(const sim::Realm& asker, f64 local_troops);

// What the list hands each of its rows.
struct AllianceRequestRow {
  f32 width = 0;                      // of the name and request text
  const sim::Realm* realm = nullptr;  // the asking realm
  IncomingRequest request;
  f64 local_troops = 0;
  bool show_time = false;  // the list shows the time left of a new ask
  usize index = 0;         // the row's place in the list, from 0
};
// One request, 36 points high: the asker's dot and name over the request line
// (with the troop comparison), the time left of a new ask when the list shows
// it, and "Accept" (or "Renew") and "Decline". A click appends the local
// realm's answer to `actions`; in the touch layouts the buttons inside the
// panel's clip join the HUD's touch zones.
void alliance_request_row(ui::Ui& ui, Hud& hud, const AllianceRequestRow& row, HudActions& actions);

// The waiting requests of `list`, one `alliance_request_row` each, 2 points
// apart: the first two, and the third unless `two_only` (the touch layouts);
// then a line that counts the requests not shown ("{n} more in Realms", with
// " (R)" when three are shown). The time column shows when an alliance ask is
// among the rows shown.
void alliance_request_list(ui::Ui& ui, Hud& hud, const sim::Match& match, u16 realm,
                           std::span<const IncomingRequest> list, f32 name_width, bool two_only, HudActions& actions);

// The box's caption over two or more requests: "Alliance asks · {n}" and,
// unless `hint_off`, the answer keys' hint.
void requests_caption(ui::Ui& ui, std::span<const IncomingRequest> list, bool hint_off);

// Draws the box between the limits `left` and `right`, `top` below the screen's
// top, when the realm has something to answer; its buttons append their orders.
void request_box(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, f32 top, f32 left, f32 right,
                 HudActions& actions);

}  // namespace wq::hud
