#include "wq_hud/screens/pause_vote.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/screens/pause_plate.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

namespace ps = net::pause;
namespace pe = net::pause_event;

constexpr usize PAUSE_NAME_CHARS = 24;
constexpr std::array<u8, 3> TOAST_COLOUR{242, 244, 248};
constexpr u8 TOAST_KIND = 2;
constexpr ui::Color32 HELD_VEIL = ui::Color32::from_rgba_premultiplied(3, 4, 6, 70);

u32 left_of(u32 end, u32 now) { return end > now ? end - now : 0; }

bool is_local(std::optional<u16> local, u16 realm) { return local && *local == realm; }

std::string non_empty_parts(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

std::optional<std::string> event_toast(const net::PauseEvent& e, const sim::Match& match, std::optional<u16> local) {
  return std::visit(
      [&](const auto& k) -> std::optional<std::string> {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, pe::Asked>) {
          if (is_local(local, k.by)) return "You asked to pause.";
          return fmt::format("{} asks to pause.", pause_realm_name(match, k.by));
        } else if constexpr (std::is_same_v<T, pe::Passed>) {
          return "Paused.";
        } else if constexpr (std::is_same_v<T, pe::Failed>) {
          if (k.reason == net::FailReason::No) {
            if (is_local(local, k.realm)) return "You said no: the match goes on.";
            return fmt::format("{} said no: the match goes on.", pause_realm_name(match, k.realm));
          }
          if (k.reason == net::FailReason::Silence) return "Not everyone answered: the match goes on.";
          return std::nullopt;
        } else if constexpr (std::is_same_v<T, pe::Countdown>) {
          if (!k.by) return "The pause ends by itself: 3 s.";
          if (is_local(local, *k.by)) return "You resume the match: 3 s.";
          return fmt::format("{} resumes the match: 3 s.", pause_realm_name(match, *k.by));
        } else {
          return "The match goes on.";
        }
      },
      e.kind);
}

u32 resume_count(u32 start, u32 now) { return std::max<u32>(1, (left_of(start + RESUME_TURNS, now) + 9) / 10); }

// Yes or No; with touch sizing at least 104 x 48 times the touch scale.
// The tag of a plain control in the touch-target list.
constexpr u64 PAUSE_CONTROL_KIND = 42;

// In the two touch layouts a button wholly inside the visible area (half a
// point of slack on each edge) goes into the HUD's touch-target list.
void add_touch_target(Hud& hud, ui::Rect visible, ui::Rect button) {
  if (hud.layout_class != 1 && hud.layout_class != 2) return;
  const ui::Rect slack = visible.expand(0.5f);
  if (slack.contains(button.min) && slack.contains(button.max)) hud.touch_zones.push_back({PAUSE_CONTROL_KIND, button});
}

ui::Response vote_button(ui::Ui& ui, Hud& hud, std::string_view label, bool primary, std::optional<f32> touch) {
  ui::ButtonSpec spec{.label = std::string(label), .kind = primary ? ui::ButtonKind::Primary : ui::ButtonKind::Plain};
  if (touch) {
    spec.scale = *touch;
    spec.size = ui::button_size::MinWidth{104 * *touch, 48 * *touch};
  }
  const ui::Response r = ui::lit_button(ui, spec);
  ui::register_anchor_rect(ui.ctx(), fmt::format("pausevote.{}", label), r.rect());
  add_touch_target(hud, ui.clip_rect(), r.rect());
  return r;
}

void line(ui::Ui& ui, const std::string& text, f32 size, ui::Color32 colour, bool display = false) {
  ui::Label(ui::LayoutJob::simple_singleline(text, display ? ui::display_font(size) : ui::body_font(size), colour)).ui(ui);
}

}  // namespace


std::string short_name(std::string_view name) {
  const std::u32string chars = decode_utf8(name);
  if (chars.size() <= PAUSE_NAME_CHARS) return std::string(name);
  return first_code_points(name, PAUSE_NAME_CHARS - 1) + "\u2026";
}

std::vector<std::string> caption_lines(std::string_view prefix, std::string_view name, std::string_view suffix) {
  const std::string joined = non_empty_parts({prefix, name, suffix});
  if (decode_utf8(joined).size() <= PAUSE_NAME_CHARS) return {joined};
  std::vector<std::string> lines;
  if (!prefix.empty()) lines.emplace_back(prefix);
  lines.push_back(short_name(name));
  if (!suffix.empty()) lines.emplace_back(suffix);
  return lines;
}

