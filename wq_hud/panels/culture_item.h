#pragma once
// The local realm's culture item as the HUD sees it: its state (ready, running,
// out of charges, waiting for the land), arming it from the hand or the I key,
// and what a click on the map names while it is armed (a target, a silo to fire
// from, or a refusal). The simulation checks the same order again at its tick;
// the HUD runs the checks first to grey out, explain and pre-choose, and never
// changes the match.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/item_aim.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct CultureCard;
}

namespace wq::hud {

struct Hud;


enum class ItemPhase : u8 { Ready, Running, NoCharge, WaitForLand };

struct ItemRecharge {
  u32 seconds = 0;  // until the next charge comes, rounded up
  f32 progress = 0;  // 0 to 1
  friend bool operator==(const ItemRecharge&, const ItemRecharge&) = default;
};

struct CulturePowerState {
  ItemPhase phase = ItemPhase::Ready;
  u32 seconds_left = 0;  // only while running: whole seconds, rounded up
  const sim::CultureCard* card = nullptr;
  std::optional<ItemRecharge> recharge;  // while a charge is coming back
  f32 running_left = 0;  // while running: the share of its time still to go
  u8 charges = 0;
  u8 max_charges = 0;
};

// What a click names while the item is armed.
struct ItemClick {
  struct Target {
    sim::ItemTarget target;
    friend bool operator==(const Target&, const Target&) = default;
  };
  struct ChooseSilo {
    u32 silo = 0;  // the silo's unit slot
    friend bool operator==(const ChooseSilo&, const ChooseSilo&) = default;
  };
  struct Refused {
    std::string text;
    friend bool operator==(const Refused&, const Refused&) = default;
  };
  std::variant<Target, ChooseSilo, Refused> value;
  friend bool operator==(const ItemClick&, const ItemClick&) = default;
};

// The realm's culture item; none when cultures are off, the realm is not in the
// match's list or it has no culture.
std::optional<CulturePowerState> culture_power_state(const sim::Match& match, u16 realm);

// The card's click or the I key: arms the item, disarms it (a second press plays
// an untargeted ready item at once: the order is returned), or puts why not into
// the HUD's refusal caption at `now`.
std::optional<HudAction> arm_culture_item(Hud& hud, const sim::Match& match, u16 realm, f32 now);

// A click on `tile` while the item is armed; `attack` is the id of the attack
// under the pointer. With `no_silo_pick` a click near a silo is not taken as
// choosing it.
ItemClick item_target_at(const sim::Match& match, u16 realm, std::optional<u32> chosen_silo, u32 tile,
                         std::optional<u32> attack, bool no_silo_pick);

// Of the silos (unit slots), the one nearest the tile within 2.5 tiles, the
// earlier of equals; none.
std::optional<u32> silo_under_pointer(const sim::Match& match, const std::vector<u32>& silos, u32 tile);
// The built silo of the realm nearest the tile that stocks 2 bombs (any stock in
// Doomsday), the earlier of equals; none.
std::optional<u32> parade_silo_for(const sim::Match& match, u16 realm, u32 tile);
// The realm's missile silos in unit order (unit slots).
std::vector<u32> realm_silos(const sim::Match& match, u16 realm);

// The marks of a click at the tile, with the same arguments as `item_target_at`.
ItemAimMarks item_aim_marks(const sim::Match& match, u16 realm, std::optional<u32> chosen_silo, u32 tile,
                            std::optional<u32> attack, bool no_silo_pick);

// The item played at a target (the window's click, a capture's staging): the
// order to send (the item is then disarmed), or none while it stays armed (a
// silo chosen as the first of two steps, or the refusal put into the caption at
// `now`, replacing the last). A realm without culture power is disarmed and
// told nothing.
std::optional<HudAction> use_culture_item(Hud& hud, const sim::Match& match, u16 realm, u32 tile,
                                          std::optional<u32> attack, bool no_silo_pick, f32 now);

// Puts the item back (Esc, another tool).
void disarm_culture_item(Hud& hud);

}  // namespace wq::hud
