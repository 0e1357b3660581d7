// The interface's sounds frame by frame: which requests are heard, their notes,
// pitch patterns, takes and the voice caps.
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "wq_audio/uisound.h"
#include "wq_audio/uisynth.h"

namespace wq::audio {
namespace {

using ::testing::ElementsAre;
using K = UiSound;
using Src = UiSoundSource;

UiSoundRequest req(K kind, u8 payload = 0, Src source = Src::Site, f32 pan = 0) {
  return UiSoundRequest{.pan = pan, .kind = {kind, payload}, .source = source};
}

std::vector<std::string> notes(const std::vector<SoundCommand>& cs) {
  std::vector<std::string> out;
  for (const SoundCommand& c : cs) out.push_back(c.note);
  return out;
}

const sound::Play& play_of(const SoundCommand& c) { return std::get<sound::Play>(c.verb); }

// The semitones a Play was pitched by, its detune taken out (the detune is
// within the recipe's cents, so rounding to whole semitones recovers the offset).
f32 offset_of(const SoundCommand& c, UiSoundKind kind) {
  const f32 semis = 12.0f * std::log2(play_of(c).rate) - ui_sound_recipe(kind).semitones;
  return std::round(semis);
}

struct Board {
  UiSoundState state{SOUND_BOARD_SEED};
  std::vector<SoundCommand> frame(std::vector<UiSoundRequest> r, f64 now) { return ui_sound_frame(state, r, now); }
};

TEST(UiSound, KindNamesAndNotes) {
  struct Row {
    UiSoundKind kind;
    const char* name;
  };
  const Row rows[] = {
      {{K::Hover, 0}, "hover culture"}, {{K::Hover, 4}, "hover tile"}, {{K::Toggle, 1}, "toggle on"},
      {{K::Toggle, 0}, "toggle off"},   {{K::Notch, 1}, "notch up"},   {{K::Notch, 0}, "notch down"},
      {{K::Open, 1}, "open small"},     {{K::Close, 0}, "close"},      {{K::PutBack, 0}, "put back"},
      {{K::Dealt, 9}, "deal 9"},        {{K::HoldRamp, 3}, "hold ramp"}, {{K::HoldStop, 0}, "hold stop"},
  };
  for (const Row& row : rows) EXPECT_EQ(ui_sound_kind_name(row.kind), row.name);
  Board b;
  EXPECT_THAT(notes(b.frame({req(K::Notch, 1, Src::Site)}, 1.0)), ElementsAre("ui notch up site"));
  EXPECT_THAT(notes(b.frame({req(K::Tap, 1, Src::Generic)}, 2.0)), ElementsAre("ui tap generic"));
  EXPECT_THAT(notes(b.frame({req(K::Select, 0, Src::Watch)}, 3.0)), ElementsAre("ui select watch"));
}

TEST(UiSound, TheClickOfTheFrame) {
  struct Row {
    const char* what;
    std::vector<UiSoundRequest> requests;
    bool button_clicks;
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"same priority: the earlier", {req(K::Back), req(K::Tab)}, true, {"ui back site"}},
      {"site select over generic tap", {req(K::Tap, 1, Src::Generic), req(K::Select)}, true, {"ui select site"}},
      {"generic confirm is not considered beside a site tap",
       {req(K::Confirm, 0, Src::Generic), req(K::Tap, 1, Src::Site)}, true, {"ui tap site"}},
      {"a generic tap ranks below a generic back", {req(K::Tap, 0, Src::Generic), req(K::Back, 0, Src::Generic)},
       true, {"ui back generic"}},
      {"lone generic tap", {req(K::Tap, 1, Src::Generic)}, true, {"ui tap generic"}},
      {"lone generic tap, button sounds off", {req(K::Tap, 1, Src::Generic)}, false, {}},
      {"button sounds off keep the site's", {req(K::Tap, 1, Src::Generic), req(K::Open, 0, Src::Watch)}, false,
       {"ui open watch"}},
  };
  for (const Row& row : rows) {
    Board b;
    b.state.button_clicks = row.button_clicks;
    EXPECT_EQ(notes(b.frame(row.requests, 5.0)), row.heard) << row.what;
  }
}

TEST(UiSound, GapsAndFamilyIntervals) {
  struct Row {
    const char* what;
    K first, second;
    f64 apart;
    bool second_heard;
  };
  const Row rows[] = {
      {"30 ms after a click", K::Back, K::Select, 0.03, false},
      {"tap 50 ms after back", K::Back, K::Tap, 0.05, true},
      {"tap 50 ms after tap", K::Tap, K::Tap, 0.05, false},
      {"tap 60 ms after tap", K::Tap, K::Tap, 0.06, true},
      {"confirm 0.4 s after confirm", K::Confirm, K::Confirm, 0.4, false},
  };
  for (const Row& row : rows) {
    Board b;
    ASSERT_EQ(b.frame({req(row.first)}, 1.0).size(), 1u) << row.what;
    EXPECT_EQ(b.frame({req(row.second)}, 1.0 + row.apart).size(), row.second_heard ? 1u : 0u) << row.what;
  }
  // A click 30 ms after a click is dropped, and so is that frame's hover.
  Board b;
  b.frame({req(K::Tap)}, 1.0);
  EXPECT_TRUE(b.frame({req(K::Tap), req(K::Hover, 1)}, 1.03).empty());
}

TEST(UiSound, TheRunOfHovers) {
  Board b;
  std::vector<f32> offsets;
  for (int i = 0; i < 5; ++i) {
    const auto out = b.frame({req(K::Hover, 0)}, 1.0 + 0.3 * i);
    ASSERT_EQ(out.size(), 1u);
    offsets.push_back(offset_of(out[0], {K::Hover, 0}));
  }
  EXPECT_THAT(std::vector<f32>(offsets.begin(), offsets.begin() + 4), ElementsAre(0, 2, 4, 7));
  EXPECT_TRUE(offsets[4] == 4 || offsets[4] == 5) << offsets[4];
  const auto again = b.frame({req(K::Hover, 0)}, 1.0 + 0.3 * 4 + 0.5);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(offset_of(again[0], {K::Hover, 0}), 0);
  // The touch layout hears no hover.
  b.state.no_hover = true;
  EXPECT_TRUE(b.frame({req(K::Hover, 0)}, 10.0).empty());
}

TEST(UiSound, TheNotchLadder) {
  Board b;
  std::vector<f32> levels;
  for (int i = 0; i < 6; ++i) {
    const auto out = b.frame({req(K::Notch, 1)}, 1.0 + 0.1 * i);
    ASSERT_EQ(out.size(), 1u);
    levels.push_back(offset_of(out[0], {K::Notch, 1}));
  }
  EXPECT_THAT(levels, ElementsAre(1, 2, 3, 4, 4, 4));
  const auto down = b.frame({req(K::Notch, 0)}, 1.5 + 0.7);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(offset_of(down[0], {K::Notch, 0}), -1);
}

TEST(UiSound, AfterAnOpenTheLightSoundWaitsButADealSounds) {
  Board b;
  ASSERT_EQ(b.frame({req(K::Open)}, 1.0).size(), 1u);
  EXPECT_THAT(notes(b.frame({req(K::Hover, 2), req(K::Deal)}, 1.15)), ElementsAre("ui deal site"));
  EXPECT_THAT(notes(b.frame({req(K::Hover, 2)}, 1.25)), ElementsAre("ui hover tech site"));
}

TEST(UiSound, FourteenLightSoundsInASecond) {
  Board b;
  // Fourteen rests 60 ms apart, every voice over long before the next.
  for (int i = 0; i < 14; ++i) {
    b.state.busy_until.clear();
    ASSERT_EQ(b.frame({req(K::Rest)}, 1.0 + 0.06 * i).size(), 1u) << i;
  }
  b.state.busy_until.clear();
  EXPECT_TRUE(b.frame({req(K::Rest)}, 1.0 + 0.06 * 14).empty());
  b.state.busy_until.clear();
  EXPECT_EQ(b.frame({req(K::Rest)}, 2.0).size(), 1u);  // the first is a second old
}

TEST(UiSound, VoiceCaps) {
  struct Row {
    usize sounding;
    UiSoundRequest request;
    bool heard;
  };
  const Row rows[] = {
      {5, req(K::Tap), false},     {4, req(K::Tap), true},   {5, req(K::Deal), false}, {4, req(K::Deal), true},
      {3, req(K::Hover, 1), false}, {2, req(K::Hover, 1), true}, {5, req(K::HoldStop), true},
  };
  for (const Row& row : rows) {
    Board b;
    b.state.busy_until.assign(row.sounding, 100.0);
    EXPECT_EQ(b.frame({row.request}, 1.0).size(), row.heard ? 1u : 0u)
        << ui_sound_kind_name(row.request.kind) << " with " << row.sounding;
  }
  // Voices over by now no longer count.
  Board b;
  b.state.busy_until.assign(5, 1.0);
  EXPECT_EQ(b.frame({req(K::Tap)}, 1.0).size(), 1u);
}

TEST(UiSound, HoldRampAndStop) {
  Board b;
  const auto out = b.frame({req(K::HoldRamp, 150), req(K::HoldStop)}, 1.0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FLOAT_EQ(play_of(out[0]).from, 0.495f);
  EXPECT_EQ(play_of(out[0]).key, VoiceKey::of_clip(SoundClip::HoldRamp, 0));
  const auto& stop = std::get<sound::Stop>(out[1].verb);
  EXPECT_EQ(stop.key, VoiceKey::of_clip(SoundClip::HoldRamp, 0));
  EXPECT_EQ(out[1].note, "ui hold stop site");
  // The stop is never paced; the ramp is.
  EXPECT_THAT(notes(b.frame({req(K::HoldRamp, 10), req(K::HoldStop)}, 1.01)), ElementsAre("ui hold stop site"));
}

TEST(UiSound, DealtCards) {
  struct Row {
    u8 card;
    f32 offset;
    f32 widest_cents;
  };
  const Row rows[] = {{0, 0, 15}, {1, 2, 15}, {2, 4, 15}, {3, 7, 15}, {9, 7, 15}};
  for (const Row& row : rows) {
    Board b;
    const auto out = b.frame({req(K::Dealt, row.card)}, 1.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(offset_of(out[0], {K::Dealt, row.card}), row.offset) << int(row.card);
    EXPECT_EQ(out[0].note, "ui deal " + std::to_string(row.card) + " site");
    EXPECT_LE(std::abs(b.state.clip_last.at(SoundClip::Deal).second), row.widest_cents);
  }
}

TEST(UiSound, NeverTheSameTakeTwiceInARow) {
  Board b;
  f64 now = 0;
  for (const K kind : {K::Tap, K::Select, K::Open, K::Confirm}) {
    std::optional<u8> last;
    for (int i = 0; i < 12; ++i) {
      now += 10.0;
      const auto out = b.frame({req(kind)}, now);
      ASSERT_EQ(out.size(), 1u);
      if (last) {
        EXPECT_NE(play_of(out[0]).take, *last) << ui_sound_kind_name({kind, 0});
      }
      last = play_of(out[0]).take;
      const auto synth = ui_synth_recipe(play_of(out[0]).clip);
      ASSERT_TRUE(synth);
      EXPECT_LT(play_of(out[0]).take, synth->takes);
    }
  }
}

TEST(UiSound, TheBoardRepeatsAndTheClockSeedIsOdd) {
  Board a, b;
  const std::vector<UiSoundRequest> r = {req(K::Tap), req(K::Hover, 3), req(K::Deal)};
  const auto x = a.frame(r, 1.0), y = b.frame(r, 1.0);
  ASSERT_EQ(x.size(), y.size());
  for (usize i = 0; i < x.size(); ++i) EXPECT_EQ(sound_command_line(x[i]), sound_command_line(y[i]));
  EXPECT_EQ(clock_seed() & 1, 1u);
}

}  // namespace
}  // namespace wq::audio