std::vector<std::string> asks_to_pause_lines(bool phone, std::string_view name) {
  if (phone) return caption_lines("", name, "asks to pause");
  return {fmt::format("{} asks to pause the match", short_name(name))};
}

std::string waiting_line(bool phone, const net::PauseView& view) {
  const auto* vote = std::get_if<ps::Voting>(&view.state);
  const u32 start = vote ? vote->start : view.next_turn;
  const usize open = static_cast<usize>(std::ranges::count_if(
      view.vote_required, [&](u16 r) { return !view.vote_yes.contains(r); }));
  const std::string clock = game::format_clock(left_of(start + VOTE_TURNS, view.next_turn));
  return fmt::format("{} {} of {} \u00b7 {}", phone ? "Waiting:" : "Waiting for", open, view.vote_required.size(), clock);
}

std::string pause_realm_name(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) return "?";
  return match.players[realm].name;
}

bool pause_eligible(const sim::Match& match, u16 realm) {
  if (realm == 0 || realm >= match.players.size()) return false;
  const sim::Realm& r = match.players[realm];
  return r.kind == sim::RealmKind::Player && r.seated && !r.surrendered_at;
}

std::vector<std::string> new_pause_events(const net::PauseView& view, const sim::Match& match,
                                          std::optional<u16> local, PauseMarks& marks) {
  const u64 total = view.event_count;
  const u64 first = total - std::min<u64>(total, view.recent.size());
  std::vector<std::string> out;
  for (u64 n = std::max(std::min(total, marks.seen_events), first); n < total; ++n)
    if (std::optional<std::string> text = event_toast(view.recent[n - first], match, local)) out.push_back(std::move(*text));
  marks.seen_events = total;
  return out;
}

std::optional<std::string> dropped_order_toast(const net::PauseView& view, PauseMarks& marks) {
  u32 pause_turn = 0;
  for (const net::PauseEvent& e : view.recent)
    if (std::holds_alternative<pe::Passed>(e.kind)) pause_turn = e.turn;
  std::optional<std::string> toast;
  if (marks.seen_drops < view.own_paused_drops && view.last_turn_paused && marks.dropped_toast_for != pause_turn) {
    marks.dropped_toast_for = pause_turn;
    toast = std::string(DROPPED_ORDER_TEXT);
  }
  marks.seen_drops = view.own_paused_drops;
  return toast;
}

PauseButton pause_button_state(const std::optional<net::PauseView>& view, const sim::Match& match,
                               std::optional<u16> local) {
  if (!view || !local) return {};
  const u32 now = view->next_turn;
  const bool eligible = pause_eligible(match, *local);
  if (const auto* v = std::get_if<ps::Voting>(&view->state))
    return {fmt::format("Pause asked \u00b7 {}", game::format_clock(left_of(v->start + VOTE_TURNS, now))), std::nullopt};
  if (std::holds_alternative<ps::Paused>(view->state)) {
    if (!eligible) return {};
    return {"Resume", sim::Action{sim::actions::ResumePlay{}}};
  }
  if (const auto* r = std::get_if<ps::Resuming>(&view->state))
    return {fmt::format("Resuming in {}", resume_count(r->start, now)), std::nullopt};
  const PauseAsk ask = pause_ask_state(*view, match, *local);
  switch (ask.code) {
    case PauseAskCode::NoAsksLeft: return {"No pauses left", std::nullopt};
    case PauseAskCode::TooSoon: return {fmt::format("Ask again in {}", game::format_clock(ask.ticks_left)), std::nullopt};
    case PauseAskCode::MayAsk: return {"Ask to pause", sim::Action{sim::actions::AskPause{}}};
    default: return {};
  }
}

