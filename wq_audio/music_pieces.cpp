#include "wq_audio/music_pieces.h"

#include <array>

#include "wq_audio/campaign_music.h"

namespace wq::audio {

namespace {

constexpr std::array<std::string_view, 11> CAMPAIGN_CUES = {
    "party_of_one",     "anthem_glorious", "anthem_proud", "anthem_strained", "anthem_pathetic", "sting_propaganda",
    "sting_won",        "sting_lost",      "music_box",    "music_box_daylight", "sad_trombone",
};

constexpr std::string_view HUM_TUNE = "r:1 D4:.5 F4:.5 A4:1.5 G4:.5 | F4:1 E4:.5 D4:2 r:.5 | r:.5 A4:.5 Bb4:.5 C5:.5 D5:2";
constexpr std::string_view BASS_LINE = "~D2:1.5 r:1 D2:1 r:.5 | Bb1:1.5 r:1 Bb1:1 r:.5 | A1:2 A1:1.5 r:.5";
constexpr std::string_view FANFARE_OPENING = "F4:.75 F4:.25 Bb4:.5 D5:.5 F5:2 | Eb5:.75 D5:.25 C5:.75 A4:.25 Bb4:1 r:1 | ";
constexpr std::string_view OFFBEATS = "r:1 x:2 x:1 | r:1 x:2 x:1 | r:1 x:2 x:1";
constexpr std::string_view HELD_THREE = "x:4 | x:4 | x:4";

Score three_bars_of(std::string name, ScorePart part) {
  Score s;
  s.tempo = {{72, 72}, {72, 72}, {72, 72}};
  s.name = std::move(name);
  s.parts.push_back(std::move(part));
  return s;
}

}  // namespace

Score demo_piece(Instrument instrument) {
  ScorePart part;
  part.instrument = instrument;
  f32 tail = 1.5f, peak_db = -9;
  switch (instrument) {
    case Instrument::Epiano:
      part.notes = "[F3 A3 C4 E4]:1.5 [F3 A3 C4 E4]:2.5@.4 | [Bb3 D4 F4 A4]:4 | [G3 A3 C#4 E4]:2 D4:.5 F4:.5 A4:1";
      part.strum_ms = 25;
      break;
    case Instrument::Pad:
      part.notes = "[F3 A3 C4 E4]:4 | [Bb3 D4 F4 A4]:4 | [G3 A3 C#4 E4]:4";
      tail = 2.2f;
      break;
    case Instrument::HumMm:
    case Instrument::HumOo: part.notes = HUM_TUNE; break;
    case Instrument::HumAh:
      part.notes = HUM_TUNE;
      part.unison = 3;
      part.unison_cents = 8;
      break;
    case Instrument::Bass: part.notes = BASS_LINE; break;
    case Instrument::Kick: part.notes = "x:1.75 x:.75 x:1 r:.5 | x:1.75 x:.75 x:1 r:.5 | x:1.75 x:.75 x:1 x:.5"; break;
    case Instrument::Snap:
      part.notes = OFFBEATS;
      part.pan = 0.15f;
      break;
    case Instrument::Hihat:
      part.notes =
          "r:.5 x:1@.4 x:1@.55 x:1@.35 x:.5@.5 | r:.5 x:1@.5 x:1@.4 x:1@.45 x:.5 | "
          "x:.5 x:.5 x:.5 x:.25 x:.25 x:.5 x:.5 x:.5 x:.25 x:.25";
      part.pan = -0.25f;
      break;
    case Instrument::Crackle: part.notes = HELD_THREE; break;
    case Instrument::Brass:
      part.notes = std::string(FANFARE_OPENING) + "[F4 Bb4 D5]:4";
      part.unison = 2;
      part.unison_cents = 6;
      break;
    case Instrument::Tuba: part.notes = "Bb1:1 r:1 F1:1 r:1 | Bb1:1 r:1 F1:1 r:1 | Bb1:3 r:1"; break;
    case Instrument::Snare:
      part.notes =
          "x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 x:.125 "
          "x:.125 x:.125 x:2 | x:1.5 x:.5 x:1 x:.5 x:.25 x:.25 | x:1.5 x:.5 x:1 x:.5 x:.25 x:.25";
      break;
    case Instrument::Crash:
      part.notes = "x:4 | r:4 | x:4";
      tail = 2.2f;
      break;
    case Instrument::HandCymbals: part.notes = OFFBEATS; break;
    case Instrument::Timpani:
      part.notes = "Bb2:.25 Bb2:.25 Bb2:.25 Bb2:.25 Bb2:.25 Bb2:.25 Bb2:.25 Bb2:.25 Bb2:2 | F2:2 Bb2:2 | F2:1 Bb2:1 Bb2:2";
      break;
    case Instrument::Glock:
      part.notes = std::string(FANFARE_OPENING) + "Bb4:4";
      part.transpose = 24;
      break;
    case Instrument::MusicBox:
      part.notes = "Bb5:1.5 C6:.5 Db6:.75 Eb6:.25 F6:1 | Gb6:1 F6:.75 Eb6:.25 C6:2 | A5:.75 Bb5:.25 C6:3";
      part.last_note = 30;
      peak_db = -14;
      break;
    case Instrument::Kazoo:
      part.notes = std::string(FANFARE_OPENING) + "Bb4:3 r:1";
      part.detune_cents = 8;
      part.drift_cents = -12;
      break;
    case Instrument::Trombone:
      part.notes = "D4:1 C#4:1 C4:1 B3:1 | r:4 | D4:.75 C#4:.75 C4:.75 B3:1.75";
      part.last_note = 50;
      break;
    case Instrument::Hiss: part.notes = HELD_THREE; break;
  }
  Score s = three_bars_of("demo_" + std::string(instrument_name(instrument)), std::move(part));
  s.tail = tail;
  s.peak_db = peak_db;
  return s;
}

Score demo_band() {
  Score s;
  s.tempo = {{72, 72}, {72, 72}, {72, 60}};
  s.echo = {0.22f, 0.22f, 0.22f};
  s.name = "demo_band";
  s.peak_db = -9;
  s.tail = 2.5f;
  const auto part = [&](Instrument instrument, std::string notes, f32 gain) -> ScorePart& {
    ScorePart& p = s.parts.emplace_back();
    p.instrument = instrument;
    p.notes = std::move(notes);
    p.gain = gain;
    return p;
  };
  part(Instrument::Epiano,
       "[F3 A3 C4 E4]:1.5@.6 [F3 A3 C4 E4]:2.5@.4 | [Bb3 D4 F4 A4]:1.5@.6 [Bb3 D4 F4 A4]:2.5@.4 | "
       "[G3 A3 D4 E4]:2@.6 [G3 A3 C#4 E4]:2@.5",
       0.8f);
  part(Instrument::Bass, std::string(BASS_LINE), 0.8f);
  part(Instrument::HumMm, "r:1 D4:.5 F4:.5 A4:1.5 G4:.5 | F4:1 E4:.5 D4:2 r:.5 | E4:1.5 D4:.5 C#4:1.5 r:.5", 0.9f)
      .formant_scale = 1.15f;
  part(Instrument::Kick, "x:1.75 x:.75 x:1 r:.5 | x:1.75 x:.75 x:1 r:.5 | x:1.75 x:.75 x:1 r:.5", 0.7f);
  part(Instrument::Snap, std::string(OFFBEATS), 0.35f).pan = 0.15f;
  ScorePart& hihat = part(Instrument::Hihat, "r:.5 x:1 x:1 x:1 x:.5 | r:.5 x:1 x:1 x:1 x:.5 | r:.5 x:1 x:1 x:1 x:.5", 0.25f);
  hihat.default_velocity = 0.45f;
  hihat.pan = -0.25f;
  part(Instrument::Pad, "[Bb3 D4 F4 A4]:4 | [G3 A3 C#4 E4]:4", 0.35f).start_bar = 1;
  part(Instrument::Crackle, std::string(HELD_THREE), 0.06f);
  return s;
}

std::optional<Score> score_by_name(std::string_view name) {
  if (auto cue = campaign_score(name)) return cue;
  if (name == "demo_band") return demo_band();
  for (Instrument i : demo_instrument_order()) {
    Score s = demo_piece(i);
    if (s.name == name) return s;
  }
  return std::nullopt;
}

std::vector<std::string> piece_names() {
  std::vector<std::string> names(CAMPAIGN_CUES.begin(), CAMPAIGN_CUES.end());
  for (Instrument i : demo_instrument_order()) names.push_back(demo_piece(i).name);
  names.push_back("demo_band");
  return names;
}

}  // namespace wq::audio
