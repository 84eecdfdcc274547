// The client's start-up in a folder of its own, without a server: the files it cannot do
// without, the patcher that does not exist, the display's answers, the saved settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "client/program_state.h"
#include "common/config.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// Each test writes its files into folder_, runs the client on that folder to its end, and then
// checks the exit code, the calls the display recorded and the client.cfg left behind. The folder
// is not entered by the test, so paths go through folder_.file().
class StartUp : public ClientTest {
 protected:
  StartUp() { std::filesystem::create_directories(folder_.file("dat")); }
  // Gives the client enough files to reach the intro. The tables are copied from the run folder,
  // while client.cfg holds just what the test passes in.
  void write_settings(const std::string& client_cfg) {
    spit(folder_.file("client.cfg"), client_cfg);
    spit(folder_.file("dat/common.cfg"), "game_name=Test\n");
    // The intro cannot open without a race to offer (read after the skills and classes).
    for (const char* table : {"dat/skills.txt", "dat/classes.txt", "dat/races.txt"})
      spit(folder_.file(table), slurp(std::string(DREL_RUN_DIR "/") + table));
  }
  // Only the permission bits are returned, so the result compares directly with 0600; a missing
  // file gives -1, which no mode can equal.
  int file_mode(const std::string& name) {
    struct stat st;
    return ::stat(folder_.file(name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  TempDir folder_;
};

// The first run lacks both files and the second only dat/common.cfg, so each of them is shown to
// be needed.
TEST_F(StartUp, WithoutEitherSettingsFileItEndsWithOne) {
  EXPECT_EQ(1, run_client(folder_.path(), {}));
  spit(folder_.file("client.cfg"), "patched=1\n");
  EXPECT_EQ(1, run_client(folder_.path(), {}));
  EXPECT_EQ(0, display_.count("init 0")) << "nothing shown before the settings are read";
  EXPECT_NE(std::string::npos, slurp(folder_.file("cl_log.txt")).find("configfile dat/common.cfg not found!"));
}

// The run still ends with 1, but patched=1 is already stored by then.
TEST_F(StartUp, AnUnpatchedInstallationIsToldToPatchByHandAndMarkedPatched) {
  write_settings("patched=0\npasswd=secret-pw\n");
  EXPECT_EQ(1, run_client(folder_.path(), {}));
  ASSERT_EQ(1u, display_.message_boxes.size());
  EXPECT_EQ("Failed to launch patcher! Please run patch.exe by hand from your ZYT directory! (" + folder_.path() + ")",
            display_.message_boxes[0]);
  Config saved(folder_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  EXPECT_EQ(1, saved.get_int("patched"));
  EXPECT_EQ(0600, file_mode("client.cfg")) << "it may hold passwords";
  EXPECT_EQ(0, display_.count("init 0"));
}

// Result 1 ends the client without a word; result 2 reports the tiles and then the patcher. The
// boxes add up over both runs, so the check that none came from the first lets the two be counted
// for the second.
TEST_F(StartUp, DisplayFailures) {
  write_settings("patched=1\nfullscreen=1\n");
  display_.init_result = 1;
  EXPECT_EQ(1, run_client(folder_.path(), {}));
  EXPECT_EQ(1, display_.count("init 1"));
  EXPECT_TRUE(display_.message_boxes.empty());

  display_.init_result = 2;
  EXPECT_EQ(1, run_client(folder_.path(), {}));
  ASSERT_EQ(2u, display_.message_boxes.size());
  EXPECT_EQ(0u, display_.message_boxes[0].find("You are missing some tile graphics!"));
  EXPECT_EQ(0u, display_.message_boxes[1].find("Failed to launch patcher!"));
}

TEST_F(StartUp, QuitInTheIntroEndsWellAndStoresTheChosenServer) {
  write_settings("patched=1\nserver_idx=-3\n");
  spit(folder_.file("dat/serverlist.txt"), "Far:far.example.org:5000\n");
  // The key is queued beforehand because run_client() returns only when the client has ended.
  input_.key(ScriptedInput::KEY_ESC);  // the menu's Quit
  EXPECT_EQ(0, run_client(folder_.path(), {}));
  EXPECT_TRUE(display_.has_close_handler());
  EXPECT_EQ(1, display_.count("ensure_gfx_mode"));
  EXPECT_EQ(1, display_.count("set_mouse_cursor -3"));
  Config saved(folder_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  // Index -3 picks entry 0 of the list, and the stored index becomes 0 along with that entry's
  // host and port.
  EXPECT_EQ("far.example.org", saved.get("server")) << "a negative index is the first entry";
  EXPECT_EQ(5000, saved.get_int("port"));
  EXPECT_EQ(0, saved.get_int("server_idx"));
  EXPECT_EQ(200, saved.get_int("music_volume")) << "written when missing";
  EXPECT_EQ(0600, file_mode("client.cfg"));
  EXPECT_EQ(folder_.path(), program_dir);
}

TEST_F(StartUp, AnIndexPastTheListIsTheFirstEntry) {
  // With one entry only index 0 is valid, so 2 falls back to it just as a negative index does.
  write_settings("patched=1\nserver_idx=2\n");  // the list holds Local Host alone
  input_.key(ScriptedInput::KEY_ESC);
  EXPECT_EQ(0, run_client(folder_.path(), {}));
  Config saved(folder_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  EXPECT_EQ("localhost", saved.get("server"));
  EXPECT_EQ(28889, saved.get_int("port"));
}

}  // namespace
