#include "wq_hud/phone/realm_card_sheet.h"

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
  phone_sheet(p, "card", m.players[realm].name,
              [&](ui::Ui& body) { realm_card(body, p.hud, p.input, realm, p.actions); });
}

}  // namespace wq::hud
