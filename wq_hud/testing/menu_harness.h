#pragma once
// The front end over the headless GUI for tests: menu frames of a `Hud` on a
// steady clock, the widget log to read, clicks and keys by widget label.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/frame/menu.h"
#include "wq_hud/hud.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::menu_testing {

using ui::WidgetType;

class MenuHarness {
 public:
  explicit MenuHarness(ui::Vec2 screen = {1600, 900}) : h_(screen) {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      const f32 now = static_cast<f32>(h_.runner().time());
      h_.frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, now, actions_); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  bool shows(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return true;
    return false;
  }
  void click(std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
  }
  void key(const char* name) {
    h_.key(name);
    frames();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label || w.info.typ == WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
  usize go_online() const {
    return static_cast<usize>(std::count_if(actions_.begin(), actions_.end(), [](const HudAction& a) {
      return std::holds_alternative<hud_action::GoOnline>(a);
    }));
  }

  ui::testing::Harness h_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
};

}  // namespace wq::hud::menu_testing
