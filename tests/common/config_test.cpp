/*
 * Checks the key=value settings against real files in a temporary folder: parsing, typed reads,
 * saving, changing single lines in place, and the stamp by which values worked out from settings
 * are kept. The usual path is to write a text, load it, and compare what the getters answer or
 * what the file holds afterwards. Memory and file are separate states: set, inc, dec and erase
 * change the entries, save writes them all out, set_key_in_file changes the file alone, and
 * store_in_file changes both.
 */
#include "common/config.h"

#include <gtest/gtest.h>

#include "common/kept_setting.h"
#include "common/log.h"
#include "saved_globals.h"
#include "temp_dir.h"

namespace {

class ConfigFile : public ::testing::Test {
 protected:
  // The log goes into the temporary folder too, so a test can read back what a failed load or save
  // reported.
  void SetUp() override { log_file_name = dir.file("log.txt"); }
  SavedGlobals saved;
  TempDir dir{true};
  // Takes its path from dir, so it has to be declared after it.
  Config cfg{dir.file("test.cfg")};
  // Changes only the file; cfg knows nothing of it until the next load().
  void write(const std::string& text) { spit(cfg.get_file_name(), text); }
};

// A line is trimmed at both ends and then split at its first equals sign. Spaces around that sign
// stay, so "a = 1" has the key "a " and the value " 1".
TEST_F(ConfigFile, ParsesKeysValuesAndCommentsAsWritten) {
  write(
      "; comment\n"
      "   # indented comment=1\n"
      "a = 1\n"
      "key=\n"
      "x=1=2\n"
      "port=1\r\n"
      "port=2\n"
      "note=5 ;note\n"
      "no equals sign\n"
      "\n"
      "\t spaced key=value  \t\r\n"
      "last=9");
  ASSERT_EQ(0, cfg.load());
  // Lines are counted, not different keys: port stands there twice and counts twice, while the
  // entries hold seven keys.
  EXPECT_EQ(8, cfg.key_count);
  EXPECT_EQ("", cfg.get("a"));
  EXPECT_EQ(" 1", cfg.get("a "));
  EXPECT_EQ(1, cfg.get_int("a "));
  EXPECT_TRUE(cfg.has_key("key"));
  EXPECT_EQ("", cfg.get("key"));
  EXPECT_FALSE(cfg.is_true("key"));
  EXPECT_EQ("1=2", cfg.get("x"));
  EXPECT_EQ("2", cfg.get("port"));
  // A semicolon starts a comment only at the beginning of a line; get_int() reads the 5 and stops
  // at the space.
  EXPECT_EQ("5 ;note", cfg.get("note"));
  EXPECT_EQ(5, cfg.get_int("note"));
  EXPECT_EQ("value", cfg.get("spaced key"));
  EXPECT_EQ("9", cfg.get("last"));
  EXPECT_FALSE(cfg.has_key("# indented comment"));
  EXPECT_FALSE(cfg.has_key("absent"));
  EXPECT_EQ("", cfg.get("absent"));
  EXPECT_FALSE(cfg.has_key("absent"));  // reading does not create
}

// Numbers are read from the front as far as they go: 12abc gives 12, zz gives 0. Hex needs no
// prefix: FF is 15 * 16 + 15 = 255. An int too large for its type is held at the maximum.
TEST_F(ConfigFile, TypedGetters) {
  write("h=FF\nz=zz\nf=1.25\nn=12abc\nneg=-3\nhuge=99999999999\nt=2\nempty=\n");
  ASSERT_EQ(0, cfg.load());
  EXPECT_EQ(255u, cfg.get_hex("h"));
  EXPECT_EQ(0u, cfg.get_hex("z"));
  EXPECT_EQ(0u, cfg.get_hex("absent"));
  EXPECT_FLOAT_EQ(1.25f, cfg.get_float("f"));
  EXPECT_FLOAT_EQ(0.0f, cfg.get_float("z"));
  EXPECT_EQ(12, cfg.get_int("n"));
  EXPECT_EQ(-3, cfg.get_int("neg"));
  EXPECT_EQ(2147483647, cfg.get_int("huge"));
  EXPECT_EQ(0, cfg.get_int("z"));
  EXPECT_TRUE(cfg.is_true("t"));
  EXPECT_FALSE(cfg.is_true("empty"));
  EXPECT_FALSE(cfg.is_true("absent"));
}

// A failed load leaves a and b in memory but sets key_count to 0, so key_count must not be used as
// the number of entries.
TEST_F(ConfigFile, MissingFileKeepsEntriesButResetsCount) {
  write("a=1\nb=2\n");
  ASSERT_EQ(0, cfg.load());
  cfg.set_file_name(dir.file("nothing.cfg"));
  // The message goes to standard output and to the log; both are searched for the same text.
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, cfg.load());
  const std::string line = "configfile " + dir.file("nothing.cfg") + " not found!\n";
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(line));
  EXPECT_NE(std::string::npos, slurp(log_file_name).find(line));
  EXPECT_EQ(0, cfg.key_count);
  EXPECT_EQ("1", cfg.get("a"));
}

