// A ranged weapon's firing sound while Anna plays on the real drelsv, read from what the
// sound asked of its (silent) driver: a bow's own sample file, loaded once and kept; the
// kind of sound by weapon type where the file is missing or the weapon has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/ranged_fire.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "common/items/item_data.h"
#include "tests/client/real_server_fixture.h"
#include "tests/common/silent_wav.h"

namespace {

const Item SHORT_BOW(8), LONGBOW(9), PISTOL(0xc), SPARK_CASTER(0xd);
// A bow of the test's own at base code 90, past the codes (below 80) that have their own
// samples.
const Item TEST_BOW(0x5a);

class RealServerSound : public RealServer {
 protected:
  RealServerSound() {
    spit(server_.path("dat/weapons.txt"), slurp(server_.path("dat/weapons.txt")) +
                                              "5a\tb\tp\tarchery\ttest_bow\tw\t1d6\t2\t70\tw\t2\t2.5\tg\ta0\t7\n");
    std::filesystem::create_directories(server_.path("sound"));
    spit(server_.path("sound/w8.wav"), silent_wav());
    spit(server_.path("sound/w5a.wav"), silent_wav());  // never asked for
    set_client_setting(server_.dir(), "volume", "150");
    set_client_setting(server_.dir(), "mute", "0");
  }
  ~RealServerSound() override {
    sound.observer = nullptr;
    sound.driver().recording = false;
    sound.driver().record.clear();
    // The samples this run loaded by file name would otherwise be played by the next test
    // of the program, whose folder has none.
    sound.release_all();
  }

  // One shot of the weapon: the driver's requests ("what file volume") and the kinds asked for.
  struct Shot {
    std::vector<std::string> requests;
    std::vector<int> kinds;
  };
  static Shot fire(const Item& weapon) {
    Shot shot;
    sound.driver().record.clear();
    sound.observer = [&shot](const char* what, int which, int) {
      if (std::string(what) == "kind") shot.kinds.push_back(which);
    };
    play_firing_sound(weapon);
    sound.observer = nullptr;
    for (const SoundRequest& r : sound.driver().record)
      shot.requests.push_back(r.what + " " + r.file + (r.what == "play" ? " " + std::to_string(r.volume) : ""));
    return shot;
  }
};

TEST_F(RealServerSound, ABowsOwnSampleTheKindWithoutOne) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;

  std::vector<Shot> shots;
  char test_bow_type = 0;
  input_.action([&] {
    sound.driver().recording = true;
    test_bow_type = wl.get_weapon_type(TEST_BOW);
    for (const Item& w : {SHORT_BOW, SHORT_BOW, LONGBOW, LONGBOW, LONGBOW, PISTOL, SPARK_CASTER, TEST_BOW})
      shots.push_back(fire(w));
    display_.press_close_button();
  }, [] { return in_game && level_ready && data_ready; });
  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  ASSERT_EQ(8u, shots.size());
  ASSERT_EQ(W_BOWS, test_bow_type) << "the test's bow is loaded";

  using Requests = std::vector<std::string>;
  using Kinds = std::vector<int>;
  EXPECT_EQ((Requests{"load sound/w8.wav", "play sound/w8.wav 150"}), shots[0].requests);
  EXPECT_EQ(Kinds{}, shots[0].kinds) << "no kind besides the own sample";
  EXPECT_EQ((Requests{"play sound/w8.wav 150"}), shots[1].requests) << "the second shot loads nothing";
  EXPECT_EQ(Kinds{}, shots[1].kinds);

  // The longbow has no file: tried once, then the arrow shot at once.
  EXPECT_EQ(Requests{"load sound/w9.wav"}, shots[2].requests);
  EXPECT_EQ(Requests{}, shots[3].requests);
  EXPECT_EQ(Requests{}, shots[4].requests);
  for (int i : {2, 3, 4}) EXPECT_EQ(Kinds{SOUND_ARROW_SHOT}, shots[static_cast<size_t>(i)].kinds) << i;

  EXPECT_EQ(Kinds{SOUND_MUSKET}, shots[5].kinds);
  EXPECT_EQ(Kinds{SOUND_LASER}, shots[6].kinds);
  EXPECT_EQ(Kinds{SOUND_ARROW_SHOT}, shots[7].kinds) << "base code 90: the kind only";
  EXPECT_EQ(Requests{}, shots[7].requests) << "its file is never asked for";
}

}  // namespace
