#include "wq_ui/widgets/hold_repeat.h"

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {
constexpr f64 REPAINT_WHILE_HELD = 0.04;
}

bool held_repeat(Ui& ui, const Response& response, bool enabled) {
  Context& ctx = ui.ctx();
  const Id key = hold_key(response.id());
  const f64 now = ctx.input().time;
  const PointerState& pointer = ctx.input().pointer;
  if (const std::optional<HoldRecord> record = get_hold_record(ctx, key)) {
    if (!enabled) {
      remove_hold_record(ctx, key);
      return false;
    }
    const bool inside = pointer.hover_pos && response.interact_rect().contains(*pointer.hover_pos);
    const bool held = (pointer.button_down(PointerButton::Primary) && inside) || response.is_pointer_button_down_on();
    if (!held) {
      // The press fired when it landed: its release is no second step.
      remove_hold_record(ctx, key);
      return response.keyboard_clicked();
    }
    ctx.request_repaint_after(REPAINT_WHILE_HELD);
    if (now - record->began >= HOLD_DELAY && now - record->last_repeat >= HOLD_EVERY) {
      store_hold_record(ctx, key, HoldRecord{record->began, now});
      return true;
    }
    return response.keyboard_clicked();
  }
  if (!enabled) return false;
  if (response.is_pointer_button_down_on()) {
    store_hold_record(ctx, key, HoldRecord{now, now});
    ctx.request_repaint_after(REPAINT_WHILE_HELD);
    return true;
  }
  return response.clicked();
}

}  // namespace wq::ui
