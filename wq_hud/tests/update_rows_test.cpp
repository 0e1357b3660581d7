// The settings panel's update section on the Settings page: the address
// fields, the switch with "Check now", the status line of each check outcome,
// and the banner's answer in the menu or "Update after the match." in one.
#include <gtest/gtest.h>

#include "wq_hud/front/settings/panel.h"
#include "wq_hud/front/settings/update_rows.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/testing/menu_harness.h"

namespace wq::hud {
namespace {

using menu_testing::MenuHarness;
using ui::WidgetType;

void address(Hud& hud, platform::UpdateStatus status) {
  hud.update_section.checker = platform::new_update_checker(std::string("https://dl.example/downloads/version.json"));
  platform::store_update_status(*hud.update_section.checker.status, std::move(status));
}

TEST(UpdateRows, ShowEachStateOfTheCheck) {
  using namespace platform::update_status;
  const platform::Release release{"1.1", "abc1234", 0, "https://dl.example/downloads/Velmora-Windows.exe"};
  const struct {
    const char* what;
    std::optional<platform::UpdateStatus> status;  // none: no address
    bool checks_on;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  } cases[] = {
      {"no address", std::nullopt, true, {"Update address", "Poll address"}, {"Check for updates", "Check now"}},
      {"not checked", NotChecked{}, true, {"Check for updates", "Check now", "Not checked yet."}, {}},
      {"switched off", Newer{release}, false, {"Check for updates"}, {"Check now", "Velmora 1.1 is out.", "Download"}},
      {"newest", Newest{"09:05"}, true, {"You have the newest version (checked 09:05)."}, {"Download"}},
      {"newer", Newer{release}, true, {"Velmora 1.1 is out.", "Download"}, {"Update now"}},
      {"failed", Failed{}, true, {"Could not check."}, {}},
  };
  for (const auto& c : cases) {
    MenuHarness m({1600, 900});
    m.hud_.menu_page = 3;
    if (c.status) address(m.hud_, *c.status);
    m.hud_.update_section.checks_on = c.checks_on;
    m.frames(3);
    for (const std::string& t : c.shown) EXPECT_TRUE(m.shows(t)) << c.what << ": " << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(m.shows(t)) << c.what << ": " << t;
  }
}

TEST(UpdateRows, CheckNowStartsNoSecondCheckAndMatchesWaitForTheAnswer) {
  using namespace platform::update_status;
  MenuHarness m({1600, 900});
  m.hud_.menu_page = 3;
  address(m.hud_, Checking{});
  m.frames(3);
  EXPECT_TRUE(m.shows("Checking..."));
  m.click("Check now");
  EXPECT_EQ(platform::shared_status_snapshot(m.hud_.update_section.checker), platform::UpdateStatus(Checking{}));

  // During a match the settings sheet offers no answer, only the line.
  const platform::Release release{"1.1", "abc1234", 0, "https://dl.example/downloads/Velmora-Windows.exe"};
  Hud hud = new_hud({}, {}, false);
  address(hud, Newer{release});
  ui::testing::Harness h({1600, 900});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  h.settle([&](ui::Ui& ui) { update_section(ui, hud, settings_row_layout(hud, 900, 600)); });
  EXPECT_TRUE(h.report(WidgetType::Label, "Update after the match."));
  EXPECT_FALSE(h.report(WidgetType::Button, "Download"));
}

// On a touch screen "Check now" is a button of its own at least 120 x the
// scale wide. While a check runs it is shown disabled, and only it: the switch
// beside it stays enabled. A tap with no check running starts one.
TEST(UpdateRows, TheTouchCheckNow) {
  using namespace platform::update_status;
  struct Case {
    const char* what;
    platform::UpdateStatus status;
    bool enabled;
  };
  const Case cases[] = {{"not checked", NotChecked{}, true}, {"checking", Checking{}, false}};
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, true);
    hud.layout_class = 1;
    hud.touch_scale = 1.0f;  // the settings rows at 1.2
    // Nothing listens on this port: a started check fails at once.
    hud.update_section.checker = platform::new_update_checker(std::string("http://127.0.0.1:9/version.json"));
    platform::store_update_status(*hud.update_section.checker.status, c.status);
    hud.update_section.checks_on = true;
    ui::testing::Harness h({1600, 900});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const auto body = [&](ui::Ui& ui) { update_check_row(ui, hud, settings_row_layout(hud, 900, 1200)); };
    h.settle(body);
    const ui::WidgetReport* button = h.report(WidgetType::Button, "Check now");
    ASSERT_TRUE(button) << c.what;
    EXPECT_EQ(button->info.enabled, c.enabled) << c.what;
    EXPECT_GE(button->rect.width(), 120 * 1.2f) << c.what;
    bool switch_enabled = false;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.label == "Check for updates" && w.info.typ != WidgetType::Label) switch_enabled = w.info.enabled;
    EXPECT_TRUE(switch_enabled) << c.what;
    h.click(button->rect.center(), body);
    const platform::UpdateStatus after = platform::shared_status_snapshot(hud.update_section.checker);
    if (c.enabled)
      EXPECT_FALSE(std::holds_alternative<NotChecked>(after)) << c.what << ": the tap starts a check";
    else
      EXPECT_EQ(after, platform::UpdateStatus(Checking{})) << c.what;
  }
}

