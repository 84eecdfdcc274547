/*
 * Passes sample, MIDI and MP3 requests on to Allegro and the MP3 stream, and notes most of them on
 * the way. Samples and tunes are handed out as raw pointers that the caller must give back, while
 * the one stream is owned here. Calls check for a loaded sample, a system driver or a MIDI driver
 * first, so the sound's rules can run with no sound at all.
 */
#include "client/sound_driver.h"

#include <allegro.h>

#include <cerrno>
#include <utility>

bool SoundDriver::use_null_drivers = false;

namespace {

// The library's MIDI player calls into its driver without asking whether one is there:
// with none installed (or the silent one) a tune is only noted.
bool midi_playable() { return system_driver && midi_driver && midi_driver->id != MIDI_NONE; }

}  // namespace

SoundDriver::~SoundDriver() { mp3_.reset(); }

bool SoundDriver::install(std::string& error) {
  // Tests and tools use the sound without a screen: the library runs without a system
  // driver then. The display starts it properly before the sound in the program.
  if (!system_driver && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    error = allegro_error;
    return false;
  }
  const int digital = use_null_drivers ? DIGI_NONE : DIGI_AUTODETECT;
  const int midi = use_null_drivers ? MIDI_NONE : MIDI_AUTODETECT;
  // An earlier success of install_allegro is kept when this fails, so system_driver is then set
  // and samples can still be loaded, though none will be heard.
  if (install_sound(digital, midi, nullptr) != 0) {
    error = allegro_error;
    return false;
  }
  return true;
}

// At the limit the older half goes in one step, which spares moving the whole record on each new
// note: 10,000 entries become 5,000, and the new one makes 5,001.
void SoundDriver::note(SoundRequest request) {
  if (!recording) return;
  if (record.size() >= RECORD_LIMIT) record.erase(record.begin(), record.begin() + RECORD_LIMIT / 2);
  record.push_back(std::move(request));
}

SoundSample SoundDriver::load_sample(const std::string& file) {
  SoundSample sample;
  sample.file = file;
  note({"load", file, 0, 0, 0, false});
  // The :: reaches the library's function; without it the name would mean this method.
  if (system_driver) sample.data = ::load_sample(file.c_str());
  return sample;
}

void SoundDriver::destroy_sample(SoundSample& sample) {
  if (sample.data) {
    ::stop_sample(sample.data);
    ::destroy_sample(sample.data);
  }
  // A second call on the same object then does nothing. Other copies of the struct would still
  // hold the freed pointer.
  sample.data = nullptr;
}

void SoundDriver::play(const SoundSample& sample, int volume, int pan, int speed, bool loop) {
  if (!sample.loaded()) return;
  note({"play", sample.file, volume, pan, speed, loop});
  play_sample(sample.data, volume, pan, speed, loop ? 1 : 0);
}

void SoundDriver::adjust(const SoundSample& sample, int volume, int pan, int speed, bool loop) {
  if (!sample.loaded()) return;
  note({"adjust", sample.file, volume, pan, speed, loop});
  adjust_sample(sample.data, volume, pan, speed, loop ? 1 : 0);
}

void SoundDriver::stop(const SoundSample& sample) {
  if (!sample.loaded()) return;
  note({"stop", sample.file, 0, 0, 0, false});
  stop_sample(sample.data);
}

void SoundDriver::set_volume(int digital, int midi) {
  // The note has no field for a second volume, so the MIDI volume stands in its pan field.
  note({"volume", "", digital, midi, 0, false});
  if (system_driver) ::set_volume(digital, midi);
}

MIDI* SoundDriver::load_midi(const std::string& file) { return system_driver ? ::load_midi(file.c_str()) : nullptr; }

void SoundDriver::destroy_midi(MIDI* midi) {
  if (midi) ::destroy_midi(midi);
}

void SoundDriver::play_midi(MIDI* midi, const std::string& file, bool loop) {
  note({"midi", file, 0, 0, 0, loop});
  if (midi_playable()) ::play_midi(midi, loop ? 1 : 0);
}

void SoundDriver::stop_midi() {
  note({"stop_midi", "", 0, 0, 0, false});
  if (midi_playable()) ::stop_midi();
}

bool SoundDriver::play_mp3(const std::string& file, std::vector<unsigned char> bytes, int buffer_bytes, int volume,
                           int pan, int speed, bool loop) {
  // The old stream goes before the new one is tried, so a failure leaves none. Unlike a MIDI tune,
  // an MP3 is noted only once it really plays.
  destroy_mp3();
  std::unique_ptr<platform::Mp3Stream> stream = platform::Mp3Stream::create(std::move(bytes));
  if (!stream || !stream->play(buffer_bytes, volume, pan, speed, loop)) return false;
  note({"mp3", file, volume, pan, speed, loop});
  mp3_ = std::move(stream);
  mp3_file_ = file;
  return true;
}

void SoundDriver::adjust_mp3(int volume, int pan, int speed, bool loop) {
  if (!mp3_) return;
  note({"mp3_adjust", mp3_file_, volume, pan, speed, loop});
  mp3_->adjust(volume, pan, speed, loop);
}

void SoundDriver::poll_mp3() {
  if (mp3_) mp3_->poll();
}

void SoundDriver::destroy_mp3() {
  if (!mp3_) return;
  // The note needs the file name, so it comes before the name is cleared.
  note({"mp3_stop", mp3_file_, 0, 0, 0, false});
  mp3_.reset();
  mp3_file_.clear();
}
