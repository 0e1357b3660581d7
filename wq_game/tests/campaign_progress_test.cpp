// The campaign progress file: what reads as fresh progress, what is read, and
// the exact text that a save writes through its temporary file.

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"
#include "wq_game/campaign/progress.h"
#include "wq_platform/platform.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::game {
namespace {

namespace fs = std::filesystem;

class CampaignFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wq_campaign_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "campaign.json"; }
  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

CampaignProgress with_one_mission() {
  CampaignProgress p;
  p.missions["ch1"] = MissionRecord{.done = true, .medals = {"Iron Cross"}, .best_ticks = 5800, .held_secs = {}, .tries = 2};
  return p;
}

TEST_F(CampaignFile, AFileOverTheLimitReadsAsFreshAndOneAtTheLimitIsRead) {
  const std::string text = R"({"version":1,"seen_finale":true})";
  const std::string at_limit = text + std::string(CAMPAIGN_FILE_LIMIT - text.size(), ' ');
  write(at_limit);
  ASSERT_EQ(fs::file_size(file()), 65536u);
  EXPECT_TRUE(read_campaign_progress(file()).seen_finale) << "exactly 65,536 bytes are read";
  write(at_limit + " ");
  ASSERT_EQ(fs::file_size(file()), 65537u);
  EXPECT_EQ(read_campaign_progress(file()), CampaignProgress{}) << "one byte more is too large, even valid JSON";
}

TEST_F(CampaignFile, WhatCannotBeUsedReadsAsFreshProgress) {
  struct Case {
    const char* what;
    const char* text;
  };
  for (const Case& c : {Case{"version 2", R"({"version":2,"seen_finale":true})"},
                        Case{"an unknown story speed", R"({"version":1,"seen_finale":true,"story_speed":"quick"})"},
                        Case{"trailing text", R"({"seen_finale":true} x)"},
                        Case{"a key given twice", R"({"seen_finale":true,"seen_finale":true})"},
                        Case{"a number beyond u32", R"({"version":1,"missions":{"a":{"tries":4294967296}},"seen_finale":true})"},
                        Case{"not JSON", "seen_finale = true"}}) {
    write(c.text);
    EXPECT_EQ(read_campaign_progress(file()), CampaignProgress{}) << c.what;
  }
  EXPECT_EQ(read_campaign_progress(dir_ / "missing.json"), CampaignProgress{}) << "a missing file";
  EXPECT_EQ(read_campaign_progress(dir_), CampaignProgress{}) << "a folder";
}

// The progress of a folder and of the roaming data folder: the folder's
// campaign.json, and fresh progress without a folder.
TEST_F(CampaignFile, TheFileOfAFolderAndOfTheRoamingFolder) {
  write(R"({"version":1,"skip_tutorials":true})");
  EXPECT_TRUE(campaign_progress_in(dir_).skip_tutorials);
  EXPECT_EQ(campaign_progress_in(std::nullopt), CampaignProgress{});
  EXPECT_EQ(campaign_progress_in(dir_ / "elsewhere"), CampaignProgress{}) << "a folder without the file";

  const fs::path roaming = dir_ / "config" / platform::PRODUCT_FOLDER;
  fs::create_directories(roaming);
  ASSERT_TRUE(save_campaign_progress(with_one_mission(), roaming / "campaign.json"));
  {
    const platform::testing::ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").string());
    EXPECT_EQ(load_campaign_progress(), with_one_mission());
  }
  {
    // No roaming data folder at all: fresh progress, and nothing is made.
    const platform::testing::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const platform::testing::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(load_campaign_progress(), CampaignProgress{});
  }
}

TEST_F(CampaignFile, SavingFreshProgressWritesTheFiveKeysThroughTheTemporaryFile) {
  ASSERT_TRUE(save_campaign_progress(CampaignProgress{}, file()));
  EXPECT_EQ(read(),
            "{\n"
            "  \"version\": 1,\n"
            "  \"missions\": {},\n"
            "  \"seen_finale\": false,\n"
            "  \"skip_tutorials\": false,\n"
            "  \"story_speed\": \"normal\"\n"
            "}\n");
  EXPECT_FALSE(fs::exists(dir_ / "campaign.json.tmp")) << "no temporary file is left";
}

