#include "wq_net/lockstep/pause.h"

#include <algorithm>

#include <fmt/format.h>

namespace wq::net {

namespace {

constexpr u32 VOTE_TURNS = 150;
constexpr u32 PAUSE_LIMIT_TURNS = 6000;
constexpr u32 COUNTDOWN_TURNS = 30;
constexpr u32 FAILED_ASK_WAIT = 300;
constexpr u8 ASKS_PER_REALM = 3;
constexpr u32 HEARD_TURNS = 3000;
constexpr u32 AWAY_HEARD_TURNS = 50;

void add_event(PauseControl& c, u32 n, PauseEventKind kind) { c.events.push_back({n, std::move(kind)}); }

std::string realm_option(const std::optional<u16>& r) { return r ? fmt::format("Some({})", *r) : "None"; }

void vote(PauseControl& c, u32 n, u16 r, bool yes, const sim::Match& match, u32& ignored) {
  if (!is_active_player_realm(match, r) || !std::holds_alternative<pause::Voting>(c.state)) {
    ++ignored;
    return;
  }
  if (!yes) {
    end_vote(c, n, FailReason::No, r);
    return;
  }
  if (!c.vote_required.contains(r)) return;  // an unneeded yes is ignored without counting
  c.vote_yes.insert(r);
  check_vote_passed(c, n);
}

void resume(PauseControl& c, u32 n, u16 r, const sim::Match& match, u32& ignored) {
  const auto* paused = std::get_if<pause::Paused>(&c.state);
  if (!is_active_player_realm(match, r) || !paused || paused->start > n) {
    ++ignored;
    return;
  }
  c.state = pause::Resuming{n, r, paused->asker};
  add_event(c, n, pause_event::Countdown{r});
}

void ask(PauseControl& c, u32 n, u16 r, std::span<const u16> away, const sim::Match& match, u32& ignored) {
  const bool allowed = pause_ask_allowed(c, match, r, n);
  if (!allowed) {
    ++ignored;
    return;
  }
  ++c.ask_counts[r];
  c.vote_required.clear();
  for (u16 q = 1; q < match.players.size(); ++q)
    if (is_pause_voter(c, match, q, r, away, n)) c.vote_required.insert(q);
  c.vote_yes = {r};
  c.state = pause::Voting{n, r};
  add_event(c, n, pause_event::Asked{r, {c.vote_required.begin(), c.vote_required.end()}});
  check_vote_passed(c, n);
}

// The moves that come with the turn number alone.
void timed_moves(PauseControl& c, u32 n, const sim::Match& match) {
  if (const auto* paused = std::get_if<pause::Paused>(&c.state)) {
    if (u64{n} >= u64{paused->start} + PAUSE_LIMIT_TURNS) {
      c.state = pause::Resuming{n, std::nullopt, paused->asker};
      add_event(c, n, pause_event::Countdown{std::nullopt});
    }
  } else if (const auto* resuming = std::get_if<pause::Resuming>(&c.state)) {
    if (u64{n} >= u64{resuming->start} + COUNTDOWN_TURNS) {
      c.state = pause::Running{};
      add_event(c, n, pause_event::Resumed{c.held_turns});
      c.held_turns = 0;
    }
  } else if (const auto* voting = std::get_if<pause::Voting>(&c.state)) {
    if (match.winner) {
      end_vote(c, n, FailReason::Decided, 0);
    } else if (u64{n} < u64{voting->start} + VOTE_TURNS) {
      std::erase_if(c.vote_required, [&](u16 q) { return !is_active_player_realm(match, q); });
      std::erase_if(c.vote_yes, [&](u16 q) { return !is_active_player_realm(match, q); });
      check_vote_passed(c, n);
    } else {
      end_vote(c, n, FailReason::Silence, 0);
    }
  }
}

bool held(const PauseControl& c, u32 n) {
  if (const auto* paused = std::get_if<pause::Paused>(&c.state)) return n >= paused->start;
  if (const auto* resuming = std::get_if<pause::Resuming>(&c.state)) return u64{n} < u64{resuming->start} + COUNTDOWN_TURNS;
  return false;
}

}  // namespace

std::string pause_event_text(const PauseEventKind& event) {
  using namespace pause_event;
  if (const auto* e = std::get_if<Asked>(&event)) return fmt::format("Asked {{ by: {}, required: [{}] }}", e->by, fmt::join(e->required, ", "));
  if (std::holds_alternative<Passed>(event)) return "Passed";
  if (const auto* e = std::get_if<Failed>(&event)) {
    switch (e->reason) {
      case FailReason::No: return fmt::format("Failed(No({}))", e->realm);
      case FailReason::Silence: return "Failed(Silence)";
      case FailReason::Decided: return "Failed(Decided)";
    }
  }
  if (const auto* e = std::get_if<Countdown>(&event)) return fmt::format("Countdown {{ by: {} }}", realm_option(e->by));
  return fmt::format("Resumed {{ held: {} }}", std::get<Resumed>(event).held);
}

bool is_active_player_realm(const sim::Match& match, u16 realm) {
  if (realm < 1 || realm >= match.players.size()) return false;
  const sim::Realm& r = match.players[realm];
  return r.kind == sim::RealmKind::Player && r.seated && !r.surrendered_at;
}

bool pause_ask_allowed(const PauseControl& c, const sim::Match& match, u16 r, u32 n) {
  const auto count = c.ask_counts.find(r);
  const auto failed = c.failed_ask_turn.find(r);
  return is_active_player_realm(match, r) && !match.no_pause && !match.gate &&
         std::holds_alternative<pause::Running>(c.state) && !match.winner &&
         (count == c.ask_counts.end() || count->second < ASKS_PER_REALM) &&
         (failed == c.failed_ask_turn.end() || u64{n} >= u64{failed->second} + FAILED_ASK_WAIT);
}

std::optional<sim::Action> pause_request_ready(const PauseRequest& request, const PauseControl& control, bool held,
                                               const sim::Match& match, u16 realm) {
  switch (request.kind) {
    case PauseRequestKind::Vote:
      if (std::holds_alternative<pause::Voting>(control.state)) return sim::Action{sim::Action::VotePause{request.value != 0}};
      return std::nullopt;
    case PauseRequestKind::Resume:
      if (held && std::holds_alternative<pause::Paused>(control.state)) return sim::Action{sim::Action::ResumePlay{}};
      return std::nullopt;
    case PauseRequestKind::Hold: return std::nullopt;
    case PauseRequestKind::Ask: break;
  }
  if (pause_ask_allowed(control, match, realm, control.next_turn)) return sim::Action{sim::Action::AskPause{}};
  return std::nullopt;
}

std::vector<sim::Action> release_pause_orders(std::vector<PauseRequest>& queue, const PauseControl& control, bool held,
                                              const sim::Match& match, u16 realm) {
  std::vector<sim::Action> out;
  std::vector<PauseRequest> kept;
  for (const PauseRequest& r : queue) {
    if (std::optional<sim::Action> order = pause_request_ready(r, control, held, match, realm)) out.push_back(std::move(*order));
    else kept.push_back(r);
  }
  queue = std::move(kept);
  return out;
}

std::pair<bool, u32> pause_turn_step(PauseControl& control, u32 n, std::span<const PauseOrder> orders,
                                     const sim::Match& match) {
  timed_moves(control, n, match);
  const bool pause_turn = held(control, n);
  u32 ignored = 0;
  for (const PauseOrder& o : orders) {
    if (const auto* v = o.action.get_if<sim::Action::VotePause>()) {
      vote(control, n, o.realm, v->yes, match, ignored);
    } else if (o.action.is<sim::Action::ResumePlay>()) {
      resume(control, n, o.realm, match, ignored);
    } else if (const auto* a = o.action.get_if<sim::Action::AskPause>()) {
      ask(control, n, o.realm, a->away, match, ignored);
    } else {
      ++ignored;
    }
  }
  if (pause_turn) ++control.held_turns;
  control.next_turn = n + 1;
  return {pause_turn, ignored};
}

void check_vote_passed(PauseControl& control, u32 n) {
  const auto* voting = std::get_if<pause::Voting>(&control.state);
  if (!voting) return;
  if (!std::includes(control.vote_yes.begin(), control.vote_yes.end(), control.vote_required.begin(),
                     control.vote_required.end()))
    return;
  const u16 asker = voting->asker;
  control.vote_required.clear();
  control.vote_yes.clear();
  control.state = pause::Paused{asker, n + 1};
  control.held_turns = 0;
  add_event(control, n, pause_event::Passed{});
}

void end_vote(PauseControl& control, u32 n, FailReason reason, u16 realm) {
  const auto* voting = std::get_if<pause::Voting>(&control.state);
  if (!voting) return;
  control.failed_ask_turn[voting->asker] = n;
  control.vote_required.clear();
  control.vote_yes.clear();
  control.state = pause::Running{};
  add_event(control, n, pause_event::Failed{reason, realm});
}

bool is_pause_voter(const PauseControl& control, const sim::Match& match, u16 q, u16 asker,
                    std::span<const u16> away, u32 n) {
  if (!is_active_player_realm(match, q)) return false;
  if (q == asker) return true;
  const auto heard = control.last_heard.find(q);
  const u32 silent = heard == control.last_heard.end() ? n : (n > heard->second ? n - heard->second : 0);
  if (silent >= HEARD_TURNS) return false;
  const bool named_away = std::find(away.begin(), away.end(), q) != away.end();
  return !named_away || silent < AWAY_HEARD_TURNS;
}

PauseView pause_view(const PauseControl& control, u32 next_turn, bool last_turn_paused, u64 own_paused_drops) {
  PauseView v{control.state, control.vote_required, control.vote_yes, control.ask_counts, control.failed_ask_turn,
              {}, control.events.size(), next_turn, last_turn_paused, own_paused_drops};
  const usize from = control.events.size() > 16 ? control.events.size() - 16 : 0;
  v.recent.assign(control.events.begin() + static_cast<std::ptrdiff_t>(from), control.events.end());
  return v;
}

}  // namespace wq::net
