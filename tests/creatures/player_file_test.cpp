// The player file: what the writer puts on disk reads back into the same character, and
// the reader takes the files older writers left (missing keys, other list forms, Windows
// line ends) and refuses broken ones without touching them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/items/item_list.h"
#include "common/strings.h"
#include "platform/directory.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/player_file.h"

namespace {

// The tests share one route: full_player builds a record, lines_of turns it into the writer's
// text, set_line changes single lines of it, join and write put the result on disk, and load reads
// that into a second record. The expectations then look at the second record or at the text it
// would write in turn. Starting from the writer's own text keeps a case down to the line it is
// about.
class PlayerFile : public CreatureWorld {
 protected:
  // The base has to run first, because the path is built from its temporary folder. The slash at
  // the end is needed since file names are appended to dir_ as they stand. The folder itself is
  // not made here; write() does that.
  void SetUp() override {
    CreatureWorld::SetUp();
    dir_ = tmp_.path() + "/splayers/";
  }

  // A character with every saved value away from its default.
  static Player full_player() {
    Player p = fresh_player();
    p.name = "Ann";
    // The top bit is set, so a tag squeezed through a signed 32-bit number would not come back the
    // same.
    p.tag = 0xfedcba98u;
    // Two blanks in a row show that the text is taken as it stands, not split into words and
    // joined again.
    p.title = "Lord of  Things";
    p.cached_title = "the Lord";
    p.cdate = "2024/05/06 07:08";
    p.x = 12;
    p.y = 34;
    p.map_level = 5;
    p.gender = 'F';
    p.age = 77;
    p.race = RACE_ORC;
    p.cls = CLS_KNIGHT;
    p.code = 0x1a2;
    p.hunger = 1234;
    p.permanent_hp_bonus = 6;
    p.permanent_mana_bonus = 7;
    p.class_cap_bonus = 8;
    p.rage = 44;
    p.energy = 55;
    p.str = 31.25f;
    p.dex = 27.5f;
    p.intel = 22.75f;
    p.strcap = 3;
    p.dexcap = 4;
    p.intelcap = 5;
    p.sight = 2;
    p.base_ac = 11;
    p.karma = -3.5f;
    p.global_chat = false;
    p.xp = -7;
    p.lvl = 9;
    p.pvp = true;
    p.remort_level = 2;
    p.bind_level = 7;
    p.mount_id = 1;
    p.ship_id = 3;
    p.party = 4;
    p.polymorph_code = 0x2c0;
    p.poly_dice = 2;
    p.poly_sides = 7;
    p.poly_thaco = 13;
    p.poly_ac = 21;
    p.poly_attack_delay = 800;
    p.poly_move_delay = 450;
    p.poly_magic_resistance = 15;
    p.poly_str_factor = 0.5f;
    p.poly_dex_factor = 0.25f;
    p.poly_intel_factor = 0.125f;
    p.weapon = make_code(LONG_SWORD, MAT_STEEL, MP_WEAPON_BONUS, 3);
    p.weapon.setName("Old Faithful");
    p.shield = item(ROUND_SHIELD);
    p.armour = item(PLATE_MAIL);
    p.boots = item(CHAIN_BOOTS);
    p.gloves = item(LEATHER_GLOVES);
    p.hat = item(LEATHER_CAP);
    p.trousers = item(LEATHER_TROUSERS);
    p.ring1 = item(GOLD_RING, MAT_GOLD);
    p.ring2 = item(GOLD_RING);
    p.amulet = item(AMULET);
    p.belt = item(BELT);
    p.sigil1 = item(SIGIL);
    p.sigil3 = item(SIGIL);
    p.ammo = item(ARROW);
    p.meta = "quest=3; step=4";
    p.mount_colour = 3;
    p.auto_pickup = true;
    p.picked_up_items = false;
    // Every status at five digits and a sign: the line is far past 199 characters.
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) p.health[hn] = static_cast<short>(-30000 + hn);
    // A running werewolf form makes get_health report HN_CRIMINAL as -1 whatever its own count is.
    // The form is switched off here so that the 500 below is a plain count that must survive the
    // round trip.
    p.health[HN_WEREWOLF_FORM] = 0;
    p.health[HN_CRIMINAL] = 500;
    for (int i = 0; i < CO_MAX_COOLOFFS; ++i) p.cooloffs[i] = i + 1;
    for (int i = 0; i < PERK_MAX_PERKS; ++i) p.perks[i] = i % 3 == 0;
    // The values include both ends of what the reader accepts, -1 and 1000; the table of older
    // forms below shows -2 and 1001 being dropped.
    p.my_buffs = {{B_MIGHT, 5}, {B_VIGOUR, -1}, {B_FIRE_WARD, 1000}};
    p.item_binds[0] = item(SHORT_SWORD);
    p.item_binds[59] = p.weapon;
    // Every fourth slot holds its own number and the others -1, the empty bind. Slot 0 therefore
    // holds spell 0, which must not be mistaken for empty.
    for (int i = 0; i < MAX_BINDS; ++i) p.spell_binds[i] = i % 4 == 0 ? i : -1;
    // The three lists differ at each index, so a value read into the wrong list or slot shows up.
    // Skill 7 gets 71.75, bonus 3.5 and limit 93, and the tests below look for these numbers.
    for (int i = 0; i < sc.max_skills(); ++i) {
      p.skills[i] = i * 10.25f;
      p.skill_bonus[i] = i * 0.5f;
      p.skill_limit[i] = 100 - i;
    }
    p.learn_spell("bash");
    p.learn_spell("heal");
    // Marks 0 and 8 are the first and the last of the nine the reader fills, and their numbers
    // differ in each coordinate, so swapped fields would be noticed.
    p.mark_x[0] = 1;
    p.mark_y[0] = 2;
    p.mark_z[0] = 3;
    p.mark_x[8] = 9;
    p.mark_y[8] = 8;
    p.mark_z[8] = 7;
    // This comes after the stats, bonuses and equipment, so the maximum is that of the finished
    // character. One point below it is a value that the cap on hit points leaves alone.
    p.hp = p.get_hp_max() - 1;
    p.mana = 3;
    return p;
  }