// Unlike a failed load, a successful one starts from nothing: a key missing from the new text is
// gone.
TEST_F(ConfigFile, ReloadReplacesEntries) {
  write("a=1\n");
  ASSERT_EQ(0, cfg.load());
  write("b=2\n");
  ASSERT_EQ(0, cfg.load());
  EXPECT_FALSE(cfg.has_key("a"));
  EXPECT_EQ("2", cfg.get("b"));
}

// What is worked out from the settings is kept while the stamp stands: every change, a
// reload and a copy give a new one; reading does not.
TEST_F(ConfigFile, TheChangeStampMovesWithEveryChange) {
  write("a=1\n");
  uint64_t stamp = cfg.change_stamp();
  // Adopts the new stamp after comparing, so each check covers just the steps since the one
  // before.
  const auto moved = [&] {
    const bool m = cfg.change_stamp() != stamp;
    stamp = cfg.change_stamp();
    return m;
  };
  ASSERT_EQ(0, cfg.load());
  EXPECT_TRUE(moved()) << "load";
  cfg.get_int("a");
  cfg.has_key("b");
  EXPECT_FALSE(moved()) << "reading";
  cfg.set("a", 2);
  EXPECT_TRUE(moved()) << "set";
  cfg.inc("a");
  EXPECT_TRUE(moved()) << "inc";
  cfg.erase("missing");
  EXPECT_FALSE(moved()) << "erasing nothing";
  cfg.erase("a");
  EXPECT_TRUE(moved()) << "erase";
  // The copy holds equal settings under a different stamp, so a value kept for one configuration
  // cannot pass as current for the other.
  Config copy = cfg;
  EXPECT_NE(copy.change_stamp(), cfg.change_stamp()) << "a copy";
  copy = cfg;
  EXPECT_NE(copy.change_stamp(), cfg.change_stamp()) << "an assignment";
}

// A kept setting answers from memory until the settings change: a reload of a rewritten
// file, a set and an erase are all seen at the next ask.
TEST_F(ConfigFile, AKeptSettingFollowsEveryChangeOfItsSettings) {
  // Made before anything is loaded, these are tied to cfg and a key, not to a value. Erasing the
  // key later gives 0, as for a key that never was.
  KeptIntSetting level(cfg, "level");
  KeptFloatSetting share(cfg, "share");
  KeptHexSetting shape(cfg, "shape");
  write("level=3\nshare=0.5\nshape=1a\n");
  ASSERT_EQ(0, cfg.load());
  EXPECT_EQ(3, level.get());
  EXPECT_FLOAT_EQ(0.5f, share.get());
  EXPECT_EQ(0x1a, shape.get());
  write("level=4\nshare=0.25\nshape=ff\n");
  ASSERT_EQ(0, cfg.load());
  EXPECT_EQ(4, level.get()) << "reloaded";
  EXPECT_FLOAT_EQ(0.25f, share.get()) << "reloaded";
  EXPECT_EQ(0xff, shape.get()) << "reloaded";
  cfg.set("level", 5);
  EXPECT_EQ(5, level.get()) << "set";
  cfg.erase("level");
  EXPECT_EQ(0, level.get()) << "erased";
}

// For n: 41 + 1 + 8 - 10 = 40. A key that does not exist counts from 0, so dec() makes fresh -1.
TEST_F(ConfigFile, SetIncDecErase) {
  cfg.set("name", "Bob");
  cfg.set("n", 41);
  cfg.inc("n");
  cfg.inc("n", 8);
  cfg.dec("fresh");
  cfg.dec("n", 10);
  EXPECT_EQ("Bob", cfg.get("name"));
  EXPECT_EQ("40", cfg.get("n"));
  EXPECT_EQ("-1", cfg.get("fresh"));
  cfg.erase("name");
  cfg.erase("never there");
  EXPECT_FALSE(cfg.has_key("name"));
  // The copy has its own entries but the same file name, so saving it would write to the file of
  // the original.
  Config copy = cfg;  // scripts assign one configuration to another
  copy.set("n", 1);
  EXPECT_EQ("40", cfg.get("n"));
  EXPECT_EQ(cfg.get_file_name(), copy.get_file_name());
}

// Saving writes the entries, not the text they came from: the heading and the blank line are lost.
// The order is by byte, so Mid comes before alpha, and its line keeps the inner spaces because
// they belong to the key and the value.
TEST_F(ConfigFile, SaveWritesSortedEntriesAndRoundTrips) {
  write("# heading\nzeta=last\nalpha=1=2\nMid = x \n\nbeta=\n");
  ASSERT_EQ(0, cfg.load());
  cfg.set("gamma", "g");
  ASSERT_EQ(0, cfg.save());
  EXPECT_EQ("Mid = x\nalpha=1=2\nbeta=\ngamma=g\nzeta=last\n", slurp(cfg.get_file_name()));
  Config again(cfg.get_file_name());
  ASSERT_EQ(0, again.load());
  EXPECT_EQ(cfg.entries(), again.entries());
  EXPECT_EQ(5, again.key_count);
}

