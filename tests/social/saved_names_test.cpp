// Names that players choose, written into the saved files and read back: whatever a name
// holds (the file's own separators and keys, line breaks, a NUL, two thousand characters),
// the reader gives back the name as it was chosen and the rest of the line untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/saved_text.h"
#include "social/clans.h"
#include "social/merchant_files.h"
#include "tests/common/temp_dir.h"
#include "tests/saved_global.h"
#include "world/creatures/monster.h"

namespace {

const std::vector<std::string>& hostile_names() {
  static const std::vector<std::string> names = {
      "inv=600", "x1@5:", "=", ";", "|", "name=x", "a\nb", std::string("a\0b", 3), "%41%", "tab\there",
      std::string(2000, 'n'), "Keeper's gear", "under_score", " ", "#",
  };
  return names;
}

std::string printable(const std::string& text) { return ::testing::PrintToString(text.substr(0, 40)); }

TEST(SavedText, EscapedTextReadsBackAndHoldsNoSyntax) {
  for (const std::string& text : hostile_names()) {
    const std::string escaped = escape_saved_text(text, " :@=;|");
    EXPECT_EQ(std::string::npos, escaped.find_first_of(std::string(" :@=;|\n\t\0", 10))) << printable(text);
    EXPECT_EQ(text, unescape_saved_text(escaped)) << printable(text);
  }
  // What was never escaped reads as it stands, a '%' without two hexadecimal digits too.
  for (const char* old : {"Keeper", "50%", "100%_off", "%g1", "%"}) EXPECT_EQ(old, unescape_saved_text(old)) << old;
}

class OwnedMerchantLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::chdir(DREL_RUN_DIR));
    ASSERT_EQ(0, wl.reload());
  }

  SavedWorkingFolder folder_;
  SavedGlobal<ItemData> items_{wl};
};

// The merchant of an owner of that name, of that name, selling a short sword of that name
// beside his gold and bandages: written, read back, all of it unchanged.
TEST_F(OwnedMerchantLine, EveryChosenNameReadsBackAsChosen) {
  for (const std::string& chosen : hostile_names()) {
    SCOPED_TRACE(printable(chosen));
    Monster m;
    m.owner_name = chosen;
    m.name = chosen;
    m.code = 0x21d;
    m.inventory = std::make_unique<ItemList>();
    Item sword(1);
    sword.name = chosen;
    const std::vector<StockEntry> stock = {{sword, 1, 5}, {Item(0x100), 250, 1}, {Item(0x177), 10, 6}};
    for (const StockEntry& e : stock) m.inventory->add(e.item, e.quantity, e.price, true);
    const std::string line = owned_merchant_line(m);
    EXPECT_EQ(1u, static_cast<size_t>(std::count(line.begin(), line.end(), '\n')));
    OwnedMerchant read;
    ASSERT_TRUE(read_owned_merchant(line.substr(0, line.size() - 1), read)) << line;
    EXPECT_EQ(chosen, read.owner);
    EXPECT_EQ(chosen, read.name);
    ASSERT_EQ(stock.size(), read.stock.size()) << line;
    for (size_t i = 0; i < stock.size(); ++i) {
      // The item text writes a blank of an item's name as '_', in the files and the lines.
      Item expected = stock[i].item;
      for (char& c : expected.name)
        if (c == ' ') c = '_';
      EXPECT_EQ(expected.str(), read.stock[i].item.str()) << i;
      EXPECT_EQ(stock[i].quantity, read.stock[i].quantity) << i;
      EXPECT_EQ(stock[i].price, read.stock[i].price) << i;
    }
  }
}

