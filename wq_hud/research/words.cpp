#include "wq_hud/research/words.h"

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

usize decimals_of(const std::string& text) {
  const usize point = text.find('.');
  return point == std::string::npos ? 0 : text.size() - point - 1;
}

// An entry the caller replaces must be there: a shorter list is a fault of the texts.
void replace_entry(std::vector<std::string>& list, usize index, std::string text) {
  WQ_ASSERT(index < list.size(), "a text list shorter than the entry it replaces");
  list[index] = std::move(text);
}

std::string price_of(const sim::Match& match, u16 realm, sim::NukeKind kind) {
  return game::format_compact_number(sim::nuke_price(match, realm, kind));
}

}  // namespace

std::pair<std::string, std::string> multiplier_pair_texts(f64 a, f64 b) {
  const std::string ta = ui::format_trimmed_number(a);
  const std::string tb = ui::format_trimmed_number(b);
  const usize da = decimals_of(ta);
  const usize db = decimals_of(tb);
  if (da > 0 && db > 0) {
    const usize d = std::max(da, db);
    return {fmt::format("x{:.{}f}", a, d), fmt::format("x{:.{}f}", b, d)};
  }
  return {"x" + ta, "x" + tb};
}

namespace {

// A post's factor for a Polish realm: halfway to 1.
std::string polish_post(f64 v) { return ui::format_trimmed_number((v - 1) * 0.5 + 1); }

}  // namespace

std::vector<std::string> post_path_texts_for_realm(const sim::Match& match, u16 realm) {
  std::vector<std::string> list = engineering_description();
  if (sim::effective_pick(match, realm, sim::PickKind::Scorched) == sim::PickKind::Bastion) {
    replace_entry(list, 4,
                  fmt::format("Scorched Earth: yours holds as a Bastion (x{}, x{} at Mark II); {} after an enemy takes "
                              "it, an atom blast clears {} tiles round the post, up to {} at its edge.",
                              ui::format_trimmed_number(sim::BASTION_HARDER),
                              ui::format_trimmed_number(sim::BASTION_HARDER_MARK_TWO),
                              fmt::format("{} s", sim::SCORCHED_FUSE_TICKS / sim::TICKS_A_SECOND), sim::CHARGE_INNER,
                              sim::CHARGE_OUTER));
  }
  if (match.settings.cultures && sim::realm_culture(match, realm) == sim::Culture::Poland) {
    replace_entry(list, 2,
                  fmt::format("Bastion, the wall: x{} harder and x{} slower to take, was x{} and x{}.",
                              polish_post(sim::BASTION_HARDER), polish_post(sim::BASTION_SLOWER),
                              polish_post(sim::PLAIN_POST_HARDER), polish_post(sim::PLAIN_POST_SLOWER)));
  }
  return list;
}

std::string reactor_breed_text(const sim::Match& match) {
  return fmt::format("A reactor breeds a warhead in {} instead of {} at level {}.",
                     research_duration_text(sim::warhead_breed_ticks(match, 1, 1, false)),
                     research_duration_text(sim::warhead_breed_ticks(match, 1, 0, false)), 1);
}

std::vector<std::string> research_item_texts_for_realm(const sim::Match& match, u16 realm, u8 project) {
  std::vector<std::string> list = project_description(project);
  switch (static_cast<sim::TechId>(project)) {
    case sim::TechId::Enrichment:
      replace_entry(list, 1, reactor_breed_text(match));
      list.push_back(fmt::format("An atom bomb costs {} gold and {} warheads.", price_of(match, realm, sim::NukeKind::Atom),
                                 sim::warheads_needed(match, sim::NukeKind::Atom)));
      break;
    case sim::TechId::Thermonuclear:
      replace_entry(list, 2,
                    fmt::format("Each costs {} gold and {} warheads, and leaves fallout.",
                                price_of(match, realm, sim::NukeKind::Hydrogen),
                                sim::warheads_needed(match, sim::NukeKind::Hydrogen)));
      break;
    case sim::TechId::Mirv: {
      auto [first, second] = research_card_texts_for_realm(match, realm, project);
      list = {std::move(first), std::move(second)};
      break;
    }
    default: break;
  }
  return list;
}

std::pair<std::string, std::string> research_card_texts_for_realm(const sim::Match& match, u16 realm, u8 project) {
  ProjectSummary s = project_summary(project, static_cast<u8>(sim::realm_culture(match, realm)));
  switch (static_cast<sim::TechId>(project)) {
    case sim::TechId::Enrichment:
      s.first = reactor_breed_text(match);
      s.second += fmt::format(" Atom bombs cost {} gold each.", price_of(match, realm, sim::NukeKind::Atom));
      break;
    case sim::TechId::Thermonuclear:
      s.first = fmt::format("The hydrogen bomb clears {} tiles, {} with falloff, for {} gold and {} warheads, and "
                            "leaves fallout.",
                            sim::HYDROGEN_INNER, sim::HYDROGEN_OUTER, price_of(match, realm, sim::NukeKind::Hydrogen),
                            sim::warheads_needed(match, sim::NukeKind::Hydrogen));
      break;
    case sim::TechId::Mirv:
      s.first = fmt::format("The next launch costs {} gold and {} warheads. Each MIRV anyone launches raises the full "
                            "price by {}% of its starting price.",
                            price_of(match, realm, sim::NukeKind::Mirv), sim::warheads_needed(match, sim::NukeKind::Mirv),
                            fmt::format("{:.0f}", sim::MIRV_PRICE_RISE * 100));
      break;
    default: break;
  }
  return {std::move(s.first), std::move(s.second)};
}

}  // namespace wq::hud::research
