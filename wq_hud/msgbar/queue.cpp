#include "wq_hud/msgbar/queue.h"

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_hud/msgbar/texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"

namespace wq::hud {

namespace {

using Tag = SubjectTag;

// The entry with the lowest priority, the oldest among equals, the first among full ties.
template <class List>
auto weakest(List& list) {
  auto best = list.begin();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->priority < best->priority || (it->priority == best->priority && it->shown_at < best->shown_at)) best = it;
  return best;
}

// How long two messages about the same subject still merge.
bool same_subject_window(Tag tag, f32 d) {
  switch (tag) {
    case Tag::Launch: return d < 30;
    case Tag::Launchers: return d < 10;
    case Tag::Attackers: return d < 4;
    case Tag::Tribes: return d < 8;
    default: return true;
  }
}

void merge_body(MsgBarEntry& e, const MsgBarEntry& n) {
  MsgBody& into = e.body;
  const MsgBody& from = n.body;
  if (into.index() != from.index()) {
    into = from;
    return;
  }
  if (auto* a = std::get_if<msg::NukeLaunched>(&into)) {
    const auto& b = std::get<msg::NukeLaunched>(from);
    a->count += b.count;
    a->nuke = b.nuke;
  } else if (auto* s = std::get_if<msg::SamStopped>(&into)) {
    const auto& b = std::get<msg::SamStopped>(from);
    s->count += b.count;
    s->nuke = b.nuke;
  } else if (auto* h = std::get_if<msg::HitByNuke>(&into)) {
    const auto& b = std::get<msg::HitByNuke>(from);
    h->troops += b.troops;
    h->tiles += b.tiles;
    h->nuke = b.nuke;
  } else if (auto* at = std::get_if<msg::AttacksOnYou>(&into)) {
    for (const msg::Attacker& x : std::get<msg::AttacksOnYou>(from).attackers) {
      auto same = std::ranges::find(at->attackers, x.realm, &msg::Attacker::realm);
      if (same != at->attackers.end())
        same->troops += x.troops;
      else
        at->attackers.push_back(x);
    }
  } else if (auto* l = std::get_if<msg::LandingBoats>(&into)) {
    l->count += std::get<msg::LandingBoats>(from).count;
  } else if (auto* t = std::get_if<msg::TookTribes>(&into)) {
    const auto& b = std::get<msg::TookTribes>(from);
    t->names.insert(t->names.end(), b.names.begin(), b.names.end());
    t->gold += b.gold;
  } else {
    into = from;
  }
}

void merge_into(MsgBarEntry& e, MsgBarEntry& n, f32 now) {
  auto* e_launch = std::get_if<msg::NukeLaunched>(&e.body);
  const auto* n_launch = std::get_if<msg::NukeLaunched>(&n.body);
  auto* e_many = std::get_if<msg::NukesAtYou>(&e.body);
  if (e.subject.tag == Tag::Launch && n.subject.tag == Tag::Launch && e.subject.payload != n.subject.payload &&
      e_launch && n_launch) {
    msg::NukesAtYou many{.launchers = {{e_launch->launcher, static_cast<u16>(e.subject.payload), e.touched_at},
                                       {n_launch->launcher, static_cast<u16>(n.subject.payload), now}},
                         .count = e_launch->count + n_launch->count};
    e.body = std::move(many);
    e.subject = {Tag::Launchers, 0};
  } else if (e.subject.tag == Tag::Launchers && n.subject.tag == Tag::Launch && n_launch && e_many) {
    auto same = std::ranges::find(e_many->launchers, n.subject.payload,
                                  [](const msg::Launcher& l) { return u32{l.realm}; });
    if (same != e_many->launchers.end())
      same->last_launch = now;
    else
      e_many->launchers.push_back({n_launch->launcher, static_cast<u16>(n.subject.payload), now});
    e_many->count += n_launch->count;
  } else if (e.subject.tag == Tag::Attack && n.subject.tag == Tag::Attack && e.subject.payload != n.subject.payload) {
    merge_body(e, n);
    e.subject = {Tag::Attackers, 0};
  } else {
    merge_body(e, n);
  }
  if (n.place) e.place = n.place;
  if (n.about_realm) e.about_realm = n.about_realm;
  if (n.ping_realm) e.ping_realm = n.ping_realm;
  if (n.override_text) e.override_text = std::move(n.override_text);
  if (n.until_tick) e.until_tick = n.until_tick;
  e.touched_at = now;
  e.age = 0;
}

}  // namespace

