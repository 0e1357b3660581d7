// Pieces rendered on their own threads into write-once slots, and the 16-bit
// samples they are kept in.
#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "wq_audio/engine.h"
#include "wq_audio/music_render.h"
#include "wq_base/testing/log_capture.h"

namespace wq::audio {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

TEST(MusicRender, SamplesTo16Bits) {
  const f32 in[] = {1.5f, -1.0f, 0.00002f, 0.00001f, -1.5f, 0.5f, -0.00002f, 0.0f};
  const auto pcm = samples_to_pcm16(in);
  EXPECT_THAT(*pcm, ::testing::ElementsAre(32767, -32767, 1, 0, -32767, 16384, -1, 0));
}

// The slot once its render is done (bounded: a short piece takes milliseconds).
SharedPcm wait_for(const RenderSlot& slot) {
  for (int i = 0; i < 6000 && !slot.get(); ++i) std::this_thread::sleep_for(10ms);
  return slot.get();
}

usize count_of(const std::string& text, std::string_view part) {
  usize n = 0;
  for (usize at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MusicRender, OneRenderPerPiece) {
  test_support::LogCapture log;
  log::set_filter(log::Filter::parse("info"));
  AudioEngine engine;
  EXPECT_TRUE(start_music_render(engine, "demo_hihat"));
  EXPECT_TRUE(start_music_render(engine, "demo_hihat"));
  ASSERT_EQ(engine.music_renders.read()->size(), 1u);
  const auto pcm = wait_for(*engine.music_renders.read()->at("demo_hihat"));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->size(), 2u * 507150);
  EXPECT_EQ(count_of(log.text(), "music: demo_hihat rendered, 11.5 s in "), 1u);
  EXPECT_TRUE(start_music_render(engine, "demo_hihat"));
  EXPECT_EQ(engine.music_renders.read()->size(), 1u);

  EXPECT_FALSE(start_music_render(engine, "demo"));
  EXPECT_THAT(log.text(), HasSubstr("music: no piece called demo"));
  EXPECT_EQ(engine.music_renders.read()->size(), 1u);
}

TEST(MusicRender, TheBandDemo) {
  test_support::LogCapture log;
  log::set_filter(log::Filter::parse("info"));
  AudioEngine engine;
  EXPECT_TRUE(start_music_render(engine, "demo_band"));
  const auto pcm = wait_for(*engine.music_renders.read()->at("demo_band"));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->size(), 2u * 565058);
  EXPECT_THAT(log.text(), HasSubstr("music: demo_band rendered, 12.8 s in "));
  EXPECT_THAT(log.text(), HasSubstr(" ms"));
  // The peak sits at -9 dBFS.
  i16 loudest = 0;
  for (i16 v : *pcm) loudest = std::max<i16>(loudest, static_cast<i16>(std::abs(v)));
  EXPECT_NEAR(loudest, 0.35481339 * 32767, 1);
}

TEST(MusicRender, HardMutedRendersNothing) {
  test_support::LogCapture log;
  AudioEngine engine;
  engine.hard_muted = true;
  EXPECT_TRUE(start_music_render(engine, "demo_band"));
  EXPECT_TRUE(engine.music_renders.read()->empty());
  EXPECT_FALSE(start_music_render(engine, "Demo_band"));
  EXPECT_THAT(log.text(), HasSubstr("music: no piece called Demo_band"));
  EXPECT_THAT(log.text(), Not(HasSubstr("rendered")));
}

TEST(MusicRender, ASlotIsFilledOnce) {
  RenderSlot slot;
  EXPECT_FALSE(slot.get());
  auto first = std::make_shared<const std::vector<i16>>(std::vector<i16>{1, 2});
  EXPECT_TRUE(slot.fill(first));
  EXPECT_FALSE(slot.fill(std::make_shared<const std::vector<i16>>(std::vector<i16>{3})));
  EXPECT_EQ(slot.get(), first);
}

}  // namespace
}  // namespace wq::audio
