#include "wq_hud/paths/driver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/path_choice_record.h"
#include "wq_hud/paths/overlay.h"
#include "wq_hud/paths/words.h"
#include "wq_hud/research/window.h"
#include "wq_sim/game/match.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::paths {
namespace {

void push_choice_sound(HudActions& out, f32 pan, u8 kind, u8 argument = 0) {
  out.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = argument});
}

// The sounds of one event, in order.
void event_sounds(ChoiceOverlay& st, u8 code, u8 argument, f32 pan, HudActions& out) {
  switch (code) {
    case 0: push_choice_sound(out, pan, 9, 0); break;
    case 1: push_choice_sound(out, pan, 16, argument); break;
    case 2: push_choice_sound(out, pan, 0, 2); break;
    case 3: push_choice_sound(out, pan, 6); break;
    case 4:
      push_choice_sound(out, pan, 12);
      push_choice_sound(out, pan, 17, argument);
      break;
    case 5:
      push_choice_sound(out, pan, 13);
      push_choice_sound(out, pan, 18);
      break;
    case 6:
      push_choice_sound(out, pan, 7);
      push_choice_sound(out, pan, 19);
      st.confirmed_kinds.push_back(st.kind);
      break;
    case 7: push_choice_sound(out, pan, 8); break;
    case 8:
    case 9: push_choice_sound(out, pan, 10, 0); break;
    default: break;
  }
}

void reset_choice(ChoiceOverlay& st) {
  st.selected.reset();
  st.hold = ChoiceHold{};
  st.sticky_hold = false;
}

}  // namespace

ChoiceOverlay new_choice_overlay(const sim::Match& match, u16 realm, u8 kind) {
  ChoiceOverlay st;
  st.kind = kind;
  st.locked = sim::realm_pick_choice(match, realm, static_cast<sim::UnitKind>(kind)) != sim::NO_BYTE;
  st.cues.emplace_back(0, 0);
  return st;
}