bool msgbar_same_topic(const MsgBarEntry& e, const MsgBarEntry& n, f32 now) {
  const f32 d = now - e.touched_at;
  if (e.subject == n.subject) return same_subject_window(e.subject.tag, d);
  if (const auto* at = std::get_if<msg::AttacksOnYou>(&e.body)) {
    if (n.subject.tag != Tag::Attack) return false;
    if (e.subject.tag != Tag::Attackers) return d < 4;
    return d < 4 || std::ranges::any_of(at->attackers, [&](const msg::Attacker& a) { return a.realm == n.subject.payload; });
  }
  if (const auto* many = std::get_if<msg::NukesAtYou>(&e.body)) {
    if (n.subject.tag != Tag::Launch) return false;
    if (d < 10) return true;
    return std::ranges::any_of(many->launchers, [&](const msg::Launcher& l) {
      return l.realm == n.subject.payload && now - l.last_launch < 30;
    });
  }
  if (std::holds_alternative<msg::NukeLaunched>(e.body)) return n.subject.tag == Tag::Launch && d < 10;
  return false;
}

std::pair<std::string, bool> msgbar_push(MsgBarQueue& queue, MsgBarEntry n, f32 now) {
  using Matcher = bool (*)(const MsgBarEntry&, const MsgBarEntry&, f32);
  const Matcher matchers[] = {
      [](const MsgBarEntry& e, const MsgBarEntry& in, f32 t) { return e.subject == in.subject && msgbar_same_topic(e, in, t); },
      [](const MsgBarEntry& e, const MsgBarEntry& in, f32 t) {
        return (e.subject.tag == Tag::Launchers || e.subject.tag == Tag::Attackers) && msgbar_same_topic(e, in, t);
      },
      [](const MsgBarEntry& e, const MsgBarEntry& in, f32 t) { return msgbar_same_topic(e, in, t); },
  };
  MsgBarEntry* target = nullptr;
  for (Matcher holds : matchers) {
    for (MsgBarEntry& e : queue.lines)
      if (!target && holds(e, n, now)) target = &e;
    for (MsgBarEntry& e : queue.waiting)
      if (!target && holds(e, n, now)) target = &e;
    if (target) break;
  }
  if (target) {
    merge_into(*target, n, now);
    std::string text = runs_text(msgbar_runs(*target, queue.tick));
    msgbar_queue_update(queue);
    return {std::move(text), false};
  }
  n.shown_at = now;
  n.touched_at = now;
  std::string text = runs_text(msgbar_runs(n, queue.tick));
  const auto at = std::ranges::find_if(queue.waiting, [&](const MsgBarEntry& w) { return w.priority <= n.priority; });
  queue.waiting.insert(at, std::move(n));
  msgbar_queue_update(queue);
  return {std::move(text), true};
}

void msgbar_queue_update(MsgBarQueue& queue) {
  const usize cap = std::max<usize>(queue.max_lines, 1);
  auto& lines = queue.lines;
  auto& waiting = queue.waiting;
  while (lines.size() > cap) {
    auto weak = weakest(lines);
    MsgBarEntry moved = std::move(*weak);
    lines.erase(weak);
    moved.state_time = 0;
    waiting.push_front(std::move(moved));
  }
  bool held = false;
  while (!waiting.empty()) {
    u8 top = 0;
    for (const MsgBarEntry& w : waiting) top = std::max(top, w.priority);
    const auto best = std::ranges::find(waiting, top, &MsgBarEntry::priority);
    if (lines.size() < cap) {
      MsgBarEntry in = std::move(*best);
      waiting.erase(best);
      in.state_time = 0;
      lines.push_back(std::move(in));
      continue;
    }
    const auto weak = weakest(lines);
    const f32 shown = weak->state_time;
    if (best->priority <= weak->priority || (shown > 0 && shown < LINE_PROTECTION_SECONDS)) {
      held = true;
      break;
    }
    MsgBarEntry out = std::move(*weak);
    lines.erase(weak);
    MsgBarEntry in = std::move(*best);
    waiting.erase(best);
    in.state_time = 0;
    lines.push_back(std::move(in));
    if (out.age < out.lifetime / 2) {
      out.state_time = 0;
      waiting.push_front(std::move(out));
    }
  }
  if (held && waiting.size() > MOST_WAITING)
    while (waiting.size() > MOST_WAITING) waiting.erase(weakest(waiting));
  std::ranges::stable_sort(lines, [](const MsgBarEntry& a, const MsgBarEntry& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.shown_at > b.shown_at;
  });
}

