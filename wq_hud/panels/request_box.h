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

// The box's caption over two or more requests: "Alliance asks · {n}" and,
// unless `hint_off`, the answer keys' hint.
void requests_caption(ui::Ui& ui, std::span<const IncomingRequest> list, bool hint_off);

// Draws the box between the limits `left` and `right`, `top` below the screen's
// top, when the realm has something to answer; its buttons append their orders.
void request_box(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, f32 top, f32 left, f32 right,
                 HudActions& actions);

}  // namespace wq::hud
