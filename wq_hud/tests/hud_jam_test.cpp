// The jam's pieces of the HUD: the support rules (rearm ticks, a contest's
// holder, the noticed jams, the check line), the static over a jammed realm's
// screen and the jam labels of a realm, over staged matches in a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/jam/support.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

// ---- support rules

TEST(HudSupportRules, CooldownEnd) {
  struct Case {
    std::string_view name;
    u32 shot, not_before, end;
  };
  const Case cases[] = {
      {"thirty ticks after the shot", 100, 120, 130},
      {"a later floor holds", 100, 140, 140},
      {"both the same", 100, 130, 130},
      {"the sum wraps as the ticks do", 0xFFFFFFF0u, 5, 14},
  };
  for (const Case& c : cases) EXPECT_EQ(cooldown_end_tick(c.shot, c.not_before), c.end) << c.name;
}

TEST(HudSupportRules, CooldownCountdown) {
  struct Case {
    u32 end, now;
    std::string_view text;
  };
  const Case cases[] = {{130, 125, "0.5"}, {130, 131, "0.0"}, {130, 130, "0.0"}, {130, 100, "3.0"}, {250, 13, "23.7"}};
  for (const Case& c : cases) EXPECT_EQ(cooldown_seconds_text(c.end, c.now), c.text) << c.end << " at " << c.now;
}

TEST(HudSupportRules, ContestHolder) {
  const std::vector<ContestEntry> entries{{1, 5, 2}, {2, 9, 3}, {3, 1, 3}};
  struct Case {
    std::string_view name;
    std::optional<u16> holder;
    std::optional<usize> index;
  };
  const Case cases[] = {
      {"no holder", std::nullopt, std::nullopt},
      {"the holder's entry", u16{2}, 0},
      {"the first of the holder's entries", u16{3}, 1},
      {"a holder without an entry", u16{7}, std::nullopt},
  };
  for (const Case& c : cases) {
    const ContestRecord record{entries, c.holder};
    const ContestEntry* e = contest_holder_entry(record);
    if (!c.index) {
      EXPECT_EQ(e, nullptr) << c.name;
    } else {
      EXPECT_EQ(e, &record.contenders[*c.index]) << c.name;
    }
  }
}

TEST(HudSupportRules, NoticedJamsThatTheMatchNoLongerHolds) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 500;
  m.jam_ends = {{1, 600}, {2, 650}, {3, 700}};
  // 1 still runs as noticed; 2 was replaced by a jam with another end; 3 was
  // lifted early (its end already passed); 4 the match never held.
  std::map<u16, u32> noticed{{1, 600}, {2, 640}, {3, 700}, {4, 900}};
  m.jam_ends[3] = 500;
  prune_jam_notices(m, noticed);
  EXPECT_EQ(noticed, (std::map<u16, u32>{{1, 600}}));
  m.tick = 600;
  prune_jam_notices(m, noticed);
  EXPECT_TRUE(noticed.empty()) << "a jam at its end tick is over";
}

TEST(HudSupportRules, CheckLine) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::vector<ui::Shape> shapes;
  ui::Rect square;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& ui) {
      const usize before = ui.ctx().graphics().list(ui.layer_id()).size();
      ui.horizontal([&](ui::Ui& row) {
        ui::Style style = row.style();
        style.spacing.item_spacing = {0, 0};
        row.set_style(std::make_shared<const ui::Style>(std::move(style)));
        square = ui::Rect::from_min_size(row.available_rect_before_wrap().min, {13, 13});
        check_line("Heritage researched")(row);
      });
      shapes.clear();
      const auto& list = ui.ctx().graphics().list(ui.layer_id());
      for (usize k = before; k < list.size(); ++k) shapes.push_back(list[k].shape);
    });
  const ui::WidgetReport* label = h.report(WidgetType::Label, "Heritage researched");
  ASSERT_TRUE(label);
  EXPECT_FLOAT_EQ(label->rect.min.x, square.max.x) << "the text starts right after the 13-point square";
  bool gold = false, below = true;
  for (const ui::Shape& s : shapes) {
    if (const auto* t = std::get_if<ui::TextShape>(&s)) {
      EXPECT_EQ(t->galley->job->sections[0].format.color, ui::Color32::from_rgb(196, 204, 222));
      continue;
    }
    if (const auto* p = std::get_if<ui::PathShape>(&s)) {
      gold |= p->stroke.color == ui::Color32::from_rgb(255, 205, 82) || p->fill == ui::Color32::from_rgb(255, 205, 82);
      for (const ui::Pos2& q : p->points) below &= q.y >= square.min.y + 0.12f * 13 - 0.01f;
    }
  }
  EXPECT_TRUE(gold) << "the check mark is gold";
  EXPECT_TRUE(below) << "the mark sits 0.12 of the size down";
}

}  // namespace
}  // namespace wq::hud
