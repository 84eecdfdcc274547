#pragma once
// Everything the sound asks of the graphics library's sound functions and of the MP3
// stream goes through here: one place that holds the library's objects and, while
// `recording` is set, notes each request in order (what, the file, volume, pan, speed,
// looping), so the sound's rules can be checked without hearing them.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mp3_stream.h"

struct SAMPLE;
struct MIDI;

// A loaded sound file; null `data` when the file could not be loaded.
struct SoundSample {
  std::string file;
  SAMPLE* data = nullptr;
  bool loaded() const { return data != nullptr; }
};

struct SoundRequest {
  std::string what;  // "load", "play", "adjust", "stop", "volume", "midi", "stop_midi", "mp3", "mp3_adjust", "mp3_stop"
  std::string file;
  int volume = 0;
  int pan = 0;
  int speed = 0;  // thousandths of the normal rate
  bool loop = false;
};

class SoundDriver {
 public:
  // The drivers to install: the library's autodetection, or its silent drivers (tests).
  static bool use_null_drivers;

  ~SoundDriver();
  // Starts the library's sound; false (and the library's reason in `error`) on failure.
  bool install(std::string& error);

  SoundSample load_sample(const std::string& file);
  void destroy_sample(SoundSample& sample);
  void play(const SoundSample& sample, int volume, int pan, int speed, bool loop);
  void adjust(const SoundSample& sample, int volume, int pan, int speed, bool loop);
  void stop(const SoundSample& sample);
  void set_volume(int digital, int midi);

  // A MIDI tune, null when the file cannot be read; played looping or not.
  MIDI* load_midi(const std::string& file);
  void destroy_midi(MIDI* midi);
  void play_midi(MIDI* midi, const std::string& file, bool loop);
  void stop_midi();

  // The one MP3 stream: started from the file's bytes (false when they hold no MP3),
  // adjusted, fed, destroyed.
  bool play_mp3(const std::string& file, std::vector<unsigned char> bytes, int buffer_bytes, int volume, int pan,
                int speed, bool loop);
  void adjust_mp3(int volume, int pan, int speed, bool loop);
  void poll_mp3();
  void destroy_mp3();
  bool has_mp3() const { return mp3_ != nullptr; }
  platform::Mp3Stream* mp3() { return mp3_.get(); }

  // The requests noted while recording is on; at most RECORD_LIMIT are kept (the oldest go).
  bool recording = false;
  std::vector<SoundRequest> record;
  static constexpr size_t RECORD_LIMIT = 10'000;

 private:
  void note(SoundRequest request);
  std::unique_ptr<platform::Mp3Stream> mp3_;
  std::string mp3_file_;
};
