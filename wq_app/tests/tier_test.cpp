// The kind of machine: phone GPUs read from the adapter's name, the window's
// tier choice, and the quality governor's notices.
#include "wq_app/window/quality/tier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using wq::test_support::LogCapture;

TEST(GpuTier, NumberAfterAWord) {
  struct Case {
    std::string_view text, word;
    std::optional<u32> number;
  };
  const Case cases[] = {
      {"adreno (tm) 740", "adreno", 740}, {"mali-g57 mc2", "mali", 57},   {"mali-g710", "mali", 710},
      {"adreno", "adreno", std::nullopt}, {"powervr", "mali", std::nullopt},
      {"mali-g99999999999", "mali", std::nullopt},  // past 32 bits
      {"x adreno 6 adreno 7", "adreno", 6},         // the first occurrence
  };
  for (const Case& c : cases) EXPECT_EQ(number_after(c.text, c.word), c.number) << c.text;
}

TEST(GpuTier, PhoneGpusByFamilyAndNumber) {
  struct Case {
    std::string_view name;
    game::GpuTier tier;
    std::string_view reason;
  };
  const Case cases[] = {
      {"Adreno (TM) 640", game::GpuTier::Mobile, "GPU 'Adreno (TM) 640' is a recent phone's"},
      {"Adreno (TM) 619", game::GpuTier::Budget, "GPU 'Adreno (TM) 619' is a budget phone's"},
      {"Adreno", game::GpuTier::Mobile, "GPU 'Adreno' not known: Mobile, the governor watching"},
      {"Mali-G78 MP14", game::GpuTier::Mobile, "is a recent phone's"},
      {"Mali-G710 MC10", game::GpuTier::Mobile, "is a recent phone's"},
      {"Mali-G57 MC2", game::GpuTier::Budget, "is a budget phone's"},
      {"Mali-G68", game::GpuTier::Budget, "is a budget phone's"},
      {"Mali-G610 MC6", game::GpuTier::Budget, "is a budget phone's"},
      {"Mali-G1-Ultra", game::GpuTier::Mobile, "is a recent phone's"},
      {"Mali-T880", game::GpuTier::Budget, "is a budget phone's"},
      {"Mali-400 MP", game::GpuTier::Budget, "is a budget phone's"},
      {"Mali-G4x", game::GpuTier::Mobile, "not known"},
      {"Mali-G20", game::GpuTier::Mobile, "not known"},
      {"Mali GPU", game::GpuTier::Mobile, "not known"},
      {"PowerVR Rogue GE8320", game::GpuTier::Budget, "is a budget phone's"},
      {"PowerVR B-Series DxT", game::GpuTier::Mobile, "is a recent phone's"},
      {"PowerVR cxt 48-1536", game::GpuTier::Mobile, "is a recent phone's"},
      {"Xclipse 920", game::GpuTier::Mobile, "is a recent phone's"},
      {"Immortalis-G715", game::GpuTier::Mobile, "is a recent phone's"},
      // The first family that matches decides.
      {"Adreno 500 with Mali-G78", game::GpuTier::Budget, "is a budget phone's"},
  };
  for (const Case& c : cases) {
    PhoneGpuClass k = classify_phone_gpu(c.name, std::nullopt);
    EXPECT_EQ(k.tier, c.tier) << c.name;
    ASSERT_EQ(k.reasons.size(), 2u);
    EXPECT_THAT(k.reasons[0], HasSubstr(c.reason)) << c.name;
    EXPECT_EQ(k.reasons[1], "memory not known");
  }
}

TEST(GpuTier, MemoryUnderFiveThousandMegabytesMakesABudgetPhone) {
  PhoneGpuClass small = classify_phone_gpu("Adreno (TM) 740", 4096);
  EXPECT_EQ(small.tier, game::GpuTier::Budget);
  EXPECT_EQ(small.reasons[1], "4.0 GB of memory is under 6 GB");
  PhoneGpuClass big = classify_phone_gpu("Adreno (TM) 740", 8192);
  EXPECT_EQ(big.tier, game::GpuTier::Mobile);
  EXPECT_EQ(big.reasons[1], "8.0 GB of memory");
  EXPECT_EQ(classify_phone_gpu("Adreno (TM) 740", 4999).tier, game::GpuTier::Budget);
  EXPECT_EQ(classify_phone_gpu("Adreno (TM) 740", 5000).tier, game::GpuTier::Mobile);
  EXPECT_EQ(tier_text(game::GpuTier::Mobile, classify_phone_gpu("Adreno (TM) 740", std::nullopt).reasons),
            "tier: Mobile (GPU 'Adreno (TM) 740' is a recent phone's; memory not known)");
}

TEST(MachineTier, MachineOptionThenPhoneThenSharedGraphics) {
  struct Case {
    std::string_view adapter;
    std::optional<game::GpuTier> machine;
    TierChoice choice;
    std::string_view logged;  // empty: no line
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, {game::GpuTier::Laptop, ""}, ""},
      {"Intel(R) UHD Graphics 620", std::nullopt, {game::GpuTier::Laptop, ""}, ""},
      {"AMD Radeon RX 7900", std::nullopt, {game::GpuTier::Pc, ""}, ""},
      {"NVIDIA GeForce RTX 4070",
       game::GpuTier::Laptop,
       {game::GpuTier::Laptop, "set with --machine"},
       "tier: PC (shared graphics) (--machine)"},
      {"Intel Arc with mali in its name",
       std::nullopt,
       {game::GpuTier::Mobile,
        "GPU 'Intel Arc with mali in its name' not known: Mobile, the governor watching; memory not known"},
       "tier: Mobile (GPU 'Intel Arc with mali in its name' not known"},
      {"ARM MALI-G57",
       std::nullopt,
       {game::GpuTier::Budget, "GPU 'ARM MALI-G57' is a budget phone's; memory not known"},
       "tier: Budget (GPU 'ARM MALI-G57' is a budget phone's; memory not known)"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(machine_tier(c.adapter, c.machine), c.choice) << c.adapter;
    if (c.logged.empty())
      EXPECT_EQ(log.text(), "") << c.adapter;
    else
      EXPECT_THAT(log.text(), HasSubstr("INFO  wq_app::window] " + std::string(c.logged))) << c.adapter;
  }
  EXPECT_EQ(tier_name(game::GpuTier::Pc), "PC");
  EXPECT_EQ(tier_name(game::GpuTier::Budget), "Budget");
}

}  // namespace
}  // namespace wq::app
