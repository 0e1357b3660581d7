#include "wq_hud/screens/culture_host.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "wq_game/setup/match_setup.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

namespace {

// The interface sounds of the card events: the desktop's first hover, the
// pager's coming to rest, front change and tap.
constexpr u8 CARD_HOVER_SOUND = 0;
constexpr u8 CARD_SETTLED_SOUND = 6;
constexpr u8 CARD_FRONT_SOUND = 14;
constexpr u8 CARD_TAPPED_SOUND = 15;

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
  u64 draw = seed;
  return static_cast<u8>(culture_draw(draw) % 6 + 1);
}

f32 culture_card_pan(usize index, usize cards) {
  const f32 m = static_cast<f32>(std::max<usize>(cards, 2));
  return (static_cast<f32>(index) / (m - 1) - 0.5F) * 0.8F;
}

f32 culture_pager_scale(const Hud& hud) {
  return hud.touch_scale.value_or(1.0F) * (hud.layout_class == 1 ? 1.2F : 1.0F);
}

void culture_screen_host(ui::Context& ctx, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                         u64 seed) {
  if (!hud.culture_screen) return;
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("culture_screen")};
  ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
  culture_screen_host_in(ui, hud, std::move(extra_line), actions, seed);
}

void culture_screen_host_in(ui::Ui& ui, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                            u64 seed) {
  if (!hud.culture_screen) return;
  CultureChoiceState state = std::move(*hud.culture_screen);
  hud.culture_screen.reset();
  const std::optional<std::string_view> extra = extra_line ? std::optional<std::string_view>(*extra_line) : std::nullopt;
  // The touch layouts swipe through the cards; the desktop fans them out.
  const bool pager = hud.layout_class == 1 || hud.layout_class == 2;
  const CulturePagerOutcome r =
      pager ? phone_culture_pager(ui, state, extra, culture_pager_scale(hud)) : culture_choice_screen(ui, state, extra);
  const usize n = state.deal.size();
  const std::pair<std::optional<usize>, u8> events[] = {{r.hover_card, CARD_HOVER_SOUND},
                                                        {r.settled, CARD_SETTLED_SOUND},
                                                        {r.front_changed, CARD_FRONT_SOUND},
                                                        {r.tapped, CARD_TAPPED_SOUND}};
  // Only the hover names a card that must be on the screen; the pager's own
  // events always concern one of its cards.
  for (const auto& [card, sound] : events)
    if (card && (sound != CARD_HOVER_SOUND || *card < n)) push_card_sound(actions, sound, culture_card_pan(*card, n));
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
