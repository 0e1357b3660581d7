#include "wq_hud/paths/heritage.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::paths {
namespace {

using sim::Culture;

constexpr std::string_view ARROW_SIGN = "\u2192";

std::string_view heritage_name(Culture c) {
  switch (c) {
    case Culture::Egypt: return "Pharaoh's Works";
    case Culture::Poland: return "Hussar Tradition";
    case Culture::Switzerland: return "Alpine Engineering";
    case Culture::Greece: return "Shipwrights of Salamis";
    case Culture::Usa: return "Strategic Air Command";
    case Culture::NorthKorea: return "Juche Rocketry";
    default: return {};
  }
}

std::string heritage_detail(const sim::Match& m, u16 realm, Culture c, bool researched) {
  switch (c) {
    case Culture::Egypt:
      return fmt::format("a city level {} {} {}", game::format_compact_number(275'000), ARROW_SIGN, game::format_compact_number(302'500));
    case Culture::Poland: {
      const f64 v = sim::arms_train_troops(m, realm) * (researched ? 1.0 : 1.4);
      return fmt::format("trains pay {}% more, Arms Works {}K troops a stop", ui::format_trimmed_number(20),
                         ui::format_trimmed_number(v / 1000));
    }
    case Culture::Switzerland: {
      const f64 r = sim::level_radius(m, realm, 1) + (researched ? 0.0 : 10.0);
      return fmt::format("post reach {} {} {}", ui::format_trimmed_number(r - 10), ARROW_SIGN, ui::format_trimmed_number(r));
    }
    case Culture::Greece:
      return fmt::format("warships x{} at every port; {}", ui::format_trimmed_number(0.75),
                         fmt::format("landing boats: {} troops, then sink; reload first ({})", "half", research::warship_reload_text()));
    case Culture::Usa: return fmt::format("air support x{} at every airport", ui::format_trimmed_number(1.5));
    case Culture::NorthKorea: {
      const f64 a = sim::nuke_price(m, 0, sim::NukeKind::Atom);
      const f64 b = researched ? sim::nuke_price(m, realm, sim::NukeKind::Atom) : a * 0.8;
      return fmt::format("atom bomb {} {} {}", game::format_compact_number(a), ARROW_SIGN, game::format_compact_number(b));
    }
    default: return {};
  }
}

bool realm_knows_fortification(const sim::Match& m, u16 realm) {
  return realm < m.realm_rules.size() && sim::research_code_met(m, realm, static_cast<u8>(sim::TechId::Fortification));
}

}  // namespace

std::optional<HeritageLine> heritage_choice_line(const sim::Match& m, u16 realm, u8 kind) {
  if (!m.settings.cultures || m.settings.part3_off.heritage || realm >= m.players.size()) return std::nullopt;
  const Culture c = sim::realm_culture(m, realm);
  const sim::HeritageProject* h = sim::culture_heritage(c);
  if (h == nullptr || sim::pick_building(h->path) != static_cast<sim::UnitKind>(kind)) return std::nullopt;
  const bool researched = sim::heritage_strengthens(m, realm, static_cast<sim::UnitKind>(kind));
  const std::string detail = heritage_detail(m, realm, c, researched);
  const std::string_view name = heritage_name(c);
  std::string text = !researched                ? fmt::format("Research {}: {}", name, detail)
                     : c == Culture::NorthKorea ? fmt::format("{} with {}", detail, name)
                                                : fmt::format("{}: {}", name, detail);
  return HeritageLine{std::move(text), researched, static_cast<u8>(c)};
}

std::optional<HeritageLine> hussar_camp_line(const sim::Match& m, u16 realm, u8 kind, bool fortified) {
  if (kind != static_cast<u8>(sim::UnitKind::DefensePost) || !m.settings.cultures || realm >= m.players.size() ||
      sim::realm_culture(m, realm) != Culture::Poland)
    return std::nullopt;
  const std::string low = ui::format_trimmed_number(20);
  std::string text = fortified ? fmt::format("Camp {}% \u2192 {}% \u00B7 Mark II", low, 30)
                               : fmt::format("Camp {}% \u2192 {}% with Fortification", low, 30);
  return HeritageLine{std::move(text), realm_knows_fortification(m, realm), static_cast<u8>(Culture::Poland)};
}

std::optional<CultureLine> pick_culture_line(const sim::Match& m, u16 realm, u8 kind) {
  std::optional<HeritageLine> line = heritage_choice_line(m, realm, kind);
  if (!line) line = hussar_camp_line(m, realm, kind, realm_knows_fortification(m, realm));
  if (!line) return std::nullopt;
  return CultureLine{std::move(line->text), line->flag, line->culture};
}

std::optional<CultureLine> pick_culture_line_fallback(const sim::Match& /*match*/, u16 /*realm*/, u8 /*kind*/, bool /*phone*/) {
  return std::nullopt;
}

}  // namespace wq::hud::paths