TEST(UpdateRows, ATypedAddressBecomesTheCheckersUnlessTheCommandLineGaveOne) {
  Hud hud = new_hud({}, {}, true);
  hud.update_section.checks_on = false;
  hud.update_url = "  https://mine.example/downloads/version.json ";
  apply_update_address(hud);
  EXPECT_EQ(hud.update_section.checker.address, "https://mine.example/downloads/version.json");
  EXPECT_EQ(hud.update_section.base_address, "https://mine.example/downloads/version.json");
  hud.update_url = "";
  apply_update_address(hud);
  EXPECT_EQ(hud.update_section.checker.address, std::nullopt);
  hud.update_url_locked = true;
  hud.update_url = "https://other.example/v.json";
  apply_update_address(hud);
  EXPECT_EQ(hud.update_section.checker.address, std::nullopt);
}

// The address fields show the address in use: the one given for the run when
// there is one (the saved setting stays as it was, to be saved unchanged),
// else the saved setting.
TEST(UpdateRows, TheFieldsShowTheAddressGivenForTheRun) {
  struct Case {
    const char* what;
    bool update_given, poll_given;
    std::vector<std::string> fields;  // the update field's, then the poll field's
  };
  const Case cases[] = {
      {"both saved", false, false, {"https://saved.example/version.json", "https://saved.example/polls"}},
      {"the update address given", true, false, {"https://given.example/version.json", "https://saved.example/polls"}},
      {"the poll address given", false, true, {"https://saved.example/version.json", "https://given.example/polls"}},
  };
  for (const Case& c : cases) {
    MenuHarness m({1600, 900});
    m.hud_.menu_page = 3;
    m.hud_.update_url = "https://saved.example/version.json";
    m.hud_.poll_url = "https://saved.example/polls";
    if (c.update_given) {
      m.hud_.update_url_locked = true;
      m.hud_.update_section.base_address = "https://given.example/version.json";
    }
    if (c.poll_given) {
      m.hud_.poll_url_locked = true;
      m.hud_.poll.endpoint = "https://given.example/polls";
    }
    m.frames(3);
    std::vector<std::string> fields;
    for (const ui::WidgetReport& w : m.h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::TextEdit && w.info.label.find("example") != std::string::npos)
        fields.push_back(w.info.label);
    EXPECT_EQ(fields, c.fields) << c.what;
    EXPECT_EQ(m.hud_.update_url, "https://saved.example/version.json") << c.what << ": the setting is kept";
    EXPECT_EQ(m.hud_.poll_url, "https://saved.example/polls") << c.what;
  }
}

}  // namespace
}  // namespace wq::hud