// The owner's and the merchant's names are kept to 2,048 bytes: a name of that length is
// written and read back whole, a longer one as its first 2,048 bytes, also when every byte
// of it is written escaped; a line holding a longer name reads it cut the same way. The
// stock after the name is kept whole in every case.
TEST_F(OwnedMerchantLine, NamesAreKeptToTwoThousandAndFortyEightBytes) {
  constexpr size_t KEPT = 2048;
  const struct {
    std::string chosen;
    std::string kept;
  } cases[] = {
      {std::string(KEPT, 'n'), std::string(KEPT, 'n')},
      {std::string(KEPT + 1, 'n'), std::string(KEPT, 'n')},
      {std::string(KEPT + 1, '%'), std::string(KEPT, '%')},
      {std::string(3 * KEPT, '_'), std::string(KEPT, '_')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chosen.size() << " x " << printable(c.chosen.substr(0, 1)));
    Monster m;
    m.owner_name = c.chosen;
    m.name = c.chosen;
    m.code = 0x21d;
    m.inventory = std::make_unique<ItemList>();
    m.inventory->add(Item(0x177), 10, 6, true);
    const std::string line = owned_merchant_line(m);
    OwnedMerchant read;
    ASSERT_TRUE(read_owned_merchant(line.substr(0, line.size() - 1), read));
    EXPECT_EQ(c.kept, read.owner);
    EXPECT_EQ(c.kept, read.name);
    ASSERT_EQ(1u, read.stock.size());
    EXPECT_EQ(10, read.stock[0].quantity);
  }
  // Written by hand, longer than the writer would write it.
  OwnedMerchant read;
  ASSERT_TRUE(read_owned_merchant("PMERCH 21d 27 17 4 " + std::string(KEPT + 1, 'o') + " name=" +
                                      std::string(KEPT + 1, 'n') + " inv=177x2@3:",
                                  read));
  EXPECT_EQ(std::string(KEPT, 'o'), read.owner);
  EXPECT_EQ(std::string(KEPT, 'n'), read.name);
  ASSERT_EQ(1u, read.stock.size());
  EXPECT_EQ(2, read.stock[0].quantity);
}

// Lines written before the names were escaped read as they always did; one whose item was
// named like the stock's own key keeps all its stock, and the named item is what was sold.
TEST_F(OwnedMerchantLine, LinesOfOlderFilesReadAsBefore) {
  OwnedMerchant o;
  ASSERT_TRUE(read_owned_merchant(
      "PMERCH 21d 27 17 4 Keeper name=Keeper's_gear inv=517x3@1:100x250@1:177x10@6:175x2@25:", o));
  EXPECT_EQ("Keeper", o.owner);
  EXPECT_EQ("Keeper's gear", o.name);
  EXPECT_EQ(4u, o.stock.size());

  ASSERT_TRUE(read_owned_merchant("PMERCH 21d 27 17 4 Keeper name=Forge inv=1..inv=600x1@5:100x250@1:", o));
  ASSERT_EQ(2u, o.stock.size());
  EXPECT_EQ("1..inv=600", o.stock[0].item.str());
  EXPECT_EQ(5, o.stock[0].price);
  EXPECT_EQ("100", o.stock[1].item.str());
  EXPECT_EQ(250, o.stock[1].quantity);

  // A merchant named like the stock's key keeps its own stock too.
  ASSERT_TRUE(read_owned_merchant("PMERCH 21d 27 17 4 Keeper name=inv=600x1@1: inv=177x2@3:", o));
  EXPECT_EQ("inv=600x1@1:", o.name);
  ASSERT_EQ(1u, o.stock.size());
  EXPECT_EQ("177", o.stock[0].item.str());
}

// A clan's full name is the first line of its file: whatever it holds, it reads back as
// the name, and no line of it reads as a member.
TEST(ClanFile, EveryChosenFullNameReadsBackAsChosen) {
  TempDir folder(true);
  for (const std::string& chosen : hostile_names()) {
    SCOPED_TRACE(printable(chosen));
    Clan clan;
    clan.create("Founder", "OLD", chosen);
    clan.add_member("Aide");
    clan.add_member("Recruit");
    clan.unratified = false;
    ASSERT_EQ(0, clan.save());
    Clan again;
    ASSERT_EQ(0, again.load("OLD"));
    EXPECT_EQ(chosen, again.full_name);
    ASSERT_EQ(3u, again.members.size());
    EXPECT_EQ("Founder", again.get_leader());
  }
  // A file written before the names were escaped reads as it did.
  Clan old;
  EXPECT_EQ(0, old.read("The 100% Guard\n1:Founder\n2:Aide\n5:Recruit\n"));
  EXPECT_EQ("The 100% Guard", old.full_name);
}

}  // namespace
