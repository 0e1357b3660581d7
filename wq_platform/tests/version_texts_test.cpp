#include "wq_platform/version_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wq::platform {
namespace {

using ::testing::MatchesRegex;

TEST(VersionTexts, ShortVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"2.3.0", "2.3"}, {"1.2.0", "1.2"}, {"1.0", "1.0"},  {"1.2.3.0", "1.2.3.0"},
      {"1.0.14", "1.0.14"}, {".0", ".0"}, {"10.0", "10.0"}, {"1.10.0", "1.10"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(short_version(in), out) << in;
}

TEST(VersionTexts, CompareVersions) {
  using std::strong_ordering;
  struct Case {
    const char* a;
    const char* b;
    std::optional<strong_ordering> order;
  } cases[] = {
      {"1.0.14", "1.0.14", strong_ordering::equal},
      {"1.0.14.0", "1.0.14", strong_ordering::equal},  // missing parts count 0
      {" 1.1 ", "1.0.14", strong_ordering::greater},   // trimmed
      {"1.0.9", "1.0.14", strong_ordering::less},      // numbers, not text
      {"2", "1.99.99.99", strong_ordering::greater},
      {"1.0.x", "1.0.14", std::nullopt},
      {"1.0.0.0.1", "1.0.14", std::nullopt},           // five parts
      {"1..2", "1.0.14", std::nullopt},
      {"", "1.0.14", std::nullopt},
      {"-1", "1", std::nullopt},
      {"99999999999999999999", "1", std::nullopt},     // beyond 64 bits
  };
  for (const auto& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " / " << c.b;
}

TEST(VersionTexts, OwnVersionLines) {
  // The build tag is the build's own seven-character commit tag.
  EXPECT_EQ(build_tag().size(), 7u);
  const std::string own = "Velmora " + short_version(game_version()) + " (" + std::string(build_tag()) + ")";
  EXPECT_THAT(version_text(), MatchesRegex("Velmora [0-9.]+ \\([0-9a-f]{7}(, modified)?\\)"));
  EXPECT_EQ(version_text(), build_modified() ? "Velmora " + short_version(game_version()) + " (" +
                                                   std::string(build_tag()) + ", modified)"
                                             : own);
  EXPECT_EQ(menu_version_line(), "Velmora " + short_version(game_version()) + " · " + std::string(build_tag()));
  EXPECT_EQ(own_version_text(), "Another version. You have " + own + "; both need the same.");
  EXPECT_EQ(other_version_message(),
            "This lobby has another version of Velmora. You have " + own + "; everyone in a lobby needs the same.");
}

TEST(VersionTexts, LobbyVersionNote) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.0.14", "This lobby plays another build of Velmora 1.0.14."},
      {"1.0.14.0", "This lobby plays another build of Velmora 1.0.14.0."},  // equal, shown as sent
      {"1.1.0", "This lobby plays Velmora 1.1. Update to join."},
      {" 1.1.0 ", "This lobby plays Velmora 1.1. Update to join."},
      {"1.0.9", "This lobby plays Velmora 1.0.9, an older version."},
      {"   ", "This lobby plays an older Velmora."},
      {"", "This lobby plays an older Velmora."},
      {"1.0.b", "This lobby plays another version of Velmora."},
      {"1.0.0.0.14", "This lobby plays another version of Velmora."},
  };
  for (auto [lobby, note] : cases) EXPECT_EQ(lobby_version_note(lobby, "1.0.14"), note) << lobby;
  EXPECT_EQ(lobby_version_note(game_version()),
            "This lobby plays another build of Velmora " + short_version(game_version()) + ".");
}

}  // namespace
}  // namespace wq::platform
