#include "wq_hud/feed/alliances.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/event.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"

namespace wq::hud {

namespace ev = sim::events;

namespace {

constexpr u32 NEWS_GREEN = feed_rgba(94, 227, 111);
constexpr u32 NEWS_RED = feed_rgba(255, 92, 92);
constexpr u32 NEWS_AMBER = feed_rgba(255, 179, 71);
constexpr u32 NEWS_GREY = feed_rgba(132, 142, 166);
// An alliance's term and a traitor's time, as the lines tell them.
constexpr std::string_view ALLIANCE_TERM = "5:00";
constexpr std::string_view TRAITOR_TERM = "30:00";

std::string party_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? m.players[realm].name : std::string();
}

// "m:ss" of the time the alliance still holds, a part second counting whole.
std::string time_left(const sim::Alliance& al, u32 tick) {
  const u32 ticks = al.until > tick ? al.until - tick : 0;
  return game::format_clock(ticks);
}

bool at_least_one(f64 v) { return !std::isnan(v) && v >= 1; }

std::string gift(const ev::Donation& d) {
  if (at_least_one(d.troops) && at_least_one(d.gold))
    return fmt::format("{} troops and {} gold", game::format_compact_number(d.troops),
                       game::format_compact_number(d.gold));
  if (at_least_one(d.troops)) return fmt::format("{} troops", game::format_compact_number(d.troops));
  return fmt::format("{} gold", game::format_compact_number(d.gold));
}

void event_lines(const AllianceWatch& watch, const sim::Match& m, u16 you, const sim::Event& e,
                 std::vector<AllianceNewsLine>& out) {
  auto line = [&](std::string text, FeedPriority p, u32 colour) { out.push_back({std::move(text), p, colour}); };
  if (const auto* f = e.get_if<ev::AllianceFormed>()) {
    if (f->a != you && f->b != you) return;
    const u16 other = f->a == you ? f->b : f->a;
    const std::string name = party_name(m, other);
    if (std::ranges::find(watch.allies, other) != watch.allies.end())
      line(fmt::format("Alliance with {} renewed: {} more", name, ALLIANCE_TERM), FeedPriority::Yours, NEWS_GREEN);
    else if (std::ranges::find(watch.asks, std::pair{you, other}) != watch.asks.end())
      line(fmt::format("{} accepted your alliance: allied for {}", name, ALLIANCE_TERM), FeedPriority::Yours, NEWS_GREEN);
    else
      line(fmt::format("Allied with {} for {}", name, ALLIANCE_TERM), FeedPriority::Yours, NEWS_GREEN);
  } else if (const auto* b = e.get_if<ev::AllianceBroken>()) {
    if (b->by == you)
      line(fmt::format("You broke your alliance with {}: a traitor for {}", party_name(m, b->with), TRAITOR_TERM),
           FeedPriority::Yours, NEWS_RED);
    else if (b->with == you)
      line(fmt::format("{} broke your alliance", party_name(m, b->by)), FeedPriority::Alarm, NEWS_RED);
  } else if (const auto* x = e.get_if<ev::AllianceExpired>()) {
    if (x->a == you || x->b == you)
      line(fmt::format("Your alliance with {} ran out", party_name(m, x->a == you ? x->b : x->a)), FeedPriority::Yours,
           NEWS_AMBER);
  } else if (const auto* r = e.get_if<ev::AllianceRejected>()) {
    if (r->from == you)
      line(fmt::format("{} declined your alliance", party_name(m, r->by)), FeedPriority::Chatter, NEWS_GREY);
    else if (r->by == you)
      line(fmt::format("You declined {}'s alliance", party_name(m, r->from)), FeedPriority::Chatter, NEWS_GREY);
  } else if (const auto* d = e.get_if<ev::Donation>()) {
    if (d->from == you)
      line(fmt::format("You sent {} to {}", gift(*d), party_name(m, d->to)), FeedPriority::Yours, NEWS_GREEN);
    else if (d->to == you)
      line(fmt::format("{} sent you {}", party_name(m, d->from), gift(*d)), FeedPriority::Yours, NEWS_GREEN);
  } else if (const auto* n = e.get_if<ev::RenewalDeclined>()) {
    if (n->by == you) {
      const sim::Alliance* al = sim::pair_alliance(m, you, n->from);
      line(al ? fmt::format("You declined {}'s renewal: the alliance ends in {}", party_name(m, n->from),
                            time_left(*al, m.tick))
              : fmt::format("You declined {}'s renewal", party_name(m, n->from)),
           FeedPriority::Chatter, NEWS_GREY);
    } else if (n->from == you) {
      const sim::Alliance* al = sim::pair_alliance(m, you, n->by);
      line(al ? fmt::format("{} declined to renew: the alliance ends in {}", party_name(m, n->by), time_left(*al, m.tick))
              : fmt::format("{} declined to renew", party_name(m, n->by)),
           FeedPriority::Yours, NEWS_AMBER);
    }
  }
}

// Whether this tick's events already told what became of the ask.
bool ask_explained(std::span<const sim::Event> events, u16 asking, u16 asked) {
  for (const sim::Event& e : events) {
    if (const auto* r = e.get_if<ev::AllianceRejected>(); r && r->from == asking && r->by == asked) return true;
    if (const auto* f = e.get_if<ev::AllianceFormed>();
        f && ((f->a == asking && f->b == asked) || (f->a == asked && f->b == asking)))
      return true;
  }
  return false;
}

}  // namespace

std::vector<AllianceNewsLine> alliance_news(AllianceWatch& watch, const sim::Match& m, std::optional<u16> local,
                                            std::span<const sim::Event> events) {
  const u32 tick = m.tick;
  if (tick < watch.last_tick || !local || watch.realm != local) {
    watch.allies.clear();
    watch.asks.clear();
  }
  watch.last_tick = tick;
  watch.realm = local;
  if (!local) return {};
  const u16 you = *local;

  std::vector<AllianceNewsLine> out;
  for (const sim::Event& e : events) event_lines(watch, m, you, e, out);

  std::vector<std::pair<u16, u16>> asks;
  for (const sim::AllianceRequest& r : m.diplomacy->alliance_requests)
    if (r.asking == you || r.asked == you) asks.emplace_back(r.asking, r.asked);
  for (const auto& [asking, asked] : watch.asks) {
    if (std::ranges::find(asks, std::pair{asking, asked}) != asks.end()) continue;
    if (ask_explained(events, asking, asked)) continue;
    const u16 other = asking == you ? asked : asking;
    if (other >= m.players.size() || !m.players[other].seated || !m.players[other].alive) continue;
    if (sim::realms_allied(m, asking, asked)) continue;
    const std::string name = party_name(m, other);
    std::string text = sim::attack_between(m, asking, asked)
                           ? fmt::format("The alliance ask between you and {} ended: you are at war", name)
                       : asking == you ? fmt::format("{} did not answer your alliance ask", name)
                                       : fmt::format("{}'s alliance ask ran out", name);
    out.push_back({std::move(text), FeedPriority::Chatter, NEWS_GREY});
  }

  watch.asks = std::move(asks);
  watch.allies.clear();
  for (const sim::Alliance& al : sim::alliances_of(m, you)) watch.allies.push_back(al.a == you ? al.b : al.a);
  return out;
}

}  // namespace wq::hud
