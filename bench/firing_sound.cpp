// A ranged weapon's firing sound once its own sample is kept, against playing a sound kind
// alone, both on the silent drivers with the driver recording, in the same run.
//
// BM_SecondShotOwnSample: play_firing_sound of a short bow whose "sound/w8.wav" was loaded
// by an earlier shot; baseline BM_PlayKind, Sound::play_kind of the arrow shot (its sample
// loaded too). The setup fails the bench when either sample did not load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_folder.h"
#include "client/ranged_fire.h"
#include "client/sound.h"
#include "common/config.h"
#include "tests/common/silent_wav.h"

namespace {

// The sound loaded in a folder of the bench's own holding the two samples; false when a
// sample did not load.
bool set_up() {
  static const bool ready = [] {
    // Removed when the program ends.
    static struct Folder {
      std::filesystem::path dir = make_bench_folder("firing_sound");
      ~Folder() { remove_bench_folder(dir); }
    } folder;
    const std::filesystem::path& dir = folder.dir;
    if (dir.empty()) return false;
    std::filesystem::current_path(dir);
    std::filesystem::create_directory("sound");
    for (const char* name : {"sound/w8.wav", "sound/a_shoot.wav"}) {
      std::ofstream out(name, std::ios::binary);
      if (!(out << silent_wav())) return false;
    }
    SoundDriver::use_null_drivers = true;
    client_config.set("volume", 200);
    if (sound.load() != 0) return false;
    sound.driver().recording = true;
    sound.driver().record.clear();
    const FiringSound first = play_firing_sound(Item(8));
    sound.play_kind(SOUND_ARROW_SHOT, 200);
    const auto& r = sound.driver().record;
    return first.sample == "sound/w8.wav" && r.size() == 3 && r[1].file == "sound/w8.wav" &&
           r[2].file == "sound/a_shoot.wav";
  }();
  return ready;
}

void BM_SecondShotOwnSample(benchmark::State& state) {
  if (!set_up()) return state.SkipWithError("the samples did not load");
  const Item bow(8);
  for (auto _ : state) benchmark::DoNotOptimize(play_firing_sound(bow));
}
BENCHMARK(BM_SecondShotOwnSample);

void BM_PlayKind(benchmark::State& state) {
  if (!set_up()) return state.SkipWithError("the samples did not load");
  for (auto _ : state) sound.play_kind(SOUND_ARROW_SHOT, 200);
}
BENCHMARK(BM_PlayKind);

}  // namespace
