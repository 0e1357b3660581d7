#include "wq_hud/phone/realm_card_sheet.h"

#include <limits>

#include "wq_hud/cards/realm_card.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/pieces.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

void realm_card_sheet(PhonePieces& p, u16 realm) {
  const sim::Match& m = *p.input.match;
  if (realm >= m.players.size()) return;
  if (living_viewer(m, p.input.local_realm, realm)) refresh_realm_readings(p.hud, m, *p.input.local_realm);
  // The realm card's window has no title row: the card's header holds its close control.
  phone_sheet(p, "card", std::nullopt, [&](ui::Ui& body) { realm_card(body, p.hud, p.input, realm, p.actions); },
              std::numeric_limits<f32>::quiet_NaN(), true);
}

}  // namespace wq::hud