TEST_F(CampaignFile, ARecordIsWrittenWithANullBestAndWithoutAbsentHeldSeconds) {
  CampaignProgress p;
  p.missions["b"] = MissionRecord{.done = false, .medals = {}, .best_ticks = {}, .held_secs = {}, .tries = 0};
  p.missions["a"] = MissionRecord{.done = true, .medals = {"M \"1\""}, .best_ticks = 7, .held_secs = 13, .tries = 1};
  p.story_speed = StorySpeed::Fast;
  ASSERT_TRUE(save_campaign_progress(p, dir_ / "nested" / "deeper" / "campaign.json"));
  std::ifstream in(dir_ / "nested" / "deeper" / "campaign.json");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text,
            "{\n"
            "  \"version\": 1,\n"
            "  \"missions\": {\n"
            "    \"a\": {\n"
            "      \"done\": true,\n"
            "      \"medals\": [\n"
            "        \"M \\\"1\\\"\"\n"
            "      ],\n"
            "      \"best_ticks\": 7,\n"
            "      \"held_secs\": 13,\n"
            "      \"tries\": 1\n"
            "    },\n"
            "    \"b\": {\n"
            "      \"done\": false,\n"
            "      \"medals\": [],\n"
            "      \"best_ticks\": null,\n"
            "      \"tries\": 0\n"
            "    }\n"
            "  },\n"
            "  \"seen_finale\": false,\n"
            "  \"skip_tutorials\": false,\n"
            "  \"story_speed\": \"fast\"\n"
            "}\n")
      << "ids in ascending order whatever the order of insertion";
  EXPECT_EQ(read_campaign_progress(dir_ / "nested" / "deeper" / "campaign.json"), p);
}

TEST_F(CampaignFile, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  ASSERT_TRUE(save_campaign_progress(with_one_mission(), file()));
  const std::string before = read();
  fs::create_directories(dir_ / "campaign.json.tmp");  // the temporary file cannot be made
  const Result<void> saved = save_campaign_progress(CampaignProgress{}, file());
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().message().find("campaign.json"), std::string::npos) << saved.error().message();
  EXPECT_EQ(read(), before);
}

TEST_F(CampaignFile, ARefusedFileIsKeptAsBadAndANewerOneIsNeverWrittenOver) {
  struct Case {
    const char* what;
    std::string text;
    bool newer;  // left in place and refused to the writer, else moved aside
    std::string said;
  };
  const std::string earned = R"({"version":1,"missions":{"ch1":{"done":true,"medals":["Iron Cross"],"tries":3}})";
  for (const Case& c : {
           Case{"trailing text", earned + "} x", false, "is not campaign progress this game can read ("},
           Case{"a number past u32", R"({"version":1,"missions":{"ch1":{"tries":4294967296}}})", false,
                "is not campaign progress this game can read ("},
           Case{"a key given twice", R"({"version":1,"skip_tutorials":true,"skip_tutorials":false})", false,
                "is not campaign progress this game can read ("},
           Case{"garbage", "\x01\x02 not json", false, "is not campaign progress this game can read ("},
           Case{"version 0", R"({"version":0,"seen_finale":true})", false,
                "holds campaign progress of version 0, where this game reads version 1"},
           Case{"too large", earned + std::string(CAMPAIGN_FILE_LIMIT, ' '), false,
                fmt::format("is {} bytes, more than the 65536 campaign progress takes", earned.size() + CAMPAIGN_FILE_LIMIT)},
           Case{"version 2", R"({"version":2,"seen_finale":true})", true,
                "holds campaign progress of version 2, newer than this game's 1: it is left as it is, not written over"},
       }) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(c.text);
    test_support::LogCapture log;
    EXPECT_EQ(read_campaign_progress(file()), CampaignProgress{}) << c.what;
    EXPECT_EQ(read_campaign_progress(file()), CampaignProgress{}) << c.what << ", read again";
    const std::string said = log.text();
    const std::string line = file().string() + " " + c.said;
    EXPECT_NE(said.find(line), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << c.what << " is said once: " << said;
    CampaignProgress changed;
    changed.skip_tutorials = true;
    const Result<void> saved = save_campaign_progress(changed, file());
    const fs::path bad = dir_ / "campaign.json.bad";
    std::ifstream kept(c.newer ? file() : bad, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text) << c.what << " is kept whole";
    if (c.newer) {
      ASSERT_FALSE(saved) << c.what;
      EXPECT_NE(saved.error().message().find("it is not written over"), std::string::npos) << saved.error().message();
      EXPECT_FALSE(fs::exists(bad)) << c.what;
    } else {
      ASSERT_TRUE(saved) << c.what << ": " << saved.error().message();
      EXPECT_TRUE(read_campaign_progress(file()).skip_tutorials) << c.what << ": the next save writes a file of its own";
    }
  }
}

