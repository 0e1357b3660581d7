#include "wq_hud/jam/support.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u32 REARM_TICKS = 30;
constexpr ui::IconKind CHECK_MARK = ui::IconKind::Check;  // kind 35
constexpr ui::Color32 CHECK_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 CHECK_TEXT = ui::Color32::from_rgb(196, 204, 222);

}  // namespace

u32 cooldown_end_tick(u32 shot, u32 not_before) { return std::max(shot + REARM_TICKS, not_before); }

const ContestEntry* contest_holder_entry(const ContestRecord& contest) {
  if (!contest.holder) return nullptr;
  const auto it = std::find_if(contest.contenders.begin(), contest.contenders.end(),
                               [&](const ContestEntry& e) { return e.realm == *contest.holder; });
  return it == contest.contenders.end() ? nullptr : &*it;
}

void prune_jam_notices(const sim::Match& match, std::map<u16, u32>& noticed) {
  for (auto it = noticed.begin(); it != noticed.end();) {
    const auto [jammed, until] = sim::jammed_until(match, it->first);
    it = jammed && until == it->second ? std::next(it) : noticed.erase(it);
  }
}

std::function<void(ui::Ui&)> check_line(std::string text) {
  return [text = std::move(text)](ui::Ui& ui) {
    const ui::FontId font = ui::body_font(13);
    const f32 h = font.size;
    const auto [square, response] = ui.allocate_exact_size({h, h}, ui::Sense::hover());
    ui::draw_icon(ui.painter(), square.translate({0, 0.12f * h}), CHECK_MARK, CHECK_GOLD);
    ui::Label(ui::LayoutJob::simple_singleline(text, font, CHECK_TEXT)).ui(ui);
  };
}

}  // namespace wq::hud