void run_choice_overlay(ui::Context& ctx, std::optional<ChoiceOverlay>& overlay, const sim::Match& match, u16 realm, bool phone,
                        f32 phone_scale, HudActions& actions) {
  if (!overlay) return;
  ChoiceOverlay& st = *overlay;
  const auto building = static_cast<sim::UnitKind>(st.kind);
  // 1. a kind without picks closes at once
  const std::array<u8, 3> picks = sim::kind_picks_in_match(match, building);
  if (picks[0] == sim::NO_BYTE) {
    overlay.reset();
    return;
  }
  // 2. the clock
  const f64 now = ctx.input().time;
  if (!st.opened) {
    st.opened = true;
    st.open_time = now;
    if (st.staged) {
      st.clock_offset = st.staged->clock;
      if (st.staged->pending) st.pending = st.staged->clock + now - st.staged->pending_age;
      st.staged.reset();
    }
  }
  const f64 t = st.clock_offset ? *st.clock_offset + st.open_time : now;
  const f64 t_open = t - st.open_time;
  // 3. the layout
  const ui::Rect screen = ctx.screen_rect();
  const ChoiceLayout layout = choice_layout(screen, phone, phone_scale);
  const f32 u = layout.scale;
  // 4. a path fixed before any choice
  const u8 fixed = sim::realm_pick_choice(match, realm, building);
  if (!st.locked && !st.pending && fixed != sim::NO_BYTE) {
    st.locked = true;
    reset_choice(st);
  }
  // Esc asks to close; with a choice pending it does nothing.
  if (ctx.input().key_pressed(ui::keys::ESCAPE) && !st.pending) st.dismiss = true;
  // 5. confirmation
  bool waiting = false;
  if (st.online != 0 && st.pending) {
    const bool in_flight =
        st.selected && std::ranges::find(st.picks_in_flight, picks[*st.selected]) != st.picks_in_flight.end();
    if (in_flight && fixed == sim::NO_BYTE) {
      st.seen_in_flight = true;
      waiting = true;
    } else if (fixed != sim::NO_BYTE && st.seen_in_flight) {
      st.pending = t;
      st.seen_in_flight = false;
    } else if (fixed == sim::NO_BYTE && t - *st.pending > LOST_CHOICE_SECONDS) {
      st.pending.reset();
      st.seen_in_flight = false;
      reset_choice(st);
      st.press_latch = ctx.input().pointer.button_down(ui::PointerButton::Primary);
      st.message = std::string(LOST_CHOICE_TEXT);
    }
  }
  // 6. dismiss
  if (st.dismiss && !st.pending && !st.closing) {
    st.closing = t;
    st.cues.emplace_back(9, 0);
  }
  // 7. close after a choice
  if (st.pending && !waiting && !st.closing && t >= *st.pending + CLOSE_AFTER_CHOICE) {
    st.closing = *st.pending + CLOSE_AFTER_CHOICE;
    st.cues.emplace_back(8, 0);
  }
  // 8. the animation values
  const f32 c = st.closing ? std::clamp(static_cast<f32>((t - *st.closing) / CLOSE_SECONDS), 0.0f, 1.0f) : 0.0f;
  ui::Vec2 offset{0, 40 * u * c * c};
  if (st.pending && !phone) {
    const f64 d = t - *st.pending;
    if (d >= 0 && d < CLOSE_SECONDS)
      offset.x = static_cast<f32>(std::sin(d * 2 * std::numbers::pi / 0.04) * 2 * u * (1 - d / CLOSE_SECONDS));
  }
  std::optional<u8> committed;
  if (st.locked && fixed != sim::NO_BYTE) {
    for (usize i = 0; i < 3; ++i)
      if (picks[i] == fixed) committed = static_cast<u8>(i);
  } else if (st.pending && st.selected) {
    committed = st.selected;
  }
  ChoiceFrame f;
  f.screen = screen;
  f.opacity = 1 - c;
  f.t_open = t_open;
  f.match = &match;
  f.realm = realm;
  f.fixed_pick = fixed;
  if (phone) f.phone_scale = phone_scale;
  f.layout = layout;
  f.offset = offset;
  f.interactive = !st.pending && !st.locked && !st.closing;
  f.live_clock = !st.clock_offset;
  f.cards = path_card_data(match, realm, picks);
  f.committed = committed;
  if (st.pending) f.since_sent = t - *st.pending;
  f.waiting = waiting;
  f.now = t;
  f.picks = picks;
  f.actions = &actions;
  // 9. the layer: the top of the foreground (the GUI's tooltip order takes no input)
  const ui::Area area = ui::Area(ui::Id::make("choice_stage"))
                            .order(ui::Order::Foreground)
                            .interactable(true)
                            .fixed_pos(screen.min)
                            .constrain_to(std::nullopt);
  const ui::LayerId layer = area.layer();
  ctx.move_to_top(layer);
  ui::Ui ui(ctx, layer, layer.id, screen);
  draw_choice_overlay(ui, st, f);
  // 10. the sounds
  const f32 pan = std::clamp((layout.centre_x / std::max(screen.width(), 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);
  const std::vector<std::pair<u8, u8>> cues = std::move(st.cues);
  st.cues.clear();
  for (const auto& [code, argument] : cues) event_sounds(st, code, argument, pan, actions);
  // 11. closed
  if (c >= 1) overlay.reset();
}

void path_choice_step(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  if (input.match == nullptr || !input.local_realm || *input.local_realm >= input.match->players.size()) {
    hud.path_choice.reset();
    return;
  }
  const sim::Match& match = *input.match;
  // The overlay stands over the research sheet: a request opens the sheet with
  // it, and the sheet closed (T again, Esc on the sheet) puts both away.
  if (hud.path_chooser && (!hud.path_choice || hud.path_choice->kind != hud.path_chooser->kind)) {
    hud.path_choice = new_choice_overlay(match, *input.local_realm, hud.path_chooser->kind);
    hud.open_sheet = RESEARCH_SHEET;
  } else if (hud.path_choice && hud.open_sheet != RESEARCH_SHEET) {
    hud.path_choice.reset();
    hud.path_chooser.reset();
  }
  if (!hud.path_choice) return;
  const bool phone = hud.layout_class == 1 || hud.layout_class == 2;
  hud.path_choice->online = input.online_match ? 1 : 0;
  hud.path_choice->picks_in_flight.assign(input.picks_in_flight.begin(), input.picks_in_flight.end());
  run_choice_overlay(ctx, hud.path_choice, match, *input.local_realm, phone, phone ? hud.touch_scale.value_or(1.0f) : 0.0f, actions);
  if (!hud.path_choice) hud.path_chooser.reset();
}

void path_choice_stage(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  const u8 layout = hud.layout_class;
  if (layout != 1 && layout != 2) {
    path_choice_step(ctx, hud, input, actions);
    return;
  }
  const f32 scale = std::max(hud.touch_scale.value_or(1.0f) * (layout == 1 ? 1.2f : 1.0f), 0.01f);
  const ui::CellScope<f32> text_scale(ui::ui_text_scale(), scale);
  path_choice_step(ctx, hud, input, actions);
}

}  // namespace wq::hud::paths
