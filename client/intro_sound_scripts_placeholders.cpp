// Stand-ins for the intro screens, the sound and the client scripts, until they are built:
// the intro answers Quit, the sound is silent, no script runs.
#include "client/client_scripts.h"
#include "client/intro.h"
#include "client/sound.h"
#include "common/config.h"

Sound sound;

int Sound::load() { return 0; }
void Sound::apply_volumes() {}
void Sound::play_music(int, bool) {}
void Sound::stop_music() {}
void Sound::poll_mp3() {}
void Sound::stop_background() {
  background_kind = -1;
  background_factor = -1.0f;
}
void Sound::stop_kind(int) {}
void Sound::play(int) {}
void Sound::play_kind(int, int) {}
bool Sound::play_sample_file(const std::string&, int) { return false; }
void Sound::play_scaled(int, float) {}
void Sound::set_kind_volume(int, float) {}
void Sound::load_mount_sounds() {}

// The volume rule itself, so that what is played is asked at the right volume already.
int Sound::get_volume() {
  if (client_config.is_true("mute")) return 0;
  const int v = client_config.get_int("volume");
  return v < 0 || v > 255 ? 255 : v;
}

int do_intro(std::string&, std::string&, char&, short&, short&, int&, int&) { return INTRO_QUIT; }

int setup_client_scripts() { return 0; }
int reload_client_scripts() { return 0; }
void call_auxbox() {}
void call_auxbox_keypressed(int, int, int) {}