  // A loaded record: reset, then read from the file of `name`.
  int load(Player& p, const std::string& name) {
    p.reset();
    return p.load(name, dir_);
  }

  // The writer's text for `p`, one line per element.
  static std::vector<std::string> lines_of(Player& p) {
    std::vector<std::string> lines;
    split(player_file_text(p, nullptr), "\n", lines);
    lines.pop_back();  // after the last line end
    return lines;
  }
  static std::string join(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
  }
  // Replaces (or with an empty text, removes) the line with that key.
  static void set_line(std::vector<std::string>& lines, const std::string& key, const std::string& with) {
    for (auto it = lines.begin(); it != lines.end(); ++it) {
      // Searching backwards from position 0 can match at the start of the line and nowhere else.
      if (it->rfind(key, 0) != 0) continue;
      if (with.empty())
        lines.erase(it);
      else
        *it = with;
      // Leaving at once limits the change to the first match, and after an erase the iterator may
      // no longer be used or advanced.
      return;
    }
    ADD_FAILURE() << "no line " << key;
  }
  // Creating a folder that already exists is no error here, so a test may write as often as it
  // likes.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir_);
    spit(dir_ + name + ".plr", text);
  }

  std::string dir_;
};

// The whole text is compared first, which covers every key the writer puts out. The single fields
// after it are still needed: a value the writer left out or bent would look the same in both
// texts.
TEST_F(PlayerFile, SavedCharacterReadsBackTheSame) {
  Player ann = full_player();
  ItemList inventory;
  inventory.add(item(GOLD_RING), 3);
  inventory.add(item(ARROW), 20);
  ASSERT_EQ(0, plr::save(ann, &inventory, dir_));
  const std::string text = slurp(dir_ + "Ann.plr");
  EXPECT_NE(std::string::npos, text.find("\nTAG=fedcba98\n"));
  EXPECT_NE(std::string::npos, text.find("\nXP=-7\n"));
  // Status n was set to -30000 + n, so the line has to begin with the values for statuses 0 and 1.
  EXPECT_NE(std::string::npos, text.find("\nHEALTH=-30000:-29999:"));
  EXPECT_NE(std::string::npos, text.find("\nITEM=00000034 3\nITEM=00000040 20\n"));

  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  // The reader is given no item list to fill, so the same inventory is passed again; otherwise the
  // ITEM lines alone would make the texts differ.
  EXPECT_EQ(text, player_file_text(back, &inventory));
  EXPECT_EQ("Ann", back.name);
  EXPECT_EQ("Lord of  Things", back.title);
  EXPECT_EQ(0xfedcba98u, back.tag);
  EXPECT_EQ(-7, back.xp);
  EXPECT_EQ(CLS_KNIGHT, back.cls);
  EXPECT_EQ(-30000, back.health[HN_POISONED]);
  EXPECT_EQ(500, back.health[HN_CRIMINAL]);
  // The blank in an item's name comes back as an underscore, unlike the blanks in the title.
  EXPECT_EQ("Old_Faithful", back.weapon.name);
  EXPECT_TRUE(back.item_binds[59] == ann.weapon);
  EXPECT_EQ(ann.my_buffs, back.my_buffs);
  EXPECT_EQ(ann.known_spells, back.known_spells);
  EXPECT_EQ(9, back.mark_x[8]);
  // 0.125 needs three decimals, so rounding to two on the way to disk would be caught here.
  EXPECT_FLOAT_EQ(0.125f, back.poly_intel_factor);
  EXPECT_FLOAT_EQ(71.75f, back.skills[7]);
  EXPECT_FLOAT_EQ(93, back.skill_limit[7]);
  EXPECT_EQ(ann.hp, back.hp);
  // The clock runs on between saving and loading, so the age is checked as a range, not as one
  // number.
  EXPECT_GE(back.seconds_since_save, 0);
  EXPECT_LT(back.seconds_since_save, 60);
}