PauseAsk pause_ask_state(const net::PauseView& view, const sim::Match& match, u16 realm) {
  const u32 now = view.next_turn;
  if (!pause_eligible(match, realm)) return {PauseAskCode::NotAPlayer};
  if (match.spawn_phase || match.gate) return {PauseAskCode::StartPhase};
  if (match.winner) return {PauseAskCode::Decided};
  if (std::holds_alternative<ps::Voting>(view.state)) return {PauseAskCode::VoteRunning};
  if (const auto it = view.ask_counts.find(realm); it != view.ask_counts.end() && it->second > ASKS_PER_MATCH - 1)
    return {PauseAskCode::NoAsksLeft};
  if (const auto it = view.failed_ask_turn.find(realm); it != view.failed_ask_turn.end() && now < it->second + ASK_AGAIN_TURNS)
    return {PauseAskCode::TooSoon, it->second + ASK_AGAIN_TURNS - now};
  return {PauseAskCode::MayAsk};
}

bool pause_voted(const net::PauseView& view, u16 realm) {
  return std::holds_alternative<ps::Voting>(view.state) && view.vote_yes.contains(realm);
}

std::optional<PlateWords> plate_words(const net::PauseView& view, const sim::Match& match, std::optional<u16> local,
                                      bool phone) {
  if (!view.last_turn_paused) return std::nullopt;
  const u32 now = view.next_turn;
  if (const auto* p = std::get_if<ps::Paused>(&view.state)) {
    const std::string name = pause_realm_name(match, p->asker);
    const std::string left = game::format_clock(left_of(p->start + LONGEST_PAUSE_TURNS, now));
    PlateWords w;
    w.resume = local && pause_eligible(match, *local);
    if (phone) {
      w.title = "Paused";
      w.lines = caption_lines("Asked by", name, "");
      w.lines.push_back(fmt::format("Resumes in {}", left));
    } else {
      w.title = "PAUSED";
      w.lines = {fmt::format("asked by {} \u00b7 resumes by itself in {}", short_name(name), left)};
    }
    return w;
  }
  if (const auto* r = std::get_if<ps::Resuming>(&view.state)) {
    PlateWords w;
    w.title = fmt::format("Resuming in {}", resume_count(r->start, now));
    if (!r->by) w.lines = {"The pause ends by itself"};
    else if (phone) w.lines = caption_lines("", pause_realm_name(match, *r->by), "resumes the match");
    else w.lines = {fmt::format("{} resumes the match", short_name(pause_realm_name(match, *r->by)))};
    return w;
  }
  return std::nullopt;
}

std::optional<VoteCardWords> vote_card_words(const net::PauseView& view, const sim::Match& match,
                                             std::optional<u16> local, const PauseMarks& marks, bool phone) {
  const auto* vote = std::get_if<ps::Voting>(&view.state);
  if (!vote || !local || *local == 0 || !pause_eligible(match, *local)) return std::nullopt;
  VoteCardWords w;
  w.answered = vote->asker == *local || pause_voted(view, *local) || marks.answered_vote == vote->start;
  if (w.answered) {
    w.lines = {waiting_line(phone, view)};
    return w;
  }
  w.lines = asks_to_pause_lines(phone, pause_realm_name(match, vote->asker));
  w.time_left = game::format_clock(left_of(vote->start + VOTE_TURNS, view.next_turn));
  return w;
}

net::PauseView staged_pause_view(std::string_view scene, const sim::Match& match, u16 local) {
  const u32 now = match.tick;
  u16 a = 0, b = 0;
  for (u16 r = 1; r < match.players.size(); ++r) {
    if (!match.players[r].seated || r == local) continue;
    if (a == 0) a = r;
    else if (b == 0) b = r;
  }
  if (a == 0) a = local;
  if (b == 0) b = a;
  const auto back = [&](u32 turns) { return now > turns ? now - turns : 0; };
  net::PauseView v;
  v.next_turn = now;
  if (scene == "paused") {
    v.state = ps::Paused{a, back(190)};
    v.last_turn_paused = true;
  } else if (scene == "resuming") {
    v.state = ps::Resuming{back(10), a, a};
    v.last_turn_paused = true;
  } else if (scene == "pause-vote" || scene == "pause-asked") {
    const u16 asker = scene == "pause-vote" ? a : local;
    v.state = ps::Voting{back(30), asker};
    v.vote_required = {local, a, b};
    v.vote_yes = {asker};
  }
  return v;
}

