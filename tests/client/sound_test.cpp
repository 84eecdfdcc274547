// The sound's rules, read from what it asked the graphics library (its silent drivers):
// volumes, fallbacks, exclusive spell sounds, music tracks and the named samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "client/sound.h"
#include "common/data/mounts.h"
#include "common/data/spells.h"
#include "tests/common/saved_globals.h"
#include "tests/common/silent_wav.h"
#include "tests/common/temp_dir.h"

namespace {

// A MIDI file of one empty track.
std::string tiny_midi() {
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xff, 0x2f, 0};
  // The length is passed along because the bytes contain zeros, and a string built from the
  // pointer alone would end at the first.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Members are built in the order they are declared and before the constructor's body, so the
// globals are saved and the temporary folder is entered before the body replaces settings and
// tables. They are torn down in reverse: the sound goes first, the saved globals last.
class SoundTest : public ::testing::Test {
 protected:
  // The body runs after sound_ is constructed but before load(), which is when the silent drivers
  // have to be chosen. Each test starts from the same settings and from empty tables.
  SoundTest() {
    SoundDriver::use_null_drivers = true;
    std::filesystem::create_directory("sound");
    client_config = Config();
    client_config.set("volume", 200);
    client_config.set("music_volume", 100);
    client_config.set("music", 1);
    spells = Spells();
    mounts = Mounts();
  }

  void file(const std::string& name, const std::string& bytes) { spit(name, bytes); }
  void wav(const std::string& name) { file("sound/" + name + ".wav", silent_wav()); }
  // Samples that load() should find must be written before it is called. Recording starts only
  // after loading, so the record holds just what the test itself causes. A failed ASSERT_EQ leaves
  // this helper, not the test that called it.
  void load() {
    ASSERT_EQ(0, sound_.load());
    sound_.driver().recording = true;
  }
  std::vector<SoundRequest>& record() { return sound_.driver().record; }
  // Files of the requests of one kind ("play", "stop", "midi"), in the order they were made.
  std::vector<std::string> seen(const std::string& what) {
    std::vector<std::string> files;
    for (const SoundRequest& r : record())
      if (r.what == what) files.push_back(r.file);
    return files;
  }