// Points above the maxima must not come back from disk, and control characters must not break the
// format: the line end in meta would start a new line that the reader would take for another
// entry.
TEST_F(PlayerFile, WriterCapsPointsAndKeepsTextsOnOneLine) {
  Player ann = full_player();
  ann.hp = 100000;
  ann.mana = 30000;
  // An older version number is put in to show that saving stamps the record itself with the
  // writer's 1200. The hit points are treated differently: the cap leaves the record's 100000
  // untouched.
  ann.version = 1034;
  ann.meta = "two\nlines";
  ann.title = "tab\there\r";
  ann.gender = '\r';
  ASSERT_EQ(0, plr::save(ann, nullptr, dir_));
  EXPECT_EQ(100000, ann.hp);  // the record itself keeps them
  EXPECT_EQ(1200, ann.version);
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_EQ(ann.get_hp_max(), back.hp);
  EXPECT_EQ(ann.get_mana_max(), back.mana);
  EXPECT_EQ("two lines", back.meta);
  // The tab turns into a blank, while the carriage return at the end leaves nothing behind.
  EXPECT_EQ("tab here", back.title);
  EXPECT_EQ('M', back.gender);
}

// Comparing the full text catches a carriage return left on any text field, because the second
// writing would carry it along.
TEST_F(PlayerFile, WindowsLineEnds) {
  Player ann = full_player();
  const std::string text = player_file_text(ann, nullptr);
  write("Ann", replace_all("\n", "\r\n", text));
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_EQ(text, player_file_text(back, nullptr));
}

