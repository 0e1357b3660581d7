#include "wq_hud/msgbar/texts.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"

namespace wq::hud {

namespace {

// The kind names of hits and stops, and of launches (a warhead keeps its own name there).
std::string_view hit_kind_name(u8 nuke) {
  switch (nuke) {
    case 0: return "Atom Bomb";
    case 1: return "Hydrogen Bomb";
    default: return "MIRV";
  }
}
std::string_view launch_kind_name(u8 nuke) {
  switch (nuke) {
    case 0: return "Atom Bomb";
    case 1: return "Hydrogen Bomb";
    case 2: return "MIRV";
    default: return "Warhead";
  }
}

std::vector<ColouredRun> light(std::string text) { return {ColouredRun{std::move(text), BAR_LIGHT}}; }

struct RunsOf {
  u32 tick;
  std::vector<ColouredRun> operator()(const msg::NukeLaunched& b) const {
    return light(launch_line_text(b.launcher, b.count, b.nuke, std::nullopt));
  }
  std::vector<ColouredRun> operator()(const msg::NukesAtYou& b) const {
    std::vector<std::string> names;
    for (const msg::Launcher& l : b.launchers) names.push_back(l.name);
    return light(fmt::format("{} nukes launched at you · {}", b.count, names_phrase(names)));
  }
  std::vector<ColouredRun> operator()(const msg::HitByNuke& b) const {
    const std::string head = fmt::format("{} from {} hit you", hit_kind_name(b.nuke), b.realm);
    if (std::optional<std::string> loss = loss_text(b.troops, b.tiles))
      return {ColouredRun{head + ": ", BAR_LIGHT}, ColouredRun{std::move(*loss), BAR_LOSS_RED}};
    return light(head);
  }
  std::vector<ColouredRun> operator()(const msg::SamStopped& b) const {
    if (b.count < 2) return light(fmt::format("Your SAM stopped {}'s {}", b.realm, hit_kind_name(b.nuke)));
    return light(fmt::format("Your SAMs stopped {} of {}'s nukes", b.count, b.realm));
  }
  std::vector<ColouredRun> operator()(const msg::AttacksOnYou& b) const {
    f64 troops = 0;
    for (const msg::Attacker& a : b.attackers) troops += a.troops;
    const std::string figure = game::format_compact_number(troops);
    if (b.attackers.size() == 1) {
      const msg::Attacker& a = b.attackers.front();
      return light(fmt::format("{} {} you with {} troops", a.name, a.plural ? "attack" : "attacks", figure));
    }
    std::vector<std::string> names;
    for (const msg::Attacker& a : b.attackers) names.push_back(a.name);
    return light(fmt::format("{} attack you with {} troops", names_phrase(names), figure));
  }
  std::vector<ColouredRun> operator()(const msg::Note& b) const { return light(b.text); }
  std::vector<ColouredRun> operator()(const msg::LandingBoats& b) const {
    if (b.count < 2) return light(fmt::format("{} launched a landing boat at you", b.realm));
    return light(fmt::format("{} launched {} landing boats at you", b.realm, b.count));
  }
  std::vector<ColouredRun> operator()(const msg::LaserWarning& b) const {
    const u32 seconds = b.fires_at > tick ? (b.fires_at - tick) / 10 : 0;
    return light(fmt::format("{}'s laser fires on your ground in {}s", b.realm, seconds));
  }
  std::vector<ColouredRun> operator()(const msg::TookTribes& b) const {
    return gold_highlight_runs(took_tribes_text(b.names, b.gold), b.gold);
  }
  std::vector<ColouredRun> operator()(const msg::Defeated& b) const {
    const std::string text = b.gold >= 1 ? fmt::format("You defeated {}: +{} gold", b.realm, game::format_compact_number(b.gold))
                                         : fmt::format("You defeated {}", b.realm);
    return gold_highlight_runs(text, b.gold);
  }
};

}  // namespace

std::string with_article(std::string_view word) {
  const bool vowel = !word.empty() && std::string_view("AEIOUaeiou").find(word.front()) != std::string_view::npos;
  return fmt::format("{} {}", vowel ? "an" : "a", word);
}

std::string names_phrase(std::span<const std::string> names) {
  switch (names.size()) {
    case 0: return {};
    case 1: return names[0];
    case 2: return fmt::format("{} and {}", names[0], names[1]);
    default: return fmt::format("{}, {} and {} more", names[0], names[1], names.size() - 2);
  }
}

std::string launch_line_text(std::string_view launcher, u32 count, u8 nuke, std::optional<std::string_view> target) {
  const std::string_view at = target.value_or("you");
  if (count > 1) return fmt::format("{} launched {} nukes at {}", launcher, count, at);
  return fmt::format("{} launched {} at {}", launcher, with_article(launch_kind_name(nuke)), at);
}

std::optional<std::string> loss_text(f64 troops, u32 tiles) {
  if (troops >= 1) return fmt::format("\u2212{} troops", game::format_compact_number(troops));
  if (tiles != 0) return fmt::format("\u2212{} tiles", tiles);
  return std::nullopt;
}

std::string took_tribes_text(std::span<const std::string> names, f64 gold) {
  const std::string who = names.size() == 1 ? names[0] : fmt::format("{} tribes", names.size());
  if (gold >= 1) return fmt::format("You took {}: +{} gold", who, game::format_compact_number(gold));
  return fmt::format("You took {}", who);
}

std::vector<ColouredRun> gold_highlight_runs(std::string_view text, f64 gold) {
  const std::string piece = fmt::format("+{} gold", game::format_compact_number(gold));
  const usize at = text.find(piece);
  if (!(gold >= 1) || at == std::string_view::npos) return light(std::string(text));
  std::vector<ColouredRun> runs{ColouredRun{std::string(text.substr(0, at)), BAR_LIGHT}, ColouredRun{piece, BAR_GOLD}};
  if (at + piece.size() < text.size()) runs.push_back(ColouredRun{std::string(text.substr(at + piece.size())), BAR_LIGHT});
  return runs;
}

std::vector<ColouredRun> msgbar_runs(const MsgBarEntry& entry, u32 tick) { return std::visit(RunsOf{tick}, entry.body); }

std::string runs_text(std::span<const ColouredRun> runs) {
  std::string out;
  for (const ColouredRun& r : runs) out += r.text;
  return out;
}

}  // namespace wq::hud
