#pragma once
// The client's sound effects and music: 50 fixed samples played by event kind, the
// samples the spell and mount tables name, the looping background sounds whose volume
// follows their distance, and one music track at a time (an MP3 stream, else a MIDI tune
// kept in a cache). Volumes and muting are read from client.cfg at each use.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/sound_driver.h"

constexpr int SOUND_SLOTS = 50;
constexpr int SOUND_CAST_SLOT = 8;
// The sound kinds of Sound::play, each one or a few of the fixed samples (sound.cpp: the
// kind's slots); the kinds nobody plays by name are left out.
constexpr int SOUND_WEAPON_HIT = 0, SOUND_MISS = 1, SOUND_STEP = 2;
constexpr int SOUND_MALE_PAIN = 4, SOUND_MALE_DEATH = 5, SOUND_GIBS = 6, SOUND_FEMALE_PAIN = 7, SOUND_FEMALE_DEATH = 8;
constexpr int SOUND_EARTHQUAKE = 9, SOUND_ARROW_SHOT = 10, SOUND_ARROW_HIT = 11, SOUND_BOW_KILL = 12;
constexpr int SOUND_QUACK = 13, SOUND_FIREBALL = 14;
constexpr int SOUND_CLAWS_HIT = 15;  // with the scratch sample at half volume
constexpr int SOUND_WEREWOLF_PAIN = 16, SOUND_WEREWOLF_DEATH = 17, SOUND_MUSKET = 18;
constexpr int SOUND_TELEPORT = 19, SOUND_TELEFRAG = 20, SOUND_BLOCK = 21, SOUND_PARRY = 22, SOUND_STEAL = 23;
// A cast refused for want of mana plays the steal sound.
constexpr int SOUND_NOT_ENOUGH = SOUND_STEAL;
// The looping background sounds of things near the player.
constexpr int SOUND_CLOCK = 24, SOUND_WATERFALL = 25, SOUND_FOUNTAIN = 26;
constexpr int SOUND_THUNDERCLAP = 27, SOUND_LASER = 28, SOUND_TRAP = 29, SOUND_EXPLOSION = 30, SOUND_ZAP = 31;
// The music tracks: -1 the intro, 0..9 the levels' tracks.
constexpr int MUSIC_INTRO = -1, MUSIC_LAST_TRACK = 9;
// An MP3 is read whole into memory, cut at this size.
constexpr size_t MP3_MAX_BYTES = 20'000'000;
constexpr int MP3_BUFFER_BYTES = 0x10000;

enum MusicKind { MUSIC_MP3 = 1, MUSIC_MIDI = 2 };

class Sound {
 public:
  ~Sound();

  // Installs the drivers, loads the samples and the continent's tune, and the spell
  // samples; 0 (a driver failure is logged and the sound still counts as installed).
  int load();
  // The mount samples ("sound/" + the mounts' sound names) in place of those loaded before.
  void load_mount_sounds();
  // The spell and mount samples again from their tables (after the data files changed).
  void load_named_samples();

  // client.cfg volume and music_volume: 255 outside 0..255, 0 while mute is on.
  static int get_volume();
  static int get_music_volume();

  void play(int kind);
  void play_scaled(int kind, float factor);
  void play_kind(int kind, int volume);
  // Plays a sample file once at a volume; the file is loaded on its first use and kept.
  // False when it cannot be loaded; a file that could not be loaded is not tried again
  // (a weapon fires often, and each shot must not reach for the disk).
  bool play_sample_file(const std::string& path, int volume);
  // A spell's sample (spell -1: the newest mount sample); the cast sound when it has none.
  void play_spell_sound(int spell, int volume);
  void play_spell_scaled(int spell, float factor);
  void stop_spell_sound(int spell);

  // The background kinds (9 earthquake, 24-26 the looping ones); other kinds: nothing.
  void stop_kind(int kind);
  void set_kind_volume(int kind, float factor);
  void stop_background();
  // client.cfg's volumes applied to the drivers, the MP3 stream and the background.
  void apply_volumes();

  // Plays track -1 (the intro) or 0..9, or the nearest lower track that has a file;
  // forced plays even while music is switched off.
  void play_music(int track, bool forced);
  void stop_music();
  // Feeds the MP3 stream; every waiting loop calls it.
  void poll_mp3();

  // Lets go of every sample and tune loaded (the ones played by file name among them), as
  // the end of the program does; the next load starts from nothing.
  void release_all();

  bool installed = false;
  // Sees every effect asked for, played or not: a kind of play_kind ("kind") or a spell's
  // sound ("spell"), with its volume. Tests watch what the game asks to hear here.
  std::function<void(const char* what, int which, int volume)> observer;
  int background_kind = -1;          // the looping background kind now playing, -1 none
  float background_factor = -1.0f;   // its volume factor, -1 none
  int music_kind = MUSIC_MP3;
  std::string current_track;         // file of the playing track, "" none

  SoundDriver& driver() { return driver_; }

 private:
  struct NamedSample {
    SoundSample sample;
    int spell = -1;  // -1: a mount's
  };
  void release_named(bool spells, bool mounts);
  void add_named(const std::string& file, int spell);
  void play_slot(int slot, int volume, bool loop);
  // play_kind without telling the observer (a kind's fallback is not asked for).
  void play_kind_sample(int kind, int volume);
  bool start_mp3(const std::string& file);
  bool start_midi(int track, const std::string& file);

  SoundDriver driver_;
  std::array<SoundSample, SOUND_SLOTS> slots_;
  std::vector<NamedSample> named_;  // oldest first; searched newest first
  // The sample files played by name, loaded or not (then null data), by file name.
  std::map<std::string, SoundSample> files_;
  std::array<MIDI*, MUSIC_LAST_TRACK + 2> midi_cache_{};  // track t at t + 1
  std::array<std::string, MUSIC_LAST_TRACK + 2> midi_files_;
};
extern Sound sound;

// A sound file name from a data file: a relative path that stays below the client's folder
// (no leading separator, no drive, no "..").
bool is_safe_sound_path(const std::string& name);
