#include "wq_hud/screens/culture_host.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "wq_game/setup/match_setup.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

namespace {

// The interface sound kinds of the screen's cues, in the result's order.
constexpr u8 CARD_HOVER_SOUND = 0;
constexpr std::array<u8, 3> PHONE_CUE_SOUNDS{6, 14, 15};

void push_card_sound(HudActions& out, u8 kind, f32 pan) {
  out.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = 0});
}

}  // namespace

u64 culture_clock_seed() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 1;
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

u8 culture_clock_draw(u64 seed) {
  CultureDraw draw{seed};
  return static_cast<u8>(draw.next() % 6 + 1);
}

f32 culture_card_pan(usize index, usize cards) {
  const f32 m = static_cast<f32>(std::max<usize>(cards, 2));
  return (static_cast<f32>(index) / (m - 1) - 0.5F) * 0.8F;
}

void culture_screen_host(ui::Context& ctx, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                         u64 seed) {
  if (!hud.culture_screen) return;
  // The phone pager is not built: every layout class draws the desktop screen.
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("culture_screen")};
  ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
  culture_screen_host_in(ui, hud, std::move(extra_line), actions, seed);
}

void culture_screen_host_in(ui::Ui& ui, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                            u64 seed) {
  if (!hud.culture_screen) return;
  CultureScreenState state = std::move(*hud.culture_screen);
  hud.culture_screen.reset();
  const CultureScreenResult r =
      culture_choice_screen(ui, state, extra_line ? std::optional<std::string_view>(*extra_line) : std::nullopt);
  const usize n = state.deal.size();
  if (r.hover_card && *r.hover_card < n) push_card_sound(actions, CARD_HOVER_SOUND, culture_card_pan(*r.hover_card, n));
  for (usize k = 0; k < r.phone_cues.size(); ++k)
    if (r.phone_cues[k]) push_card_sound(actions, PHONE_CUE_SOUNDS[k], culture_card_pan(*r.phone_cues[k], n));
  if (r.taken != NO_CARD) {
    hud.match_choices.culture = r.taken;
    actions.push_back(hud_action::SaveCulturePick{});
    if (state.timed) hud.culture_choice = r.taken == RANDOM_CARD ? culture_clock_draw(seed) : r.taken;
  }
  if (r.confirmed != NO_CARD) {
    hud.match_choices.culture = r.confirmed;
    actions.push_back(hud_action::StartMatch{game::match_setup_of(hud.match_choices, hud.graphics)});
    return;  // the screen closes
  }
  if (!r.leave) {
    hud.culture_screen = std::move(state);
    return;
  }
  if (!state.timed) return;  // closes with no culture
  if (state.chosen) {
    hud.culture_screen = std::move(state);
    return;
  }
  hud.culture_choice = culture_for_seat(state, seed);
}

bool culture_screen_driver(ui::Context& ctx, Hud& hud, HudActions& actions) {
  if (!hud.culture_screen) return false;
  culture_screen_host(ctx, hud, std::nullopt, actions, culture_clock_seed());
  return true;
}

}  // namespace wq::hud