TEST_F(ConfigFile, SaveThatCannotWriteKeepsFileAndReportsFailure) {
  Config bad(dir.file("no/such/folder/x.cfg"));
  bad.set("a", 1);
  EXPECT_NE(0, bad.save());
  EXPECT_NE(std::string::npos, slurp(current_log_file_name()).find("x.cfg"));


  // A target that cannot be replaced (here a folder in its place) stays as it was, and no
  // temporary file is left behind.
  std::filesystem::create_directory(dir.file("taken.cfg"));
  spit(dir.file("taken.cfg/inside"), "keep");
  Config taken(dir.file("taken.cfg"));
  taken.set("a", 1);
  EXPECT_NE(0, taken.save());
  EXPECT_EQ("keep", slurp(dir.file("taken.cfg/inside")));
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << e.path();
}

// The text before the first equals sign must be exactly the key, so "port =3" stays. Every match
// is rewritten, including port=4=5 with its whole value and the bare port, which load() would pass
// over.
TEST_F(ConfigFile, SetKeyInFileRewritesOnlyMatchingLines) {
  write("port=1\n# port=2\nport =3\nx=y\nport=4=5\nport");
  cfg.set_key_in_file("port", "9");
  EXPECT_EQ("port=9\n# port=2\nport =3\nx=y\nport=9\nport=9\n", slurp(cfg.get_file_name()));
  EXPECT_TRUE(cfg.entries().empty());  // memory untouched
}

// An absent key is not added, unlike with store_in_file(). The file is still written again: CRLF
// becomes LF and the last line gets its end.
TEST_F(ConfigFile, SetKeyInFileWithoutTheKeyOnlyEndsTheLastLine) {
  write("a=1\r\n; note\nb=2");
  cfg.set_key_in_file("port", "9");
  EXPECT_EQ("a=1\n; note\nb=2\n", slurp(cfg.get_file_name()));
  Config missing(dir.file("missing.cfg"));
  missing.set_key_in_file("a", "1");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.cfg")));
  // Compares a list of names instead of a flag, so a failure shows which temporary files remained.
  EXPECT_EQ(std::vector<std::string>{}, [&] {
    std::vector<std::string> leftovers;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().find("tmp") != std::string::npos)
        leftovers.push_back(e.path().filename().string());
    return leftovers;
  }());
}

// A setting the program stores for itself (a generated password): the file keeps its
// comments and order, gains the line when it had none, ends up the owner's only when
// private, and memory agrees; what a line break would smuggle in is refused.
TEST_F(ConfigFile, StoreInFileReplacesOrAddsTheLineAndKeepsTheRest) {
  write("# settings\r\nsecret=\nport=1");
  cfg.private_file = true;
  // The key is in the file, so its line is replaced where it stands; the next call finds no line
  // for other and appends one.
  EXPECT_TRUE(cfg.store_in_file("secret", "abc"));
  EXPECT_EQ("# settings\nsecret=abc\nport=1\n", slurp(cfg.get_file_name()));
  EXPECT_TRUE(cfg.store_in_file("other", "x"));
  EXPECT_EQ("# settings\nsecret=abc\nport=1\nother=x\n", slurp(cfg.get_file_name()));
  // cfg was never loaded, so both values are in memory only because they were stored.
  EXPECT_EQ("abc", cfg.get("secret"));
  EXPECT_EQ("x", cfg.get("other"));
  EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::status(cfg.get_file_name()).permissions());
  // The refusal has to come before either side is touched: memory and file are both checked for
  // the old value.
  EXPECT_FALSE(cfg.store_in_file("secret", "a\nadmin=1"));
  EXPECT_EQ("abc", cfg.get("secret"));
  EXPECT_EQ("# settings\nsecret=abc\nport=1\nother=x\n", slurp(cfg.get_file_name()));
  Config missing(dir.file("missing.cfg"));
  EXPECT_FALSE(missing.store_in_file("a", "1"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.cfg")));
}

// Matches the beginning of a key, with case: s leaves out S3 and t, an empty text takes in all
// five, and s22 is longer than any key here. The result is joined with two colons in byte order,
// capitals first.
TEST(Config, KeysLikeInKeyOrder) {
  Config c;
  EXPECT_EQ("", c.get_keys_like("s"));
  for (const char* k : {"s2", "t", "s1", "S3", "s"}) c.set(k, 1);
  EXPECT_EQ("s::s1::s2", c.get_keys_like("s"));
  EXPECT_EQ("S3::s::s1::s2::t", c.get_keys_like(""));
  EXPECT_EQ("", c.get_keys_like("s22"));
}

// These paths are relative, so which files are meant depends on the folder the program runs in.
TEST(Config, GlobalInstancesKnowTheirFiles) {
  EXPECT_EQ("server.cfg", server_config.get_file_name());
  EXPECT_EQ("dat/common.cfg", common_config.get_file_name());
  EXPECT_EQ("client.cfg", client_config.get_file_name());
}

}  // namespace
