/*
 * Turns event kinds, spells and track numbers into requests to driver_. A kind goes through
 * kind_sound to one of the fixed slots; a spell is looked up in named_ and falls back to the cast
 * slot. Samples and cached tunes are raw pointers held here, so a reload first hands the old ones
 * back to the driver. load() has to run before any effect or music can start, and
 * load_mount_sounds() after it, since load() also drops the mounts' samples. The music methods
 * share current_track and music_kind to know what is playing.
 */
#include "client/sound.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/config.h"
#include "common/data/mounts.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "platform/audio/mp3_stream.h"
#include "platform/directory.h"
#include "platform/random.h"
#include "platform/textfile.h"

Sound sound;

namespace {

constexpr int CENTRE_PAN = 127;
constexpr int MUSIC_PAN = 128;
// Spells whose exclusive sounds one exclusive sound stops.
constexpr int EXCLUSIVE_SPELLS = 256;

// The position is the slot number that kind_sound, background_slot and SOUND_CAST_SLOT use ("cast"
// is 8, "scratch" 31), so a name put in the middle would shift every sound after it.
const char* const SLOT_FILES[SOUND_SLOTS] = {
    "sword1",   "sword2",  "sword3",   "miss",   "step1",    "step2",  "step3",    "step4",    "cast",
    "mpain1",   "mpain2",  "mpain3",   "mdeath", "gib1",     "gib2",   "gib3",     "gib4",     "fpain1",
    "fpain2",   "fpain3",  "fdeath",   "quake",  "a_shoot",  "a_hit",  "quack1",   "quack2",   "quack3",
    "fireball", "whit1",   "whit2",    "whit3",  "scratch",  "wdeath", "wpain",    "musket",   "tele1",
    "tele2",    "telefrag", "block",   "parry",  "steal",    "clock",  "waterfall", "fountain", "tc",
    "laser",    "trap",    "explosion", "zap",   "spellfail"};

// What an event kind plays: one of `count` slots from `first`, at `scale_percent` of the
// volume; an empty chosen slot plays a weapon hit instead where `hit_fallback` is set.
struct KindSound {
  int first = -1;
  int count = 0;
  int scale_percent = 100;
  bool hit_fallback = false;
  bool looping = false;
};

// Steps give {4, 4}, which is slots 4 to 7, step1 to step4. An unknown kind gives a count of 0,
// which play_kind_sample takes as nothing to play.
KindSound kind_sound(int kind) {
  switch (kind) {
    case SOUND_WEAPON_HIT: return {0, 3};
    case SOUND_MISS: return {3, 1};
    case SOUND_STEP: return {4, 4};
    case 3: return {8, 1};
    case SOUND_MALE_PAIN: return {9, 3};
    case SOUND_MALE_DEATH: return {12, 1};
    case SOUND_GIBS: return {13, 4, 100, true};
    case SOUND_FEMALE_PAIN: return {17, 3, 100, true};
    case SOUND_FEMALE_DEATH: return {20, 1, 100, true};
    case SOUND_EARTHQUAKE: return {21, 1};
    case SOUND_ARROW_SHOT: return {22, 1};
    case SOUND_ARROW_HIT: return {23, 1};
    // Always the last of the four gib samples, where SOUND_GIBS picks one of them at random.
    case SOUND_BOW_KILL: return {16, 1};
    case SOUND_QUACK: return {24, 3};
    case SOUND_FIREBALL: return {27, 1};
    case SOUND_CLAWS_HIT: return {28, 3, 150};  // with the scratch at half volume (play_kind)
    case SOUND_WEREWOLF_PAIN: return {33, 1, 100, true};
    case SOUND_WEREWOLF_DEATH: return {32, 1, 100, true};
    case SOUND_MUSKET: return {34, 1};
    case SOUND_TELEPORT: return {35, 2, 150};
    case SOUND_TELEFRAG: return {37, 1};
    case SOUND_BLOCK: return {38, 1};
    case SOUND_PARRY: return {39, 1};
    case SOUND_STEAL: return {40, 1};
    case SOUND_CLOCK: return {41, 1, 100, false, true};
    case SOUND_WATERFALL: return {42, 1, 100, false, true};
    case SOUND_FOUNTAIN: return {43, 1, 100, false, true};
    default:
      // Kinds 27 to 32 follow the slots from 44 on in step: kind 30 gives 44 + 3 = 47,
      // "explosion".
      if (kind >= SOUND_THUNDERCLAP && kind <= 32) return {44 + (kind - SOUND_THUNDERCLAP), 1};
      return {};
  }
}

// The slot of a background kind, -1 for the others.
int background_slot(int kind) {
  // These slots must agree with kind_sound's for the same kinds, or stopping and adjusting would
  // reach another sample than the one that plays.
  switch (kind) {
    case SOUND_EARTHQUAKE: return 21;
    case SOUND_CLOCK: return 41;
    case SOUND_WATERFALL: return 42;
    case SOUND_FOUNTAIN: return 43;
    default: return -1;
  }
}

int volume_setting(const char* key) {
  if (client_config.is_true("mute")) return 0;
  const int v = client_config.get_int(key);
  return v < 0 || v > 255 ? 255 : v;
}

// Drops the fraction and keeps the result in 0..255: 200 at 0.333 gives 66, and a negative factor,
// such as the -1 of no background, gives 0.
int scaled(int volume, float factor) {
  const double v = std::trunc(static_cast<double>(volume) * factor);
  return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

// A spell's sound stops the other exclusive ones when '_' stands just before its
// four-character extension ("bolt_.wav").
bool is_exclusive_sound(const std::string& file) { return file.size() >= 5 && file[file.size() - 5] == '_'; }

std::string track_name(int track) { return track == MUSIC_INTRO ? "intro" : std::to_string(track); }

}  // namespace

// Goes through the name one component at a time, with both slashes as separators on any platform.
// Only a component that is exactly ".." refuses the name: "a/../b.wav" fails, while "a..b.wav"
// passes.
bool is_safe_sound_path(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("/\\", start);
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The driver is still alive here, as members are destroyed only after the destructor's body, so
// everything can be handed back through it.
Sound::~Sound() { release_all(); }

void Sound::release_all() {
  driver_.destroy_mp3();
  for (SoundSample& s : slots_) driver_.destroy_sample(s);
  release_named(true, true);
  for (auto& [file, sample] : files_) driver_.destroy_sample(sample);
  files_.clear();
  // Each entry must be null again afterwards: start_midi takes a non-null one for a loaded tune
  // and would play freed memory.
  for (MIDI*& m : midi_cache_) {
    driver_.destroy_midi(m);
    m = nullptr;
  }
  for (std::string& f : midi_files_) f.clear();
}

// A negative spell number marks a mount's sample, which decides the flag that applies. The samples
// are freed before the entries are erased, because SoundSample has no destructor and erasing alone
// would lose the pointers.
void Sound::release_named(bool spells, bool mounts) {
  auto goes = [&](const NamedSample& n) { return n.spell < 0 ? mounts : spells; };
  for (NamedSample& n : named_) {
    if (goes(n)) driver_.destroy_sample(n.sample);
  }
  std::erase_if(named_, goes);
}

// An entry is added even when the name is empty, refused or cannot be loaded. Its data is null
// then, and play_spell_sound passes over it.
void Sound::add_named(const std::string& file, int spell) {
  NamedSample n;
  n.spell = spell;
  n.sample.file = file;
  if (is_safe_sound_path(file)) {
    n.sample = driver_.load_sample(file);
  } else if (!file.empty()) {
    writelog("sound file name %s refused: only a relative path below the client's folder is played",
             file.c_str());
  }
  named_.push_back(std::move(n));
}

int Sound::load() {
  TraceScope ts("Sound::load");
  // Lets load() be called again without leaking what an earlier call loaded.
  release_all();
  std::string error;
  if (!driver_.install(error)) writelog("sound init error\n");
  for (int i = 0; i < SOUND_SLOTS; ++i) slots_[i] = driver_.load_sample(std::string("sound/") + SLOT_FILES[i] + ".wav");
  midi_files_[1] = "sound/continent.mid";
  // Entry 1 belongs to track 0. Once this tune is loaded, start_midi finds it there and reads no
  // other file for that track.
  midi_cache_[1] = driver_.load_midi(midi_files_[1]);
  for (int id = 0; id < spells.get_num_spells(); ++id) add_named(spells.get_wav_name(id), id);
  current_track.clear();
  background_kind = -1;
  background_factor = -1.0f;
  music_kind = MUSIC_MP3;
  installed = true;
  return 0;
}

void Sound::load_mount_sounds() {
  release_named(false, true);
  for (const std::string& name : mounts.get_sound_names()) add_named("sound/" + name, -1);
}

void Sound::load_named_samples() {
  release_named(true, false);
  for (int id = 0; id < spells.get_num_spells(); ++id) add_named(spells.get_wav_name(id), id);
  load_mount_sounds();
}

int Sound::get_volume() { return volume_setting("volume"); }
int Sound::get_music_volume() { return volume_setting("music_volume"); }

void Sound::play(int kind) { play_kind(kind, get_volume()); }
void Sound::play_scaled(int kind, float factor) { play_kind(kind, scaled(get_volume(), factor)); }

void Sound::play_slot(int slot, int volume, bool loop) {
  driver_.play(slots_[static_cast<size_t>(slot)], std::clamp(volume, 0, 255), CENTRE_PAN, platform::NORMAL_SPEED, loop);
}

// The observer gets the volume as asked for, before the kind's percentage and the clamp, and is
// told even while nothing is installed.
void Sound::play_kind(int kind, int volume) {
  if (observer) observer("kind", kind, volume);
  play_kind_sample(kind, volume);
}

void Sound::play_kind_sample(int kind, int volume) {
  if (!installed) return;
  const KindSound k = kind_sound(kind);
  if (k.count == 0) return;
  // A kind with several samples varies at random: for pain {9, 3}, a remainder of 2 picks slot 11.
  const int slot = k.first + (k.count > 1 ? platform::rand15() % k.count : 0);
  // This goes one step deep at most, as the weapon hit's own entry has no hit_fallback. The volume
  // is passed on before scaling, so the replacement uses its own percentage.
  if (!slots_[static_cast<size_t>(slot)].loaded() && k.hit_fallback) {
    play_kind_sample(SOUND_WEAPON_HIT, volume);
    return;
  }
  // The clamp in play_slot comes after the percentage: claws at volume 200 ask for 300 and play at
  // 255, with the scratch of slot 31 at 100 beside them.
  play_slot(slot, volume * k.scale_percent / 100, k.looping);
  if (kind == SOUND_CLAWS_HIT) play_slot(31, volume / 2, false);
}

bool Sound::play_sample_file(const std::string& path, int volume) {
  if (!installed) return false;
  auto it = files_.find(path);
  if (it == files_.end()) it = files_.emplace(path, driver_.load_sample(path)).first;
  if (!it->second.loaded()) return false;
  driver_.play(it->second, std::clamp(volume, 0, 255), CENTRE_PAN, platform::NORMAL_SPEED, false);
  return true;
}

void Sound::play_spell_sound(int spell, int volume) {
  if (observer) observer("spell", spell, volume);
  if (!installed) return;
  // Only a spell that is itself marked exclusive silences others, and an earlier playing of its
  // own sound stops too when the loop reaches its id. The loop relies on ids running without a gap
  // from 0, as it ends at the first invalid one.
  if (spells.is_valid_id(spell) && is_exclusive_sound(spells.get_wav_name(spell))) {
    for (int other = 0; other < EXCLUSIVE_SPELLS && spells.is_valid_id(other); ++other) {
      if (is_exclusive_sound(spells.get_wav_name(other))) stop_spell_sound(other);
    }
  }
  for (auto it = named_.rbegin(); it != named_.rend(); ++it) {
    if (it->spell == spell && it->sample.loaded()) {
      driver_.play(it->sample, std::clamp(volume, 0, 255), CENTRE_PAN, platform::NORMAL_SPEED, false);
      return;
    }
  }
  play_slot(SOUND_CAST_SLOT, volume, false);
}

void Sound::play_spell_scaled(int spell, float factor) { play_spell_sound(spell, scaled(get_volume(), factor)); }

// Goes through all entries of that number, so -1 stops every mount sample at once.
void Sound::stop_spell_sound(int spell) {
  if (!installed) return;
  for (const NamedSample& n : named_) {
    if (n.spell == spell) driver_.stop(n.sample);
  }
}

void Sound::stop_kind(int kind) {
  if (!installed) return;
  const int slot = background_slot(kind);
  if (slot >= 0) driver_.stop(slots_[static_cast<size_t>(slot)]);
}

// Changes only a sample that is already sounding, since the library's adjust does nothing to one
// that is not playing; the loop has to be started through play first. The last argument keeps it
// looping.
void Sound::set_kind_volume(int kind, float factor) {
  if (!installed) return;
  const int slot = background_slot(kind);
  if (slot < 0) return;
  driver_.adjust(slots_[static_cast<size_t>(slot)], scaled(get_volume(), factor), CENTRE_PAN, platform::NORMAL_SPEED, true);
}

// Stops the clock, waterfall and fountain. The earthquake also has a background slot but is no
// loop, and it is left to play out.
void Sound::stop_background() {
  stop_kind(24);
  stop_kind(25);
  stop_kind(26);
  background_factor = -1.0f;
  background_kind = -1;
}

void Sound::apply_volumes() {
  if (!installed) return;
  // The digital side stays at full, because each effect already carries the configured volume when
  // it is played; setting it here as well would apply it twice. A MIDI tune has no volume of its
  // own, so the music volume goes in here.
  driver_.set_volume(255, get_music_volume());
  if (music_kind == MUSIC_MP3) driver_.adjust_mp3(get_music_volume(), MUSIC_PAN, platform::NORMAL_SPEED, true);
  // The running loop was started at an older volume, so it is scaled again from the new setting
  // and the factor kept for it.
  if (background_kind != -1) set_kind_volume(background_kind, background_factor);
}

// Both players are stopped first, as a MIDI tune and a stream could otherwise sound together. The
// whole file is then handed to the driver, which owns the bytes from there on.
bool Sound::start_mp3(const std::string& file) {
  driver_.destroy_mp3();
  driver_.stop_midi();
  std::optional<std::string> bytes = platform::read_binary_file(file, MP3_MAX_BYTES);
  if (!bytes) return false;
  std::vector<unsigned char> data(bytes->begin(), bytes->end());
  if (!driver_.play_mp3(file, std::move(data), MP3_BUFFER_BYTES, get_music_volume(), MUSIC_PAN, platform::NORMAL_SPEED, true))
    return false;
  music_kind = MUSIC_MP3;
  current_track = file;
  return true;
}

// The intro is track -1, so the cache is indexed by track + 1: the intro at 0, track 9 at 10. A
// tune once loaded is replayed without reading its file; a failed load leaves the entry null and
// is tried again on the next call.
bool Sound::start_midi(int track, const std::string& file) {
  music_kind = MUSIC_MIDI;
  driver_.destroy_mp3();
  driver_.stop_midi();
  const size_t entry = static_cast<size_t>(track + 1);
  if (!midi_cache_[entry]) {
    midi_cache_[entry] = driver_.load_midi(file);
    midi_files_[entry] = file;
  }
  if (!midi_cache_[entry]) return false;
  driver_.play_midi(midi_cache_[entry], midi_files_[entry], true);
  current_track = file;
  return true;
}

// Goes down from the track to the intro and tries the MP3 before the MIDI at each step. Asked for
// 3 when only sound/1.mid exists, it plays that one; asked again while that is the current track,
// it returns early and the tune goes on without a restart.
void Sound::play_music(int track, bool forced) {
  if (!installed || (!client_config.is_true("music") && !forced)) return;
  if (track < MUSIC_INTRO || track > MUSIC_LAST_TRACK) return;
  for (int t = track; t >= MUSIC_INTRO; --t) {
    const std::string base = "sound/" + track_name(t);
    const std::string mp3 = base + ".mp3";
    if (mp3 == current_track) return;
    if (platform::file_exists(mp3) && start_mp3(mp3)) return;
    const std::string mid = base + ".mid";
    if (mid == current_track) return;
    if (platform::file_exists(mid) && start_midi(t, mid)) return;
  }
  current_track.clear();
}

void Sound::stop_music() {
  driver_.stop_midi();
  driver_.destroy_mp3();
  // With the name left in place, play_music would take the same track for still playing and not
  // start it again.
  current_track.clear();
}

void Sound::poll_mp3() {
  if (music_kind == MUSIC_MP3) driver_.poll_mp3();
}
