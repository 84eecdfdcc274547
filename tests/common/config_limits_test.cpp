// Settings that text from outside (a script storing player text in `vars`) must not be able
// to forge, counters at the ends of the int range, and a folder where the file should be.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "common/config.h"
#include "tests/common/log_capture.h"
#include "tests/common/temp_dir.h"

namespace {

class ConfigLimits : public ::testing::Test {
 protected:
  TempDir dir;
  LogCapture log;
  Config cfg{dir.file("vars.txt")};
};

TEST_F(ConfigLimits, TextThatWouldForgeASettingIsRefused) {
  ASSERT_EQ(0, cfg.set("admin", "0"));
  const struct {
    std::string key;
    std::string value;
  } refused[] = {
      {"note", "hello\nadmin=1"},
      {"note", "hello\radmin=1"},
      {"note", std::string("hi\0admin=1", 10)},
      {"note\nadmin", "1"},
      {std::string("no\0te", 5), "x"},
      {"admin=1\nx", "y"},
      {"admin=1", "y"},     // saved as admin=1=y, read back as admin
      {" admin", "1"},      // saved as " admin=1", read back trimmed as admin
      {"\tadmin", "1"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.key + " / " + r.value);
    EXPECT_EQ(1, cfg.set(r.key, r.value));
  }
  EXPECT_EQ(1u, cfg.entries().size());
  EXPECT_TRUE(log.has("config: refused to set [note\\x0aadmin]")) << log.text();

  // Written straight into the file, the same text is refused too.
  spit(cfg.get_file_name(), "admin=0\nnote=x\n");
  cfg.set_key_in_file("note", "hi\nadmin=1");
  EXPECT_EQ("admin=0\nnote=x\n", slurp(cfg.get_file_name()));
  EXPECT_TRUE(log.has("refused to set [note] in the file")) << log.text();

  // What is accepted comes back as itself.
  ASSERT_EQ(0, cfg.set("note", "a = b ; c # d "));
  ASSERT_EQ(0, cfg.set("spaced key ", " v"));
  ASSERT_EQ(0, cfg.save());
  Config again(cfg.get_file_name());
  ASSERT_EQ(0, again.load());
  EXPECT_EQ("0", again.get("admin"));
  EXPECT_EQ(" v", again.get("spaced key "));
  EXPECT_EQ(3, again.key_count);
}

TEST_F(ConfigLimits, SaveWritesKeysAndValuesByteForByte) {
  // A NUL read from the file stays part of its key: cut there, it would replace "admin".
  spit(cfg.get_file_name(), std::string("admin\0x=1\nadmin=0\nnote=a\0b\n", 27));
  ASSERT_EQ(0, cfg.load());
  ASSERT_EQ(0, cfg.save());
  Config again(cfg.get_file_name());
  ASSERT_EQ(0, again.load());
  EXPECT_EQ("0", again.get("admin"));
  EXPECT_EQ("1", again.get(std::string("admin\0x", 7)));
  EXPECT_EQ(std::string("a\0b", 3), again.get("note"));
}

TEST_F(ConfigLimits, IncAndDecHoldAtTheEndsOfTheIntRange) {
  cfg.set("n", INT_MAX - 1);
  cfg.inc("n", 5);
  EXPECT_EQ(INT_MAX, cfg.get_int("n"));
  cfg.inc("n");
  EXPECT_EQ("2147483647", cfg.get("n"));
  cfg.set("m", INT_MIN + 1);
  cfg.dec("m", 5);
  EXPECT_EQ(INT_MIN, cfg.get_int("m"));
  cfg.dec("m", INT_MIN);  // minus the most negative int: up by 2^31
  EXPECT_EQ(0, cfg.get_int("m"));
  cfg.inc("m", INT_MIN);
  cfg.inc("m", INT_MIN);
  EXPECT_EQ(INT_MIN, cfg.get_int("m"));
}

TEST_F(ConfigLimits, AFolderInPlaceOfTheFileIsNoConfiguration) {
  cfg.set("port", 4242);
  std::filesystem::create_directory(cfg.get_file_name());
  EXPECT_EQ(1, cfg.load());
  EXPECT_EQ(4242, cfg.get_int("port"));
  EXPECT_EQ(0, cfg.key_count);
}

}  // namespace