TEST_F(PlayerFile, OldFileWithoutVersionAndHunger) {
  Player ann = full_player();
  auto lines = lines_of(ann);
  set_line(lines, "VERSION=", "");
  set_line(lines, "HUNGER=", "");
  // A bare list fills the skills from index 0: 1.5, 2.5, 3.5. Skill 3 and those after it have no
  // value and stay 0.
  set_line(lines, "SK=", "1.50:2.50:3.50:");  // the oldest writers wrote bare lists
  set_line(lines, "SL=", "");
  write("Ann", join(lines));
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_EQ(1000, back.hunger);
  // Without a VERSION line the reader assumes 1008, and a missing HUNGER line gives 1000, not 0.
  EXPECT_EQ(1008, back.version);
  EXPECT_FLOAT_EQ(2.5f, back.skills[1]);
  EXPECT_FLOAT_EQ(0, back.skills[3]);
  EXPECT_FLOAT_EQ(3.5f, back.skill_bonus[7]);  // the SB line still has its key
  for (int i = 0; i < sc.max_skills(); ++i) EXPECT_FLOAT_EQ(100, back.skill_limit[i]);
  EXPECT_EQ(ann.known_spells, back.known_spells);
}

TEST_F(PlayerFile, MiddleVersionsReadBareLists) {
  Player ann = full_player();
  auto lines = lines_of(ann);
  set_line(lines, "VERSION=", "VERSION=1034");
  set_line(lines, "SK=", "1.50:2.50:");
  set_line(lines, "SL=", "90.00:80.00:");
  write("Ann", join(lines));
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  // Loading keeps the version found in the file; it is saving that raises it.
  EXPECT_EQ(1034, back.version);
  EXPECT_FLOAT_EQ(1.5f, back.skills[0]);
  EXPECT_FLOAT_EQ(90, back.skill_limit[0]);
  EXPECT_FLOAT_EQ(80, back.skill_limit[1]);
  EXPECT_FLOAT_EQ(100, back.skill_limit[2]);  // a missing limit is 100
}

TEST_F(PlayerFile, MalformedFileFailsAndStaysAsItWas) {
  Player ann = full_player();
  auto lines = lines_of(ann);
  set_line(lines, "HEALTH=", "");
  const std::string text = join(lines);
  write("Ann", text);
  // Equal text would not reveal a file rewritten with the same content, so the modification time
  // is compared too, down to the nanosecond.
  struct stat before {};
  ASSERT_EQ(0, ::stat((dir_ + "Ann.plr").c_str(), &before));
  Player back;
  EXPECT_EQ(2, load(back, "Ann"));
  EXPECT_EQ(text, slurp(dir_ + "Ann.plr"));
  struct stat after {};
  ASSERT_EQ(0, ::stat((dir_ + "Ann.plr").c_str(), &after));
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

  // Each required key and a file that ends too early.
  for (const char* key : {"NAME=", "X=", "GENDER=", "CLASS=", "AVATAR=", "HPCUR=", "STR=", "ALIGN=", "CHATS=", "XP=",
                          "WEAPON=", "AMULET="}) {
    // A fresh copy is taken for each key, so one line is missing at a time and a failure points at
    // that key.
    auto broken = lines_of(ann);
    set_line(broken, key, "");
    write("Ann", join(broken));
    EXPECT_EQ(2, load(back, "Ann")) << key;
  }
  auto cut = lines_of(ann);
  cut.resize(40);
  write("Ann", join(cut));
  EXPECT_EQ(2, load(back, "Ann"));
  auto no_spell_binds = lines_of(ann);
  // Everything from the SBINDS line on is cut away. Were the line not there, the index would be
  // the full length, the file would stay whole and the expected 2 would not come.
  no_spell_binds.resize(static_cast<size_t>(
      std::find_if(no_spell_binds.begin(), no_spell_binds.end(), [](const std::string& l) { return l.rfind("SBINDS=", 0) == 0; }) -
      no_spell_binds.begin()));
  write("Ann", join(no_spell_binds));
  EXPECT_EQ(2, load(back, "Ann"));
  // A PICKUPS line must hold both numbers; with one it is offered to HEALTH, which fails.
  auto one_pickup = lines_of(ann);
  set_line(one_pickup, "PICKUPS=", "PICKUPS=1");
  write("Ann", join(one_pickup));
  EXPECT_EQ(2, load(back, "Ann"));
  auto strange = lines_of(ann);
  // The standard number parsers accept "nan", so checking that the text parses is not enough to
  // refuse it.
  set_line(strange, "STR=", "STR=nan");
  write("Ann", join(strange));
  EXPECT_EQ(2, load(back, "Ann"));
}

