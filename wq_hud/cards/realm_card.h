#pragma once
// The card of one realm: who it is and where it stands to the viewer, its
// figures and culture, and, for a viewer still in the match looking at another
// realm, its mood, its threat and posture and the diplomacy panel. The card
// reads the match and the `Hud`; it writes only the frame's actions (and the
// diplomacy panel's few `Hud` fields).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct Realm;
}
namespace wq::ui {
class Context;
class Ui;
enum class IconKind : u8;
}

namespace wq::hud {

struct Hud;

inline constexpr std::string_view MOOD_HOVER =
    "How they feel about you, -100 to 100: an alliance, a gift and time raise it, an attack and a broken alliance "
    "lower it.";
inline constexpr std::string_view NO_LURES = "No lures toward war with you.";
inline constexpr std::string_view NO_OTHER_FACTORS = "No other factors.";

// A heading or line of the card: its text, colour and hover text.
struct CardRow {
  std::string text;
  ui::Color32 colour;
  std::string hover = {};
  friend bool operator==(const CardRow&, const CardRow&) = default;
};

// A local realm, seated and alive, looking at another realm.
bool living_viewer(const sim::Match& match, std::optional<u16> viewer, u16 realm);
// The card's rows, each one horizontal row, in the card's order.
// The colour swatch, the name and the close button.
void realm_card_header(ui::Ui& ui, const sim::Realm& realm, HudActions& actions);
// The close cross of a realm panel: a click stops the map highlighting a realm.
void panel_close_closure(ui::Ui& ui, HudActions& actions);
// Whether the status row is drawn: always without a living viewer, else only for
// a realm in a team, shielded, jammed or under martial law.
bool realm_card_status_shown(const sim::Match& match, u16 realm, bool living);
// The status row's items before the jam headings: the kind word, the team,
// TRAITOR and the ASAT shield's clock.
std::vector<CardRow> realm_card_status_items(const sim::Match& match, std::string_view kind, u16 realm, bool living);
// The items, then the realm's jam headings; nothing when the row is left out.
void realm_card_status_row(ui::Ui& ui, bool living, std::string_view kind, const sim::Match& match, u16 realm);
// An icon of the icon painter and a text beside it, both in one colour.
void icon_figure(ui::Ui& ui, ui::IconKind icon, ui::Color32 colour, std::string_view text);
// Land share, troops and gold.
void realm_card_stats_row(ui::Ui& ui, const sim::Match& match, u16 realm);
// Where the realm stands to a living viewer, its strength against theirs and
// its allies; nothing without a living viewer.
void realm_comparison_rows(ui::Ui& ui, const sim::Match& match, bool living, std::optional<u16> viewer, u16 realm,
                           std::string_view kind);
// "HOSTILE -40", "WARY +0", "FRIENDLY +21", and the heading that shows it.
CardRow mood_heading_texts(f64 opinion);
void realm_card_mood_row(ui::Ui& ui, f64 opinion);
// The lures toward war of a packed lure code (bit 0 its ring on your land, bit
// 1 your Wanderburg near it weak, bit 2 its gun reaches yours), each part led by " · ".
std::string war_lure_text(u32 lures);
// A bot's plan in its start grace, else its threat: the heading and the line beside it.
std::pair<CardRow, CardRow> bot_grace_texts(u32 grace_ticks);
void bot_grace_row(ui::Ui& ui, u32 grace_ticks);
std::pair<CardRow, CardRow> bot_threat_texts(const BotPlan& plan);
void bot_threat_row(ui::Ui& ui, const BotPlan& plan);
// The posture heading (with its hover of factors) and the army line.
std::pair<CardRow, CardRow> war_risk_texts(const WarRisk& risk);
void war_risk_row(ui::Ui& ui, const WarRisk& risk);
// "Allied with {}"; none without allies.
std::optional<std::string> allied_with_line(const sim::Match& match, std::optional<u16> viewer, u16 realm);

// The named nations' readings of the local realm, as the bots' assessment of
// it gives them, read again once a second of match time.
inline constexpr u32 READINGS_TICKS = 10;
void refresh_realm_readings(Hud& hud, const sim::Match& match, u16 local);

// The card's body; `realm` must name a realm of the match.
void realm_card(ui::Ui& ui, Hud& hud, const HudInput& in, u16 realm, HudActions& actions);
// The body of the panel window "card": the realm card.
inline void realm_card_body(ui::Ui& ui, Hud& hud, const HudInput& in, u16 realm, HudActions& actions) {
  realm_card(ui, hud, in, realm, actions);
}

}  // namespace wq::hud
