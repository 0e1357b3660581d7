#include "wq_hud/prompts/culture_item_prompt.h"

#include <fmt/format.h>

#include "wq_hud/prompts/aim_lines.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr u8 TROJAN_HORSE = 3;
constexpr usize HORSE_SEA_TILES = sim::TROJAN_ROUTE_STEPS;
constexpr u32 HORSE_SHARE = static_cast<u32>(sim::TROJAN_HORSE_SHARE * 100 + 0.5);
constexpr f64 DELIVERY_TILES = sim::BOMBER_REACH;
constexpr u32 DELIVERY_FIGHTERS = sim::FREEDOM_DELIVERY_PLANES;

// The card's colour a third of the way to white.
std::array<u8, 4> tint_of(const std::array<u8, 3>& c) {
  const ui::Color32 t = ui::lerp_colour(ui::Color32::from_rgb(c[0], c[1], c[2]), ui::Color32::from_rgb(255, 255, 255), 0.32f);
  return {t.r, t.g, t.b, 255};
}

}  // namespace

std::string_view culture_item_name(u8 item_kind) {
  return item_kind < sim::ITEM_KIND_COUNT ? sim::item_kind_name(static_cast<sim::ItemKind>(item_kind)) : "Item";
}

std::optional<ArmedItem> armed_culture_item(const sim::Match& match, std::optional<u16> realm, bool armed) {
  if (!realm || !armed) return std::nullopt;
  const sim::CultureCard* card = sim::culture_by_id(sim::realm_culture(match, *realm));
  if (card == nullptr) return std::nullopt;
  return ArmedItem{static_cast<u8>(card->item), card->aim, card->colour};
}

PointerLine culture_item_prompt(const CultureItemInputs& in) {
  if (!in.item) return {"Item: nothing to play  \u00b7  Esc puts it back", LINE_AMBER};
  const ArmedItem& item = *in.item;
  const std::string_view name = culture_item_name(item.item_kind);
  std::optional<std::string> message;
  if (in.aim && !in.aim->valid && in.aim->hint && *in.aim->hint != "a click chooses this silo") message = *in.aim->hint;
  const std::array<u8, 4> tint = tint_of(item.card_colour);
  if (item.item_kind == TROJAN_HORSE && in.phone_hud) {
    if (message) return {*message == "no port within reach by sea" ? std::string("No port in sea reach") : *message, LINE_RED};
    return {fmt::format("Sea \u2264{} \u00b7 {}% \u00b7 {} s", HORSE_SEA_TILES, HORSE_SHARE,
                        sim::item_seconds(sim::Culture::Greece)),
            tint};
  }
  if (message) return {fmt::format("{}: not here, {}  \u00b7  Esc puts it back", name, *message), LINE_RED};
  std::string text;
  switch (item.target_kind) {
    case 0: text = fmt::format("{}: drop it on your land, or press I again  \u00b7  Esc puts it back", name); break;
    case 1:
      text = fmt::format("{}: drop it on one of your attacks, or click its row on the war board  \u00b7  Esc puts it back",
                         name);
      break;
    case 2:
      if (in.aim && in.aim->bombs_short)
        text = fmt::format(
            "{}: drop it on the target  \u00b7  this silo is short of warheads for two bombs  \u00b7  Esc puts it back", name);
      else
        text = fmt::format("{}: drop it on the target  \u00b7  two atom bombs fly from the lit silo in {} s  \u00b7  Esc puts it back",
                           name, sim::item_seconds(sim::Culture::NorthKorea));
      break;
    case 3:
      if (item.item_kind == TROJAN_HORSE)
        text = fmt::format("{}: enemy coast within {} tiles by sea of your ports \u00b7 {}% land after {} s \u00b7 Esc puts it back",
                           name, HORSE_SEA_TILES, HORSE_SHARE, sim::item_seconds(sim::Culture::Greece));
      else
        text = fmt::format("{}: drop it on enemy land within {:.0f} tiles of an airport with {} fighters  \u00b7  bombers hit {} s "
                           "later  \u00b7  Esc puts it back",
                           name, DELIVERY_TILES, DELIVERY_FIGHTERS, sim::item_seconds(sim::Culture::Usa));
      break;
    default: text = fmt::format("{}: drop it on your land \u00b7 Esc puts it back", name); break;
  }
  return {std::move(text), tint};
}

}  // namespace wq::hud