// Each case edits the lines of a full character, loads the result and checks the fields concerned.
// These files must load with 0: absent lines get defaults, older forms are understood, and single
// bad entries are dropped without failing the file.
TEST_F(PlayerFile, OptionalLinesAndOlderForms) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    std::function<void(Player&)> check;
  };
  const Case cases[] = {
      {"one chat number: trade on",
       [](auto& l) { set_line(l, "CHATS=", "CHATS=0"); },
       [](Player& p) { EXPECT_FALSE(p.global_chat); EXPECT_TRUE(p.trade_chat); }},
      {"ethics line in place of chats",
       [](auto& l) { set_line(l, "CHATS=", "ETHICS=n"); },
       [](Player& p) { EXPECT_FALSE(p.global_chat); EXPECT_TRUE(p.trade_chat); }},
      {"no tag: a random one",
       [](auto& l) { set_line(l, "TAG=", ""); },
       [](Player& p) { EXPECT_NE(0xfedcba98u, p.tag); }},
      {"no belt: the next line is the sigils",
       [](auto& l) { set_line(l, "BELT=", ""); },
       [](Player& p) { EXPECT_TRUE(p.belt == 0); EXPECT_TRUE(p.sigil1 == item(SIGIL)); }},
      {"no sigils, no ammunition, no meta",
       [](auto& l) { set_line(l, "SIGILS=", ""), set_line(l, "AMMO=", ""), set_line(l, "META=", ""); },
       [](Player& p) { EXPECT_TRUE(p.sigil1 == 0); EXPECT_TRUE(p.ammo == 0); EXPECT_EQ("", p.meta); }},
      {"two sigils only",
       [](auto& l) { set_line(l, "SIGILS=", "SIGILS=00000035"); },
       [](Player& p) { EXPECT_TRUE(p.sigil1 == item(SIGIL)); EXPECT_TRUE(p.sigil3 == 0); }},
      {"no bonuses, caps and an older stat",
       [](auto& l) {
         set_line(l, "HPBONUS=", ""), set_line(l, "MANABONUS=", ""), set_line(l, "CAPBONUS=", "");
         // The replacement holds a line end, so an extra WIS line follows INT, and the reader has
         // to step over it to reach the lines after it.
         set_line(l, "INT=", "INT=22.75\nWIS=12.00");
         set_line(l, "STRCAP=", ""), set_line(l, "DEXCAP=", ""), set_line(l, "INTELCAP=", "");
       },
       [](Player& p) { EXPECT_EQ(0, p.permanent_hp_bonus); EXPECT_EQ(0, p.strcap); EXPECT_EQ(1, p.lvl > 0); }},
      {"HEALTH=0 keeps the statuses",
       [](auto& l) { set_line(l, "HEALTH=", "HEALTH=0"); },
       [](Player& p) { EXPECT_EQ(77, p.health[HN_BLIND]); }},
      {"fewer statuses: the rest 0",
       [](auto& l) { set_line(l, "HEALTH=", "HEALTH=4:5:"); },
       [](Player& p) { EXPECT_EQ(5, p.health[HN_ASLEEP]); EXPECT_EQ(0, p.health[HN_BLIND]); }},
      {"buff values out of range and undefined buffs are dropped",
       [](auto& l) { set_line(l, "BUFFS=", "BUFFS=1x1001 2x-2 99x5 3x-1 4x1000 5x"); },
       [](Player& p) { EXPECT_EQ((std::map<int, int>{{3, -1}, {4, 1000}}), p.my_buffs); }},
      {"older spell binds",
       [](auto& l) { set_line(l, "SBINDS=", "SBINDS=1 2 3 4 5 6 7 8"); },
       [](Player& p) {
         // Eight numbers parted by blanks are the older form and belong in slots 10 to 17: the 1
         // lands in slot 10, the 8 in slot 17, and the slots around them are empty.
         EXPECT_EQ(-1, p.spell_binds[0]); EXPECT_EQ(-1, p.spell_binds[9]);
         EXPECT_EQ(1, p.spell_binds[10]); EXPECT_EQ(8, p.spell_binds[17]); EXPECT_EQ(-1, p.spell_binds[18]);
       }},
      {"spell binds with gaps",
       [](auto& l) { set_line(l, "SBINDS=", "SBINDS=4::6"); },
       [](Player& p) { EXPECT_EQ(4, p.spell_binds[0]); EXPECT_EQ(-1, p.spell_binds[1]); EXPECT_EQ(-1, p.spell_binds[3]); }},
      {"marks: nine fields used, a malformed one skipped",
       [](auto& l) { set_line(l, "MARK=", "MARK=1,1,1:x:3,3,3:4,4,4:5,5,5:6,6,6:7,7,7:8,8,8:9,9,9:10,10,10"); },
       [](Player& p) { EXPECT_EQ(1, p.mark_x[0]); EXPECT_EQ(-1, p.mark_x[1]); EXPECT_EQ(9, p.mark_z[8]); }},
      {"spells by number and by name",
       [](auto& l) { set_line(l, "SPELL=", "SPELL=2\nSPELL=heal\nSPELL=nosuch"); },
       [](Player& p) { EXPECT_EQ((std::vector<int>{2, 1}), p.known_spells); }},
      {"unknown class letter",
       [](auto& l) { set_line(l, "CLASS=", "CLASS=z"); },
       [](Player& p) { EXPECT_EQ(-1, p.cls); }},
      {"numbers beyond their fields are held at the edge",
       [](auto& l) { set_line(l, "X=", "X=99999"), set_line(l, "XP=", "XP=99999999999"); },
       [](Player& p) { EXPECT_EQ(32767, p.x); EXPECT_EQ(INT_MAX, p.xp); }},
  };
  for (const Case& c : cases) {
    Player ann = full_player();
    auto lines = lines_of(ann);
    c.edit(lines);
    write("Ann", join(lines));
    Player back;
    // The helper load() cannot be used here, because its reset would wipe the 77 set before
    // reading. That 77 tells two cases apart: HEALTH=0 leaves it standing, while a short list sets
    // it to 0.
    back.reset();
    back.health[HN_BLIND] = 77;
    ASSERT_EQ(0, back.load("Ann", dir_)) << c.what;
    c.check(back);
    // The checks do not know their case, so its name is added here. HasFailure looks at the whole
    // test, so cases after a failed one are named as well; the first name is the one to look at.
    if (HasFailure()) ADD_FAILURE() << c.what;
  }
}