TEST_F(CampaignFile, ASecondRefusedFileIsKeptBesideTheFirst) {
  write("first damage");
  (void)read_campaign_progress(file());
  write("second damage");
  (void)read_campaign_progress(file());
  std::ifstream first(dir_ / "campaign.json.bad"), second(dir_ / "campaign.json.bad.1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "first damage");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "second damage");
}

TEST_F(CampaignFile, ALinkIsWrittenThrough) {
  fs::create_directories(dir_ / "dotfiles");
  const fs::path real = dir_ / "dotfiles" / "campaign.json";
  std::ofstream(real) << R"({"version":1})";
  fs::create_symlink(real, file());
  ASSERT_TRUE(save_campaign_progress(with_one_mission(), file()));
  EXPECT_TRUE(fs::is_symlink(file())) << "the link stays";
  EXPECT_EQ(read_campaign_progress(real), with_one_mission()) << "the file it names holds the save";
  EXPECT_FALSE(fs::exists(dir_ / "dotfiles" / "campaign.json.tmp"));
}

// ---- the readers of the text

TEST(CampaignProgressReaders, ReadTheFormsTheFileMayTake) {
  struct Case {
    const char* what;
    const char* text;
    CampaignProgress want;
  };
  CampaignProgress empty_record;
  empty_record.missions["m"] = MissionRecord{};
  CampaignProgress only_done;
  only_done.missions["m"] = MissionRecord{.done = true, .medals = {}, .best_ticks = {}, .held_secs = {}, .tries = 0};
  CampaignProgress later;
  later.missions["m"].tries = 2;
  CampaignProgress slow;
  slow.story_speed = StorySpeed::Slow;
  CampaignProgress seen;
  seen.seen_finale = true;
  for (const Case& c : {
           Case{"an empty object", "{}", CampaignProgress{}},
           Case{"an empty record", R"({"version":1,"missions":{"m":{}}})", empty_record},
           Case{"a record of done alone", R"({"missions":{"m":{"done":true}}})", only_done},
           Case{"a null best time", R"({"missions":{"m":{"done":true,"best_ticks":null,"held_secs":null}}})", only_done},
           Case{"an id given twice keeps the later", R"({"missions":{"m":{"tries":1},"m":{"tries":2}}})", later},
           Case{"unknown keys anywhere", R"({"x":[1,{"y":[]}],"missions":{"m":{"z":{"q":null},"tries":2}}})", later},
           Case{"the one-key object form of a speed", R"({"story_speed":{"slow":null}})", slow},
           Case{"the whole file as an array", R"([1, {}, true])", seen},
           Case{"a record as an array", R"({"missions":{"m":[true]}})", only_done},
       }) {
    const json::Result<CampaignProgress> got = read_campaign_progress_json(c.text);
    ASSERT_TRUE(got) << c.what << ": " << got.error().to_string();
    EXPECT_EQ(*got, c.want) << c.what;
  }
  // A version of 2 reads here; only the file reader refuses it.
  EXPECT_EQ(read_campaign_progress_json(R"({"version":2})")->version, 2u);
}

TEST(CampaignProgressReaders, RefuseTheWholeFileForOneBadValue) {
  for (const char* text : {
           R"({"missions":{"m":{"tries":null}}})",
           R"({"version":1,"version":1})",
           R"({"story_speed":"Fast"})",
           R"({"story_speed":{"slow":1}})",
           R"({"story_speed":{"slow":null,"fast":null}})",
           R"({"version":4294967296})",
           R"({"version":-1})",
           R"({"version":1.5})",
           R"({"seen_finale":null})",
           R"({"missions":[]})",
           R"([1, {}, true, false, "normal", 6])",
           R"({"missions":{"m":{"done":true})",
           "{} {}",
       })
    EXPECT_FALSE(read_campaign_progress_json(text)) << text;
  std::string deep(200, '[');
  deep += std::string(200, ']');
  EXPECT_FALSE(read_campaign_progress_json(R"({"x":)" + deep + "}")) << "nesting past the reader's limit";
}

TEST(CampaignProgressReaders, EachReaderLeavesThePositionAfterItsValue) {
  json::Reader r(R"("fast", {"a":{"tries":3}} rest)");
  EXPECT_EQ(read_story_speed(r), u8{2});
  ASSERT_EQ(r.peek(), ',');
  r.bump();
  const auto missions = read_missions_map(r);
  ASSERT_TRUE(missions);
  EXPECT_EQ(missions->at("a").tries, 3u);
  EXPECT_EQ(r.peek(), 'r');
}

}  // namespace
}  // namespace wq::game