void online_pause_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now,
                       HudActions& actions) {
  LobbyUiState* net = hud.net.get();
  const std::optional<net::PauseView> view = net && net->view ? net->view->pause : std::nullopt;
  if (!net) return;
  PauseMarks& marks = net->pause_marks;
  if (!view) {
    marks = PauseMarks{};
    return;
  }
  for (std::string& text : new_pause_events(*view, match, local, marks))
    push_feed_message(hud, std::move(text), TOAST_COLOUR, TOAST_KIND, now);
  if (std::optional<std::string> text = dropped_order_toast(*view, marks))
    push_feed_message(hud, std::move(*text), TOAST_COLOUR, TOAST_KIND, now);
  marks.button = pause_button_state(view, match, local);

  const ui::Rect screen = ctx.screen_rect();
  const bool phone = hud.layout_class == 2;
  const std::optional<PlateWords> plate = plate_words(*view, match, local, phone);
  if (plate) {
    const ui::LayerId veil{ui::Order::Background, ui::Id::make("pause_held_dim")};
    ui::Ui shade(ctx, veil, veil.id, screen);
    shade.painter().rect_filled(screen, ui::CornerRadius::same(0), HELD_VEIL);
  }
  // The open pause menu carries the same Resume as its first entry: the plate
  // waits until the menu is put away instead of covering it.
  if (plate && !hud.pause_open) {
    bool resume = false;
    hud_float_panel(ctx, "pauseplate", ui::Align2::center_center(), {0, 0}, ui::Order::Foreground, ui::AMBER,
                            [&](ui::Ui& ui) {
                              pause_plate_body(ui, [&](ui::Ui& column) {
                                std::optional<ui::Rect> button;
                                pause_plate(column, plate->title, hud.touch_scale, plate->lines, plate->resume, resume,
                                            &button);
                                if (button) add_touch_target(hud, column.clip_rect(), *button);
                              });
                            });
    if (resume) actions.push_back(hud_action::Order{sim::Action{sim::actions::ResumePlay{}}});
  }
}

f32 pause_vote_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local, f32 top, f32 left,
                    f32 right, HudActions& actions) {
  LobbyUiState* net = hud.net.get();
  const std::optional<net::PauseView> view = net && net->view ? net->view->pause : std::nullopt;
  if (!view) return top;
  PauseMarks& marks = net->pause_marks;
  const ui::Rect screen = ctx.screen_rect();
  const std::optional<VoteCardWords> card = vote_card_words(*view, match, local, marks, hud.layout_class == 2);
  if (!card) return top;
  const auto* vote = std::get_if<ps::Voting>(&view->state);
  const std::optional<f32> touch = hud.touch_scale;
  const f32 size = touch ? 15 * *touch : 13;
  // Centred, moved left (never right) until its right edge (last frame's width)
  // is 12 left of the right limit, but not past the left limit.
  const f32 w = ui::remembered_area_size(ctx, ui::Id::make("pausevote")).transform([](ui::Vec2 v) { return v.x; }).value_or(0.0f);
  const f32 cx = screen.center().x;
  f32 x = std::max(right - 12 - (w / 2 + cx), left + w / 2 - cx);
  x = std::min(x, 0.0f);
  if (std::isnan(x)) x = 0;
  const ui::Rect rect = hud_float_panel(
      ctx, "pausevote", ui::Align2::center_top(), {x, top - screen.min.y}, ui::Order::Foreground, ui::AMBER,
      [&](ui::Ui& ui) {
        std::vector<std::string> lines = card->lines;
        if (card->time_left) lines.push_back(*card->time_left);
        const usize head = card->lines.size();
        std::string status;
        for (const std::string& l : card->lines) status += (status.empty() ? "" : " ") + l;
        pause_vote_body(
            ui, card->answered, status, hud.touch_scale, lines,
            [&](ui::Ui& row, const std::string& l, usize i) { line(row, l, size, i < head ? ui::LIGHT_TEXT : ui::GOLD); },
            [&](ui::Ui& row) {
              const bool yes = vote_button(row, hud, "Yes", true, touch).clicked();
              const bool no = vote_button(row, hud, "No", false, touch).clicked();
              if (!yes && !no) return;
              actions.push_back(hud_action::Order{sim::Action{sim::actions::VotePause{yes}}});
              if (vote) marks.answered_vote = vote->start;
            });
      });
  return std::max(top, rect.max.y + 8);
}

}  // namespace wq::hud
