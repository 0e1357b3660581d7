#pragma once
// The realm card in the phone layout: the sheet "card" over the screen's right
// side with the realm's name in its title row, the card scrolling under it.

#include "wq_base/types.h"

namespace wq::hud {

struct PhonePieces;

void realm_card_sheet(PhonePieces& p, u16 realm);

}  // namespace wq::hud
