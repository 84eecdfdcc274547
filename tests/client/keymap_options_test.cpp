// The key map file and its questions, the options kept in client.cfg, and the two ways of
// reading the modifier keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/client_settings.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/options.h"
#include "common/config.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// Checks how the key map and the options are kept, how the modifier keys are read, and whether the
// bundled help agrees with the default keys. Key map tests write a file or change a binding, call
// keymap.load() and ask what each action is bound to. Option tests compare options with the raw
// values in client_config, and modifier tests set the input's held keys and flags. The keymap, the
// configuration and the settings are globals, so a test sets the state it depends on before it
// reads them.
class KeymapFile : public ClientTest {
 protected:
  // Members are set up before the constructor's body runs, so folder_ already exists when "dat" is
  // created.
  KeymapFile() { std::filesystem::create_directory("dat"); }
  void write(const std::string& text) { spit(Keymap::FILE_NAME, text); }
  std::vector<std::string> file_lines() {
    std::vector<std::string> out;
    std::string text = slurp(Keymap::FILE_NAME);
    for (size_t at = 0; at < text.size();) {
      // On a last line without a line end, end is npos and substr stops at the end of the text. A
      // final line end adds no empty entry: "a\nb\n" gives two lines.
      const size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
  TempDir folder_{true};
};

TEST_F(KeymapFile, WithoutAFileTheDefaultsHoldAndTheStepsAreUnbound) {
  keymap.load();
  // The eight steps have consecutive numbers, and key 0 means that no key is bound.
  for (int n = KA_NORTH; n <= KA_NORTHWEST; ++n) EXPECT_EQ(0, keymap.get_key(n)) << key_action_name(n);
  EXPECT_EQ(scan::A, keymap.get_key(KA_ACTIVATE));
  EXPECT_EQ(scan::X, keymap.get_key(KA_EXIT_MOUNT));
  EXPECT_EQ(scan::TAB, keymap.get_key(KA_SWITCH_TARGET));
  EXPECT_EQ(scan::U, keymap.get_key(KA_USE));
  EXPECT_EQ(KA_CROSSHAIR, keymap.action_for_key(scan::Y));
  EXPECT_EQ("Crosshair", keymap.action_name(scan::Y));
  // A key without an action gives -1, because 0 is itself a possible action number.
  EXPECT_EQ(-1, keymap.action_for_key(scan::Q));
  EXPECT_EQ("", keymap.action_name(scan::Q));
  EXPECT_FALSE(std::filesystem::exists(Keymap::FILE_NAME)) << "loading writes nothing";
  EXPECT_EQ(17, keymap.max_name_length()) << "\"Exit mount / ship\"";
}

TEST_F(KeymapFile, ABindingWritesEveryActionInTableOrder) {
  keymap.load();
  // The three flags are shift, ctrl and alt, and they are written in that order after the key: K
  // is 11, so the line reads "11 1 0 1".
  keymap.set_binding(KA_NORTH, scan::K, true, false, true);
  const std::vector<std::string> lines = file_lines();
  // Unbound actions are written as well, with zeros, so the file has a line for each of the 31
  // actions.
  ASSERT_EQ(31u, lines.size());
  EXPECT_EQ("North|11 1 0 1", lines[0]);
  EXPECT_EQ("Northeast|0 0 0 0", lines[1]);
  EXPECT_EQ("Activate|1 0 0 0", lines[8]);
  EXPECT_EQ("Exit mount / ship|24 0 0 0", lines[15]);
  EXPECT_EQ("Search & open|19 0 0 0", lines[27]);
  EXPECT_EQ("Switch target|64 0 0 0", lines[29]);
  EXPECT_EQ("Use|21 0 0 0", lines[30]);
  for (const auto& entry : std::filesystem::directory_iterator("dat"))
    EXPECT_EQ("keymap.cfg", entry.path().filename().string()) << "no temporary file is left";

  // Resetting first makes sure that the values checked below come from the file and not from
  // memory.
  keymap.reset();
  keymap.load();
  EXPECT_EQ(scan::K, keymap.get_key(KA_NORTH));
  EXPECT_TRUE(keymap.binding(KA_NORTH).shift);
  EXPECT_TRUE(keymap.binding(KA_NORTH).alt);
  EXPECT_FALSE(keymap.binding(KA_NORTH).ctrl);
}

TEST_F(KeymapFile, AnActionOutsideTheTableChangesNothing) {
  keymap.set_binding(NUM_KEY_ACTIONS, scan::K, false, false, false);
  keymap.set_binding(-1, scan::K, false, false, false);
  EXPECT_FALSE(std::filesystem::exists(Keymap::FILE_NAME));
  EXPECT_EQ(0, keymap.get_key(NUM_KEY_ACTIONS));
  // get_key() answers 0 for this number, yet it must not count as bound to key 0.
  EXPECT_FALSE(keymap.is_bound(NUM_KEY_ACTIONS, 0));
  EXPECT_EQ("", keymap.key_name(NUM_KEY_ACTIONS, true));
  keymap.unbind(KA_LOOK);
  EXPECT_EQ(0, keymap.get_key(KA_LOOK));
}

struct FileCase {
  const char* name;
  const char* text;
  int action;
  // The key expected after loading. scan::L, the default of Look, means the line was ignored; 0
  // means the action lost its key to another.
  int key;
  bool shift;
};

class KeymapLines : public KeymapFile, public ::testing::WithParamInterface<FileCase> {};

// Only the action named in the case is checked, so a file with two lines needs two cases to cover
// both actions.
TEST_P(KeymapLines, AreReadOrIgnored) {
  const FileCase& c = GetParam();
  write(c.text);
  keymap.load();
  EXPECT_EQ(c.key, keymap.get_key(c.action));
  EXPECT_EQ(c.shift, keymap.binding(c.action).shift);
}

// A bad line is refused whole: "Look|5 99999999999 0 0" leaves Look on L and does not take the 5.
// When two actions claim key 21, Look ends at 0 and Use keeps it. An action that loses its key
// this way keeps its modifier flags, which is why the last case expects key 0 with shift still
// true.
INSTANTIATE_TEST_SUITE_P(
    Client, KeymapLines,
    ::testing::Values(FileCase{"Read", "Look|5 1 0 0\n", KA_LOOK, 5, true},
                      FileCase{"AnyOrder", "Use|9 0 0 0\nLook|5 0 0 0\n", KA_USE, 9, false},
                      FileCase{"WindowsLineEnds", "Look|5 1 0 0\r\nUse|9 0 0 0\r\n", KA_LOOK, 5, true},
                      FileCase{"NoFinalLineEnd", "Look|5 1 0 0", KA_LOOK, 5, true},
                      FileCase{"LetterCaseDiffers", "look|5 0 0 0\n", KA_LOOK, scan::L, false},
                      FileCase{"TwoBars", "Look|5 0 0 0|1\n", KA_LOOK, scan::L, false},
                      FileCase{"NoBar", "Look 5 0 0 0\n", KA_LOOK, scan::L, false},
                      FileCase{"FewerThanFourNumbers", "Look|5 1 0\n", KA_LOOK, scan::L, false},
                      FileCase{"NotNumbers", "Look|five 1 0 0\n", KA_LOOK, scan::L, false},
                      FileCase{"NoSuchKey", "Look|300 0 0 0\n", KA_LOOK, scan::L, false},
                      FileCase{"NegativeKey", "Look|-3 0 0 0\n", KA_LOOK, scan::L, false},
                      FileCase{"HugeNumber", "Look|5 99999999999 0 0\n", KA_LOOK, scan::L, false},
                      // Two actions on one key: the later one keeps it, whatever the modifiers.
                      FileCase{"LookAndUseOnOneKeyLeavesLook", "Look|21 0 0 0\nUse|21 0 0 0\n", KA_LOOK, 0, false},
                      FileCase{"LookAndUseOnOneKeyKeepsUse", "Look|21 0 0 0\nUse|21 0 0 0\n", KA_USE, 21, false},
                      FileCase{"ModifiersDoNotTellKeysApart", "Look|5 1 0 0\nUse|5 0 1 0\n", KA_LOOK, 0, true}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(KeymapFile, KeyNamesShowTheActionAndTheModifiersButNotShift) {
  // The second argument puts the action's name in front of the key.
  EXPECT_EQ("Crosshair: " + input_.scancode_name(scan::Y), keymap.key_name(KA_CROSSHAIR, true));
  EXPECT_EQ("Crosshair: Y", keymap.key_name(KA_CROSSHAIR, true));
  // The keypad's digits start at 37, so the code before them is the 9 of the upper row. Shift is
  // set here too but does not appear in the name.
  keymap.set_binding(KA_LOOK, scan::PAD_0 - 1, true, true, true);
  EXPECT_EQ("CTRL ALT 9", keymap.key_name(KA_LOOK, false));
}

// Names exist for 0 up to and including scan::MAX; a code on either side of that range gives an
// empty text and not a failure.
TEST(KeyNames, TheLibrarysNamesByScancode) {
  EXPECT_EQ("(none)", standard_key_name(0));
  EXPECT_EQ("Z", standard_key_name(scan::Z));
  EXPECT_EQ("6 PAD", standard_key_name(scan::PAD_6));
  EXPECT_EQ("F12", standard_key_name(scan::F12));
  EXPECT_EQ("PRTSCR", standard_key_name(scan::PRTSCR));
  EXPECT_EQ("ALTGR", standard_key_name(scan::ALTGR));
  EXPECT_EQ("MAX", standard_key_name(scan::MAX));
  EXPECT_EQ("", standard_key_name(scan::MAX + 1));
  EXPECT_EQ("", standard_key_name(-1));
}

TEST(Keymap, TheReservedKeysAreTheFixedOnes) {
  std::vector<int> reserved;
  // Both lists are built in ascending order, so comparing them catches a missing key as well as an
  // extra one.
  for (int k = 0; k <= scan::MAX; ++k)
    if (Keymap::is_reserved_key(k)) reserved.push_back(k);
  std::vector<int> expected;
  for (int k = 37; k <= 46; ++k) expected.push_back(k);  // the keypad digits
  for (int k : {55, 56, 57, 58, 59, 63, 67}) expected.push_back(k);
  for (int k = 75; k <= 85; ++k) expected.push_back(k);  // Space .. the arrows
  for (int k : {90, 91, 92}) expected.push_back(k);
  EXPECT_EQ(expected, reserved);
}

class OptionsTest : public ClientTest {};

TEST_F(OptionsTest, AnInvertedOptionIsOnWithoutItsKeyAndAToggleChangesOnlyMemory) {
  TempDir folder(true);
  // The name is relative, so the check at the end looks for the file where a save would put it.
  client_config.set_file_name("client.cfg");
  client_config.erase("hide_bar");
  // The stored key says "hide" while the option says "show": no key, or 0, means the bar is shown,
  // and 1 means it is hidden.
  EXPECT_TRUE(options.get(OPT_SHOW_BAR));
  options.toggle(OPT_SHOW_BAR);
  EXPECT_EQ("1", client_config.get("hide_bar"));
  EXPECT_FALSE(options.get(OPT_SHOW_BAR));
  options.toggle(OPT_SHOW_BAR);
  EXPECT_EQ("0", client_config.get("hide_bar"));
  EXPECT_FALSE(std::filesystem::exists("client.cfg")) << "the file follows at the next save";
}

TEST_F(OptionsTest, EachOptionReadsItsOwnKeyInItsOwnSense) {
  struct Row {
    int n;
    const char* key;
    bool inverted;
  } rows[] = {{OPT_MUSIC, "music", false},          {OPT_MOUSE, "disable_mouse", true},
              {OPT_BLOCK_MESSAGES, "no_block_msg", true}, {OPT_SMOOTH_SCROLLING, "smooth_scrolling", false},
              {OPT_SPELL_QUEUEING, "spell_queueing", false}, {OPT_HOTBAR, "disable_hotbar", true},
              {OPT_LARGE_STATBOX, "large_statbox", false}};
  for (const Row& r : rows) {
    client_config.erase(r.key);
    // A missing key reads as 0, so an inverted option starts on and a plain one starts off.
    EXPECT_EQ(r.inverted, options.get(r.n)) << r.key;
    client_config.set(r.key, 7);
    EXPECT_EQ(!r.inverted, options.get(r.n)) << r.key << " any number but 0 is set";
    // The toggle works on the stored number: 7 counts as set, so it becomes 0 for plain and
    // inverted options alike.
    options.toggle(r.n);
    EXPECT_EQ("0", client_config.get(r.key));
    EXPECT_STREQ(r.key, Options::key(r.n));
  }
}

TEST_F(OptionsTest, NumbersOutsideTheTableAreOffAndCannotBeToggled) {
  // Counting the entries shows that a toggle outside the table creates no stray key.
  const size_t keys = client_config.entries().size();
  EXPECT_FALSE(options.get(NUM_OPTIONS));
  EXPECT_FALSE(options.get(-1));
  options.toggle(NUM_OPTIONS);
  options.toggle(-1);
  EXPECT_EQ(keys, client_config.entries().size());
}

struct Modifiers {
  const char* name;
  bool old_way;
  // 0 means that no key is held.
  int held_scancode;
  int flags;
  bool shift, ctrl, alt;
};

class ModifierKeys : public ClientTest, public ::testing::WithParamInterface<Modifiers> {};

// With old_way false only the held keys count, with true only the flags, and the other source is
// ignored. A held left shift with CTRL_FLAG set therefore reads as ctrl alone in the old way.
TEST_P(ModifierKeys, AreReadFromTheKeysOrFromTheFlags) {
  const Modifiers& c = GetParam();
  client_settings.old_shift_func = client_settings.old_ctrl_func = client_settings.old_alt_func = c.old_way;
  if (c.held_scancode) input_.hold(c.held_scancode);
  input_.modifier_flags = c.flags;
  EXPECT_EQ(c.shift, key_shift_down());
  EXPECT_EQ(c.ctrl, key_ctrl_down());
  EXPECT_EQ(c.alt, key_alt_down());
}

INSTANTIATE_TEST_SUITE_P(
    Client, ModifierKeys,
    ::testing::Values(Modifiers{"RightShift", false, scan::RSHIFT, 0, true, false, false},
                      Modifiers{"LeftControl", false, scan::LCONTROL, 0, false, true, false},
                      Modifiers{"AltGr", false, scan::ALTGR, 0, false, false, true},
                      Modifiers{"FlagsIgnored", false, 0, SHIFT_FLAG | CTRL_FLAG | ALT_FLAG, false, false, false},
                      Modifiers{"OldWayFlags", true, 0, SHIFT_FLAG | ALT_FLAG, true, false, true},
                      Modifiers{"OldWayKeysIgnored", true, scan::LSHIFT, CTRL_FLAG, false, true, false}),
    [](const ::testing::TestParamInfo<Modifiers>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The keys the bundled help names ("\1key\0" at the start of its key lines) with what the
// rest of their line says.
std::vector<std::pair<std::string, std::string>> help_keys() {
  std::vector<std::pair<std::string, std::string>> out;
  // The path starts from the run directory given at build time, since the test's own folder holds
  // no help file.
  const std::string text = slurp(std::string(DREL_RUN_DIR) + "/dat/help.txt");
  for (size_t at = 0; at < text.size();) {
    // Without a further line end, find gives npos and min turns it into the text's size. The next
    // start is then one past the end, which stops the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // This asks whether the line starts with a backslash and the digit 1, two ordinary characters
    // in the file and not a control code.
    if (line.rfind("\\1", 0) != 0) continue;
    const size_t close = line.find("\\0");
    if (close == std::string::npos) continue;
    // Both marks are two characters long. In "\1F12\0 text" close is 5, so the key is the 3
    // characters from 2 on and the rest starts at 7.
    out.emplace_back(line.substr(2, close - 2), line.substr(close + 2));
  }
  return out;
}

std::string lower_case(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The help describes the keys as they work: every action of the default key map is named
// on a line of the help with the key the key map gives it, and every other key the help
// names is one the client reads by itself.
TEST_F(KeymapFile, TheHelpNamesEachActionWithTheKeyTheKeyMapGivesIt) {
  // There is no key map file in the temporary folder, so this gives the defaults that the help
  // describes.
  keymap.load();
  const auto keys = help_keys();
  // If the help could not be read or its marks changed, the last loop would have nothing to check
  // and would pass unnoticed.
  ASSERT_GT(keys.size(), 20u);
  struct Said {
    int action;
    const char* words;  // what the help's line of the action says
  };
  // These are 23 of the 31 actions; the other 8 are the steps, which have no key by default. A new
  // action needs a row here, or its help line goes unchecked.
  const Said actions[] = {
      {KA_ACTIVATE, "activate"}, {KA_BUY, "buy"},          {KA_CAST, "cast"},         {KA_CROSSHAIR, "crosshair"},
      {KA_DRINK, "drink"},       {KA_DROP, "drop"},        {KA_EAT, "eat"},           {KA_EXIT_MOUNT, "mount"},
      {KA_FIRE, "fire"},         {KA_GET, "pick up"},      {KA_HIDE, "hide"},         {KA_IGNITE, "torch"},
      {KA_INVENTORY, "inventory"}, {KA_LOOK, "look"},      {KA_MAP, "map"},           {KA_MEDITATE, "meditate"},
      {KA_READ, "read"},         {KA_READY, "ready"},      {KA_TALK, "talk"},         {KA_SEARCH, "search"},
      {KA_STATS, "side panel"},  {KA_SWITCH_TARGET, "target"}, {KA_USE, "use an item"},
  };
  std::vector<std::string> keymap_names;
  for (const Said& a : actions) {
    SCOPED_TRACE(key_action_name(a.action));
    const std::string name = lower_case(standard_key_name(keymap.get_key(a.action)));
    ASSERT_FALSE(name.empty());
    keymap_names.push_back(name);
    bool found = false;
    // The key and the words must stand on the same help line. The help may name a key more than
    // once, so one matching line is enough.
    for (const auto& [key, says] : keys)
      found = found || (lower_case(key) == name && says.find(a.words) != std::string::npos);
    EXPECT_TRUE(found) << "no help line names " << name << " for " << a.words;
  }
  // The client's own keys (client/normal_keys.cpp, continuous_controls.cpp, the direction
  // modes) and the key-map keys with a modifier.
  const std::vector<std::string> fixed = {"arrow keys", "space", "keypad 5", "right click", "ctrl+arrow",
                                          "f1",         "f8",    "digits",   "alt+f1",      "enter", "f12"};
  for (const auto& [key, says] : keys) {
    std::string name = lower_case(key);
    // Only "shift+" is taken off, so a shifted key passes if its plain key is known. The ctrl and
    // alt combinations are compared whole and have to be in the fixed list, which is written in
    // lower case for the same reason as the names.
    if (name.rfind("shift+", 0) == 0) name = name.substr(6);
    const bool known = std::find(keymap_names.begin(), keymap_names.end(), name) != keymap_names.end() ||
                       std::find(fixed.begin(), fixed.end(), name) != fixed.end();
    EXPECT_TRUE(known) << "the help names a key the client does not read: " << key;
  }
}