TEST_F(PlayerFile, EquipmentTheCharacterMayNoLongerUse) {
  Player ann = full_player();
  auto lines = lines_of(ann);
  set_line(lines, "WEAPON=", "WEAPON=00000016");  // a definition that has vanished
  // The second of the three sigils has no definition, so it alone must be emptied.
  set_line(lines, "SIGILS=", "SIGILS=00000035 00000017 0");
  set_line(lines, "CLASS=", "CLASS=m");           // a mage may not wear plate
  set_line(lines, "HPCUR=", "HPCUR=5000");
  write("Ann", join(lines));
  // Class rules apply only with player levels on; without this the mage would keep the plate. The
  // cap fits him and stays, so pieces are judged one by one.
  PLAYER_LEVELS = true;
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_TRUE(back.weapon == 0);
  EXPECT_TRUE(back.sigil2 == 0);
  EXPECT_TRUE(back.armour == 0);
  EXPECT_TRUE(back.hat == item(LEATHER_CAP));
  EXPECT_EQ(back.get_hp_max(), back.hp);  // points above a lowered maximum are cut
}

TEST_F(PlayerFile, CriminalHeldByTheFormIsCleared) {
  Player ann = full_player();
  // -1 is what get_health reports while the werewolf form lasts. With the form at 0 nothing holds
  // the status any more, so the reader clears it, while a real count such as 500 is kept.
  ann.health[HN_CRIMINAL] = -1;
  write("Ann", player_file_text(ann, nullptr));
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_EQ(0, back.health[HN_CRIMINAL]);
}