void msgbar_advance(MsgBarQueue& queue, f32 now, u32 tick) {
  // A clock that went back, or one that is not a number, ages nothing.
  const f32 step = now - queue.last_clock;
  const f32 dt = queue.clock_set && step > 0.0f ? step : 0.0f;
  queue.clock_set = 1;
  queue.last_clock = now;
  queue.tick = tick;
  for (MsgBarEntry& e : queue.lines) {
    e.state_time += dt;
    if (!queue.hovered) e.age += dt;
  }
  const auto gone = [&](const MsgBarEntry& e) { return e.until_tick && *e.until_tick <= tick; };
  std::erase_if(queue.lines, [&](const MsgBarEntry& e) { return e.age >= e.lifetime || gone(e); });
  std::erase_if(queue.waiting, gone);
  msgbar_queue_update(queue);
}

MsgBarEntry attack_message(u16 attacker, std::string name, f64 troops, bool plural) {
  return MsgBarEntry{.body = msg::AttacksOnYou{{{std::move(name), troops, attacker, static_cast<u8>(plural ? 1 : 0)}}},
                     .subject = {Tag::Attack, attacker},
                     .about_realm = attacker,
                     .lifetime = 6,
                     .priority = 2};
}

void msgbar_stage_capture(Hud& hud, const sim::Match& m, std::optional<u16> local) {
  std::vector<u16> candidates;
  for (const u16 id : sim::standings_realm_view(m)) {
    if ((local && id == *local) || id >= m.players.size()) continue;
    const sim::Realm& r = m.players[id];
    if (r.seated && r.alive) candidates.push_back(id);
  }
  if (candidates.empty()) return;
  const u16 first = candidates.front();
  u16 last = first;
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (*it != first && m.players[*it].kind != sim::RealmKind::Tribe) {
      last = *it;
      break;
    }
  }
  MsgBarQueue& q = hud.feed_state.msgbar;
  msgbar_reset(q);
  q.max_lines = 2;
  const f32 now = hud.feed_state.match_clock ? static_cast<f32>(static_cast<f64>(m.tick) / 10.0) : 0.0f;
  msgbar_advance(q, now, m.tick);

  u32 tile = 0;
  const auto silo = std::ranges::find_if(
      m.units, [&](const sim::Unit& u) { return u.kind == sim::UnitKind::MissileSilo && u.owner == first; });
  if (silo != m.units.end())
    tile = silo->tile;
  else if (m.players[first].start)
    tile = *m.players[first].start;
  const u32 w = std::max<u32>(m.map->width, 1);
  const BarPoint centre{static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f};
  msgbar_push(q,
              MsgBarEntry{.body = msg::NukeLaunched{m.players[first].name, 1, 0},
                          .subject = {Tag::Launch, first},
                          .place = centre,
                          .ping_realm = first,
                          .lifetime = 6,
                          .priority = 3},
              now);
  const sim::Realm& loser = m.players[last];
  const f64 gold = loser.gold * (loser.kind == sim::RealmKind::Tribe ? 1.0 : 0.5);
  msgbar_push(q,
              MsgBarEntry{.body = msg::Defeated{loser.name, gold}, .subject = {Tag::Defeat, last}, .lifetime = 6, .priority = 1},
              now);
  for (MsgBarEntry& e : q.lines) e.state_time = e.age = 1.0f;
  for (MsgBarEntry& e : q.waiting) e.state_time = e.age = 1.0f;
}

}  // namespace wq::hud