  SavedGlobals saved_;
  TempDir dir_{true};
  Sound sound_;
};

TEST_F(SoundTest, VolumesComeFromTheSettingsAndMuteSilencesAll) {
  struct Case {
    const char* volume;
    const char* mute;
    int effects;
    int music;
  };
  // A volume of 300 is cut to 255 and a negative one also means 255, while 0 stays 0. Mute brings
  // both results to 0 whatever the settings say.
  for (const Case& c : {Case{"300", "0", 255, 100}, Case{"-1", "0", 255, 100}, Case{"0", "0", 0, 100},
                        Case{"200", "1", 0, 0}}) {
    SCOPED_TRACE(std::string(c.volume) + " mute " + c.mute);
    client_config.set("volume", c.volume);
    client_config.set("mute", c.mute);
    EXPECT_EQ(c.effects, Sound::get_volume());
    EXPECT_EQ(c.music, Sound::get_music_volume());
  }
  wav("cast");
  load();
  client_config.set("volume", 300);
  client_config.set("mute", 0);
  sound_.play(3);
  ASSERT_EQ(1u, record().size());
  EXPECT_EQ("sound/cast.wav", record()[0].file);
  EXPECT_EQ(255, record()[0].volume);

  // The settings changed after load(), so this shows they are read at each call. A muted play is
  // still requested, only at volume 0, which makes three records: two plays and the volume change.
  client_config.set("mute", 1);
  sound_.play(3);
  sound_.apply_volumes();
  ASSERT_EQ(3u, record().size());
  EXPECT_EQ(0, record()[1].volume) << "effects muted";
  EXPECT_EQ("volume", record()[2].what);
  EXPECT_EQ(0, record()[2].pan) << "the music's volume goes with the digital one";
}

// Four calls give two plays: kind 6 has no sample and borrows a sword hit, kind 8 plays its own,
// and kinds 1 and 99 stay silent.
TEST_F(SoundTest, AnEmptySlotOfAHitKindPlaysAWeaponHit) {
  for (const char* n : {"sword1", "sword2", "sword3", "fdeath"}) wav(n);
  load();
  sound_.play(6);   // the gibs: none loaded
  sound_.play(8);   // its own sample
  sound_.play(1);   // a miss: no sample, no fallback
  sound_.play(99);  // no such kind
  const std::vector<std::string> played = seen("play");
  ASSERT_EQ(2u, played.size());
  // Any of the three sword samples will do, so only the start of the path is compared.
  EXPECT_EQ(0u, played[0].find("sound/sword")) << played[0];
  EXPECT_EQ("sound/fdeath.wav", played[1]);
}

TEST_F(SoundTest, SpellSounds) {
  wav("cast");
  wav("bolt_");
  wav("ray_");
  wav("plain");
  // The row's index is the spell number passed to play_spell_sound(). Rows 0 and 1 are the
  // exclusive sounds of this test, row 2 is a plain one, and row 3 names a file that was never
  // written.
  spells.rows.resize(4);
  spells.rows[0].wav = "bolt_.wav";
  spells.rows[1].wav = "ray_.wav";
  spells.rows[2].wav = "plain.wav";
  spells.rows[3].wav = "missing.wav";
  load();

  sound_.play_spell_sound(3, 80);
  EXPECT_EQ(std::vector<std::string>{"sound/cast.wav"}, seen("play")) << "a missing sample plays the cast";
  record().clear();

  sound_.play_spell_sound(0, 80);
  const std::vector<std::string> stopped = seen("stop");
  EXPECT_NE(stopped.end(), std::find(stopped.begin(), stopped.end(), "sound/ray_.wav"))
      << "an exclusive sound stops the other exclusive ones";
  EXPECT_EQ(stopped.end(), std::find(stopped.begin(), stopped.end(), "sound/plain.wav"));
  EXPECT_EQ(std::vector<std::string>{"sound/bolt_.wav"}, seen("play"));
  EXPECT_EQ("play", record().back().what) << "stopped before it plays";
  record().clear();

  sound_.play_spell_sound(2, 80);
  EXPECT_TRUE(seen("stop").empty()) << "a plain sound stops nothing";
}

TEST_F(SoundTest, MusicFallsBackToLowerTracksAndIsNotRestarted) {
  file("sound/continent.mid", tiny_midi());
  file("sound/4.mid", tiny_midi());
  file("sound/0.mid", tiny_midi());
  load();

  sound_.play_music(5, false);
  EXPECT_EQ(std::vector<std::string>{"sound/4.mid"}, seen("midi"));
  EXPECT_EQ("sound/4.mid", sound_.current_track);
  record().clear();
  // Track 5 falls back to 4 again, and 4 is what is playing, so neither call may reach the driver.
  // The comparison has to be made with the track found, not with the number asked for.
  sound_.play_music(5, false);
  sound_.play_music(4, false);
  EXPECT_TRUE(record().empty()) << "the playing track goes on";

  // Both 0.mid and continent.mid exist, so this shows which of them track 0 takes.
  sound_.play_music(0, false);
  EXPECT_EQ(std::vector<std::string>{"sound/continent.mid"}, seen("midi")) << "track 0 plays the cached tune";

  record().clear();
  client_config.set("music", 0);
  sound_.stop_music();
  sound_.play_music(4, false);
  // Only "midi" requests are looked at, since stop_music() may leave records of its own.
  EXPECT_TRUE(seen("midi").empty()) << "music switched off";
  sound_.play_music(4, true);
  EXPECT_EQ(std::vector<std::string>{"sound/4.mid"}, seen("midi")) << "forced";
}

TEST_F(SoundTest, NamedSamplesAreReplacedOnReloadAndKeptBelowTheFolder) {
  wav("cast");
  wav("neigh");
  wav("splash");
  // The file really exists one level above the sound folder, so the names pointing to it below
  // must fail for their path and not because nothing is there.
  spit("x.wav", silent_wav());
  mounts.mounts[1].sound = "neigh.wav";
  mounts.mounts[2].sound = "splash.wav";
  mounts.mounts[3].sound = "../x.wav";
  spells.rows.resize(1);
  spells.rows[0].wav = "../x.wav";
  load();
  sound_.load_mount_sounds();
  sound_.load_named_samples();
  // Loading the mounts a second time must replace their samples. A duplicate would show up as a
  // second stop of the same file in the list below.
  sound_.load_mount_sounds();

  sound_.stop_spell_sound(-1);
  std::vector<std::string> stopped = seen("stop");
  std::sort(stopped.begin(), stopped.end());
  EXPECT_EQ((std::vector<std::string>{"sound/neigh.wav", "sound/splash.wav"}), stopped)
      << "one record per mount; the one leaving the folder is not loaded";
  record().clear();
  sound_.play_spell_sound(0, 50);
  EXPECT_EQ(std::vector<std::string>{"sound/cast.wav"}, seen("play"));
}

TEST(SoundPaths, OnlyRelativeNamesBelowTheFolder) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Two dots are refused only as a whole path component: "a..b.wav" passes, "sound/.." does not.
  // Backslashes separate components too, and a leading separator, a drive letter or an empty name
  // is refused.
  for (const Case& c : {Case{"a.wav", true}, Case{"sound/a.wav", true}, Case{"a..b.wav", true},
                        Case{"../x.wav", false}, Case{"sound/../../x.wav", false}, Case{"a\\..\\b", false},
                        Case{"/etc/passwd", false}, Case{"\\x.wav", false}, Case{"C:x.wav", false},
                        Case{"", false}, Case{"sound/..", false}}) {
    EXPECT_EQ(c.safe, is_safe_sound_path(c.name)) << c.name;
  }
}

}  // namespace