TEST_F(PlayerFile, NamesAreCheckedAndMatchedIgnoringCase) {
  Player ann = full_player();
  ASSERT_EQ(0, plr::save(ann, nullptr, dir_));
  Player back;
  // The file is found under another spelling, and the record takes the name that was asked for.
  // Saving it again must reuse Ann.plr and not put a second file beside it.
  ASSERT_EQ(0, load(back, "ANN"));
  EXPECT_EQ("ANN", back.name);
  EXPECT_EQ(0, plr::save(back, nullptr, dir_));
  EXPECT_EQ(std::vector<std::string>{"Ann.plr"}, platform::list_directory(dir_));

  // These are a step out of the folder, a blank, an empty name, a dot, a slash and a name of 31
  // characters. Saving and loading refuse them with 1, deleting returns 0, and the listing
  // afterwards must be unchanged.
  for (const char* bad : {"../Ann", "An n", "", ".plr", "Ann/x", "Abcdefghijklmnopqrstuvwxyz12345"}) {
    Player p = full_player();
    p.name = bad;
    EXPECT_EQ(1, plr::save(p, nullptr, dir_)) << bad;
    EXPECT_EQ(1, p.load(bad, dir_)) << bad;
    EXPECT_EQ(0, p.delete_plr_file(dir_));
  }
  EXPECT_EQ(std::vector<std::string>{"Ann.plr"}, platform::list_directory(dir_));
  EXPECT_NE(std::string::npos, log_text().find("plr::save: refusing the player name [../Ann]"));
  EXPECT_NE(std::string::npos, log_text().find("Player::load: refusing the player name [An n]"));

  back.name = "aNN";
  EXPECT_EQ(0, back.delete_plr_file(dir_));
  EXPECT_TRUE(platform::list_directory(dir_).empty());
  EXPECT_EQ(0, back.delete_plr_file(dir_));  // a missing file is not reported
}

TEST_F(PlayerFile, MissingFilesAndFoldersThatCannotBeWritten) {
  Player p;
  EXPECT_EQ(1, p.load("Nobody", dir_));
  // A plain file where the folder should be makes writing fail for every user, which taking away
  // permissions would not do for an administrator.
  spit(tmp_.file("not_a_folder"), "x");
  Player ann = full_player();
  EXPECT_EQ(1, plr::save(ann, nullptr, tmp_.file("not_a_folder") + "/"));
  EXPECT_NE(std::string::npos, log_text().find("plr::save: couldn't write"));
}

TEST_F(PlayerFile, LongLinesReadWhole) {
  Player ann = full_player();
  for (Item& bind : ann.item_binds) {
    bind = item(GOLD_RING);
    bind.setName("A ring with a name long enough to matter");
  }
  const std::string text = player_file_text(ann, nullptr);
  // This makes sure that the line under test really is long; a name cut short in the items would
  // otherwise empty the test of meaning.
  EXPECT_GT(text.find("\nSBINDS="), text.find("\nIBINDS=") + 900);
  write("Ann", text);
  Player back;
  ASSERT_EQ(0, load(back, "Ann"));
  EXPECT_EQ(text, player_file_text(back, nullptr));
}

}  // namespace
