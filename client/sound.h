#pragma once
// The client's sound effects and music.
#include <string>

class Sound {
 public:
  // Installs the drivers and loads the samples; 0, or non-zero when that failed.
  int load();
  // Applies client.cfg's volumes to the drivers and what is playing.
  void apply_volumes();
  // Plays track -1 (the intro) or 0..9, forced even while music is switched off.
  void play_music(int track, bool forced);
  void stop_music();
  // Feeds the MP3 stream; every waiting loop calls it.
  void poll_mp3();
  // Stops the looping background sounds.
  void stop_background();
  // Stops one of the background kinds (9 is the earthquake).
  void stop_kind(int kind);
  // The effects' volume: client.cfg `volume` (255 outside 0..255), 0 while `mute` is set.
  int get_volume();
  // Plays a sound kind at the effects' volume, or at a volume of its own.
  void play(int kind);
  void play_kind(int kind, int volume);
  // Plays a sample file once at a volume; the file is loaded on its first use and kept.
  // False when it cannot be loaded.
  bool play_sample_file(const std::string& path, int volume);
  // Plays a sound kind at the volume times `factor`.
  void play_scaled(int kind, float factor);
  // Gives a playing background kind the volume times `factor`.
  void set_kind_volume(int kind, float factor);
  // Adds the mounts' samples (after the data files were reloaded).
  void load_mount_sounds();

  // The looping background sound playing (-1: none) and its volume factor (-1: none); the
  // visible-area grid chooses it, stop_background forgets it.
  int background_kind = -1;
  float background_factor = -1.0f;
};
extern Sound sound;

// Sound kinds.
constexpr int SOUND_STEP = 2;
constexpr int SOUND_EARTHQUAKE = 9;
constexpr int SOUND_ARROW_SHOT = 10;
constexpr int SOUND_QUACK = 13;
constexpr int SOUND_MUSKET = 18;
constexpr int SOUND_NOT_ENOUGH = 23;
constexpr int SOUND_LASER = 28;
