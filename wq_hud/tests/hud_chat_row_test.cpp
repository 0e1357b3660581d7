// The match chat row: what a send makes of the typed line, and when it sends.

#include <gtest/gtest.h>

#include "wq_hud/hud.h"
#include "wq_hud/panels/chat_row.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

class ChatRow : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame() {
    hud_.touch_zones.clear();
    h_.frame([&](ui::Ui& ui) { chat_row(ui, hud_, touch_, 1, actions_); });
  }
  void click(std::string_view label, ui::WidgetType type = ui::WidgetType::Button) {
    frame();
    const ui::WidgetReport* w = h_.report(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  std::vector<std::string> emotes() const {
    std::vector<std::string> out;
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<hud_action::Order>(&a))
        if (const auto* e = o->action.template get_if<sim::actions::Emote>()) out.push_back(e->text);
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{800, 200}};
  Hud hud_;
  HudActions actions_;
  bool touch_ = false;
};

TEST_F(ChatRow, SendTrimsTheLineAndEmptiesTheField) {
  hud_.chat_text = "  gg  ";
  click("Send");
  EXPECT_EQ(emotes(), (std::vector<std::string>{"gg"}));
  EXPECT_TRUE(hud_.chat_text.empty());
}

TEST_F(ChatRow, ABlankLineSendsNothingAndStays) {
  hud_.chat_text = "   ";
  click("Send");
  EXPECT_TRUE(emotes().empty());
  EXPECT_EQ(hud_.chat_text, "   ");
}

// Any of Unicode's white space counts, not only ASCII's.
TEST_F(ChatRow, UnicodeWhiteSpaceIsTrimmedToo) {
  struct Case {
    std::string typed;
    std::vector<std::string> sent;
  };
  const Case cases[] = {{"\u3000gg\u00a0", {"gg"}},
                        {"\u2003g\u00a0g\u205f", {"g\u00a0g"}},
                        {"\u2003 \u3000\u00a0", {}}};
  for (const Case& c : cases) {
    hud_.chat_text = c.typed;
    actions_.clear();
    click("Send");
    EXPECT_EQ(emotes(), c.sent) << c.typed;
    EXPECT_EQ(hud_.chat_text, c.sent.empty() ? c.typed : "") << c.typed;
  }
}

TEST_F(ChatRow, EnterWithoutTheFieldsFocusSendsNothing) {
  hud_.chat_text = "hello";
  frame();
  h_.key(ui::keys::ENTER);
  frame();
  EXPECT_TRUE(emotes().empty());
  EXPECT_EQ(hud_.chat_text, "hello");
}

TEST_F(ChatRow, EnterAsTheFieldLosesItsFocusSendsTheWordAlone) {
  hud_.chat_text = " gg ";
  click(" gg ", ui::WidgetType::TextEdit);
  h_.key(ui::keys::ENTER);
  frame();
  frame();
  EXPECT_EQ(emotes(), (std::vector<std::string>{"gg"}));
  EXPECT_TRUE(hud_.chat_text.empty());
}

TEST_F(ChatRow, TheTouchLayoutNamesTheFieldAndTheButton) {
  frame();
  EXPECT_TRUE(hud_.touch_zones.empty()) << "the desktop adds no touch areas";
  touch_ = true;
  frame();
  const ui::WidgetReport* send = h_.report(ui::WidgetType::Button, "Send");
  ASSERT_TRUE(send);
  ASSERT_EQ(hud_.touch_zones.size(), 2u);
  EXPECT_EQ(hud_.touch_zones[0].kind, 40u);
  EXPECT_EQ(hud_.touch_zones[1].kind, 41u);
  EXPECT_EQ(hud_.touch_zones[1].rect, send->rect);
  EXPECT_LT(hud_.touch_zones[0].rect.max.x, send->rect.min.x) << "the field stands before the button";
}

}  // namespace
}  // namespace wq::hud
