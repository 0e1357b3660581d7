// The feed's lines on how the match is being decided and how it ended.
#include <fmt/format.h>

#include <string_view>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/sides/result_lines.h"
#include "wq_sim/endgame.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

// A Last Stand holds growth and gold back this many seconds.
constexpr u32 STAND_HOLD_SECONDS = 60;

std::string_view win_suffix(u8 reason) {
  switch (static_cast<sim::WinReason>(reason)) {
    case sim::WinReason::Bell: return " at the bell";
    case sim::WinReason::Hegemony: return " by hegemony";
    case sim::WinReason::Flag: return " holding the Pass";
    case sim::WinReason::LastStanding: return " as the last outside the snow";
    case sim::WinReason::Stages: return " with three stages";
    default: return "";
  }
}

void game_over(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::GameOver& e) {
  // The decision is news to a player who put the card of an earlier end away
  // (an eliminated or surrendered realm that chose "Keep watching"): its card
  // comes back once, with the result.
  hud.end_card_dismissed = false;
  if (m.end_reason == static_cast<u8>(sim::WinReason::Fell)) {
    push_feed_message(hud, game::fell_text(m.map->name), arms::INK_RED, turn.now, FeedPriority::Yours);
    return;
  }
  if (m.settings.mode == sim::Mode::Neighbours) {
    push_feed_message(hud, outside_threat_win_line(m, e.winner), arms::INK_GOLD, turn.now, FeedPriority::Yours);
    return;
  }
  std::string who;
  if (m.settings.vs_ai) {
    const bool human = e.winner < m.players.size() && m.players[e.winner].kind == sim::RealmKind::Player;
    who = human ? "The humans win" : "The AI wins";
  } else {
    who = fmt::format("{} wins", realm_name_or_unclaimed(m, e.winner));
  }
  push_feed_message(hud, fmt::format("{} the game{}", who, win_suffix(m.end_reason)), arms::INK_GOLD, turn.now,
                    FeedPriority::Yours);
}

void surrendered(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::Surrendered& e) {
  if (turn.local == e.player) {
    post_feed_message(hud, arms::P_YOURS, "You surrendered · your land goes back to nobody", arms::INK_WHITE, turn.now);
    return;
  }
  const std::string name = realm_name_or_unclaimed(m, e.player);
  std::string text = e.gold_to != 0
                         ? fmt::format("{} surrendered · its gold to {} · its land is free for the taking", name,
                                       realm_name_or_unclaimed(m, e.gold_to))
                         : fmt::format("{} surrendered · its land is free for the taking", name);
  post_feed_message(hud, arms::P_WORLD, std::move(text), arms::INK_WHITE, turn.now);
}

void last_stand(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::LastStand& e) {
  const std::string troops = game::format_compact_number(e.troops);
  if (turn.local == e.player)
    post_feed_message(hud, arms::P_YOURS,
                       fmt::format("Last Stand · {} under arms · no growth or gold for {} s", troops, STAND_HOLD_SECONDS),
                       arms::INK_RED, turn.now);
  else
    post_feed_message(hud, arms::P_WORLD, fmt::format("{} makes its Last Stand with {}", realm_name_or_unclaimed(m, e.player), troops),
                       arms::INK_RED, turn.now);
}

void bell_warning(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::BellWarning& e) {
  const u32 minutes = e.ticks_left / 600;
  const std::string leads = e.leader != 0 ? fmt::format(" · {} leads", realm_name_or_unclaimed(m, e.leader)) : std::string();
  post_feed_message(hud, arms::P_WORLD, fmt::format("The bell in {} {}{}", minutes, minutes == 1 ? "minute" : "minutes", leads),
                     arms::INK_GOLD, turn.now);
}

void hegemony_held(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::HegemonyHeld& e) {
  const u32 left = e.wins_at > m.tick ? e.wins_at - m.tick : 0;
  const std::string clock = game::clock_text_down(left);
  if (turn.local == e.player)
    post_feed_message(hud, arms::P_YOURS, fmt::format("You are the hegemon · hold it {} to win", clock), arms::INK_RED, turn.now);
  else
    post_feed_message(hud, arms::P_WORLD,
                       fmt::format("{} is the hegemon · wins in {} unless it is cut down", realm_name_or_unclaimed(m, e.player),
                                  clock),
                      arms::INK_RED, turn.now);
}

}  // namespace

bool endgame_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (const auto* e = event.get_if<ev::GameOver>()) {
    game_over(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::PlayingOn>()) {
    if (turn.local == e->player) push_feed_message(hud, "Playing on", arms::INK_GREEN, turn.now, FeedPriority::Yours);
    return true;
  }
  if (const auto* e = event.get_if<ev::WholeWorld>()) {
    if (turn.local == e->player) {
      hud.end_card_dismissed = false;
      push_feed_message(hud, "You hold the whole world", arms::INK_GOLD, turn.now, FeedPriority::Yours);
    }
    return true;
  }
  if (const auto* e = event.get_if<ev::Surrendered>()) {
    surrendered(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::LastStand>()) {
    last_stand(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::BellWarning>()) {
    bell_warning(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::HegemonyHeld>()) {
    hegemony_held(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::HegemonyLost>()) {
    post_feed_message(hud, turn.local == e->player ? arms::P_YOURS : arms::P_WORLD,
                       fmt::format("{} is no longer the hegemon", realm_name_or_unclaimed(m, e->player)), arms::INK_WHITE, turn.now);
    return true;
  }
  return false;
}

}  // namespace wq::hud
