// The dispatcher of the server's lines and the handlers it carries out itself: unexpected
// letters, batches in the main loop, messages and whispers, the player's own state, the
// trade and crafting lists, talking, the book, the map view and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/items/item_data.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "tests/client/dispatch_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Feeds single server lines to the client and checks the messages shown, the display calls, the
// lines sent back and the globals changed. Tests use line() directly, except the one on batches in
// the main loop, which queues lines at the peer and runs client.pass_work(). shown() returns only
// what is new since its last call, so a check also clears the way for the next one. Interface
// mode, lists and settings carry over from step to step within a test, which is why many steps set
// the mode first.
class Dispatch : public DispatchTest {};

TEST_F(Dispatch, LinesWithoutACaseAreUnexpected) {
  // Besides letters without a handler, the list holds an empty line, control bytes and 0xff, which
  // is negative where char is signed.
  const char* const lines[] = {"", "\x05", "a", "f", "g", "w", "x", "$", ")", "+", "?", "[", "`", "~", "\x7f", "\xff"};
  for (const char* l : lines) {
    // False: an unexpected line does not stop the client, and below nothing is sent back for it.
    EXPECT_FALSE(line(l));
    EXPECT_EQ(Lines{"Unexpected message from server ..."}, shown()) << "[" << l << "]";
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(Dispatch, ABatchIsHandledInOrderOnePerPassBeforeTheSocket) {
  peer_.send(batch_of({"M hello", "M world", "t 100 3"}));
  peer_.send("M after");
  Lines seen;
  int world_time_when_after = -1;
  // Notes the world time at the very moment "after" is shown. 100 proves that the batch's last
  // line, "t 100 3", was handled before the next line from the socket.
  display_.observer = [&](const std::string& call) {
    if (call == "msg after") world_time_when_after = world_time;
  };
  // A value other than the batch's 100, so the check at "world" can tell that the time line has
  // not been handled early.
  world_time = 5;
  client.timers.restart(T0);
  // The bound keeps a lost line from hanging the test. At one millisecond a pass the clock moves
  // less than two seconds, short of the three after which a keep-alive is due.
  for (int pass = 0; pass < 2000 && seen.size() < 3; ++pass) {
    platform::set_fake_clock(T0 + pass);
    // Taken before the pass, to compare with the queue after it: a pass that starts with lines
    // queued must remove exactly one.
    const size_t queued = dispatch.grouped_messages.size();
    ASSERT_TRUE(client.pass_work());
    for (const std::string& m : shown()) {
      seen.push_back(m);
      if (m == "hello") {
        EXPECT_EQ(2u, dispatch.grouped_messages.size()) << "one line a pass";
      }
      if (m == "world") {
        EXPECT_EQ(5, world_time);
      }
    }
    if (queued > 0) {
      EXPECT_EQ(queued - 1, dispatch.grouped_messages.size());
    }
    // Catches the pass that unpacks the batch: nothing queued before it, three lines after it,
    // none shown yet.
    if (seen.empty() && queued == 0 && !dispatch.grouped_messages.empty()) {
      EXPECT_EQ(3u, dispatch.grouped_messages.size()) << "the batch is unpacked whole";
    }
  }
  EXPECT_EQ((Lines{"hello", "world", "after"}), seen);
  EXPECT_EQ(100, world_time_when_after);
  EXPECT_EQ(3, moon_phase);
}

TEST_F(Dispatch, ABatchsEmptyLinesAreNotQueued) {
  // An empty line could only be an unexpected message: it costs no pass.
  line(batch_of({"M a", "", "M b", ""}));
  // The queue is held in reverse, with the next line to handle at the back.
  EXPECT_EQ((Lines{"M b", "M a"}), dispatch.grouped_messages);

  dispatch.grouped_messages.clear();
  // An empty batch, a bare "*" and text that does not decompress queue nothing, and do not count
  // as unexpected messages either.
  line(std::string("*").append(deflate("")));
  line("*");
  line("*not compressed");
  EXPECT_TRUE(dispatch.grouped_messages.empty());
  EXPECT_TRUE(shown().empty());
}

// One line with the two settings it runs under. Where chat_log has no text, the log must stay
// empty.
struct MessageCase {
  const char* line;
  bool combat_shown;
  bool log_chat;
  std::vector<std::string> shown;
  const char* chat_log;  // the chat log afterwards
};

TEST_F(Dispatch, MessagesAndTheChatLog) {
  // M lines are shown whatever the combat setting, O lines only with it on. A c after the letter
  // marks chat, which goes to the log when log_chat is set; a plain M line is not logged, nor is
  // an O line that is hidden. Colour and other control bytes and the non-ASCII \xe9 reach the
  // screen but are left out of the log, so "hi \xe9t\x01" is logged as "hi t".
  const MessageCase cases[] = {
      {"M hello there", true, true, {"hello there"}, ""},
      {"M \x18" "coloured", true, true, {"\x18" "coloured"}, ""},
      {"O a hit", true, false, {"a hit"}, ""},
      {"O a hit", false, true, {}, ""},
      {"Mc\x13[Bob] hi \xe9t\x01", true, true, {"\x13[Bob] hi \xe9t\x01"}, "[Bob] hi t"},
      {"Mc[Bob] hi", true, false, {"[Bob] hi"}, ""},
      {"Oc[Bob] hi", false, true, {}, ""},
      {"M", true, true, {""}, ""},
  };
  for (const MessageCase& c : cases) {
    // Removed for each case, so that a line logged by an earlier one cannot pass for this one's.
    std::filesystem::remove("msglog.txt");
    show_combat_messages = c.combat_shown;
    client_config.set("log_chat", c.log_chat ? 1 : 0);
    line(c.line);
    EXPECT_EQ(c.shown, shown()) << c.line;
    const std::string log = slurp("msglog.txt");
    // The colon is searched from offset 17, past the front of the logged line; only the part from
    // ": " on is compared.
    if (*c.chat_log == 0)
      EXPECT_EQ("", log) << c.line;
    else
      EXPECT_EQ(std::string(": ") + c.chat_log + "\n", log.substr(log.find(':', 17))) << c.line;
  }
}

TEST_F(Dispatch, WhispersKeepEachSenderOnceMostRecentLast) {
  client_config.set("log_chat", 1);
  line("W Bob hello you");
  line("W Cid hi");
  line("W Bob again");
  line("W1 my own");
  EXPECT_EQ((Lines{"Bob (whisper): hello you", "Cid (whisper): hi", "Bob (whisper): again"}), shown());
  // Bob's second whisper moves him behind Cid instead of adding him twice, and the reply index 1
  // points at him. The user's own "W1" line changes neither.
  EXPECT_EQ((Lines{"Cid", "Bob"}), dispatch.whisper_senders);
  EXPECT_EQ(1, dispatch.whisper_reply_index);
  EXPECT_EQ("Bob", dispatch.last_whisperer);
  const std::string log = slurp("msglog.txt");
  EXPECT_NE(std::string::npos, log.find(": Bob (whisper): again\n"));
  EXPECT_NE(std::string::npos, log.find(": my own\n")) << "the copy of the user's own whisper is logged only";

  // With Cid and Bob that makes 82 senders. The limit of 50 drops 32 from the front: those two and
  // n0 to n29, leaving n30 to n79.
  for (int i = 0; i < 80; ++i) line("W n" + std::to_string(i) + " x");
  EXPECT_EQ(50u, dispatch.whisper_senders.size()) << "the oldest drop off";
  EXPECT_EQ("n79", dispatch.whisper_senders.back());
}

TEST_F(Dispatch, HelpTextsTurnBackslashNIntoBlanks) {
  // The line holds a backslash and an n, two characters, not a line break. Each pair becomes one
  // blank, the last one too.
  line("P Press\\nF1\\n");
  EXPECT_EQ(Lines{"Help: \x09Press F1 "}, shown());
  client_config.set("disable_help_messages", 1);
  line("P Press");
  EXPECT_TRUE(shown().empty());
}

TEST_F(Dispatch, ThePlayersOwnState) {
  line("t 700 5");
  EXPECT_EQ(700, world_time);
  EXPECT_EQ(5, moon_phase);
  line("t 701");
  EXPECT_EQ(701, world_time);
  EXPECT_EQ(5, moon_phase) << "a missing number leaves its value";

  line("d 1");
  EXPECT_TRUE(me.dm);
  line("d");
  EXPECT_FALSE(me.dm) << "a missing number counts as 0";

  line("n Sir Anna the Bold");
  EXPECT_EQ("Sir Anna the Bold", me.title);

  line("X 5 3");
  // Brings no number of points: the total stays 3 and no second message is shown.
  line("X 6");
  EXPECT_EQ(3, input_state.level_up_points);
  EXPECT_TRUE(input_state.level_up_notice);
  EXPECT_EQ(Lines{"\x12You have gained a level! Hit ALT+F2 to level up and increase your stats!"}, shown());
  // The points a server sends add up without wrapping round.
  for (const auto& [before, gained, after] :
       {std::tuple<int, int, int>{INT_MAX - 5, 5, INT_MAX}, {INT_MAX - 5, 6, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 5, -5, INT_MIN}, {INT_MIN + 5, -6, INT_MIN}, {10, -3, 7}}) {
    // INT_MAX - 5 plus 5 just reaches the limit; plus 6 would pass it by one and stays at INT_MAX.
    // The same holds at INT_MIN. A negative gain is taken off, as 10 and -3 give 7.
    input_state.level_up_points = before;
    line("X 7 " + std::to_string(gained));
    EXPECT_EQ(after, input_state.level_up_points) << before << " + " << gained;
  }
  // Thrown away, so that messages from the rows above do not turn up in the hull check.
  shown();

  show_combat_messages = true;
  line("v 40 80");
  EXPECT_EQ(40, play_state.hull_strength);
  EXPECT_EQ(80, play_state.hull_percent);
  EXPECT_EQ(Lines{"Hull strength: 40"}, shown());

  line("r");
  EXPECT_EQ(Lines{"Resurrected!"}, shown());

  // The code is read as hex, then come seven whole numbers and three factors.
  line("y 20a 1 2 3 4 5 6 7 1.5 2.5 3.5");
  EXPECT_EQ(0x20a, me.polymorph_code);
  EXPECT_EQ(1, me.poly_thaco);
  EXPECT_EQ(7, me.poly_attack_delay);
  EXPECT_FLOAT_EQ(3.5f, me.poly_intel_factor);
  // Reading stops at "nan", in the place of the dice: the code and the two numbers before it are
  // taken, the dice keep 3 and the factors their old values.
  line("y 30b 9 9 nan");
  EXPECT_EQ(0x30b, me.polymorph_code);
  EXPECT_EQ(9, me.poly_ac);
  EXPECT_EQ(3, me.poly_dice) << "the fields not read keep their values";
  EXPECT_FLOAT_EQ(1.5f, me.poly_str_factor);
  line("y 1 1 1 1 1 1 1 1 inf 1 1");
  EXPECT_FLOAT_EQ(1.5f, me.poly_str_factor) << "no infinite factor";
}

TEST_F(Dispatch, AStatusLineWithANewNameSavesIt) {
  // Differs from the 7 7 in the status line, so a position taken from it would show.
  me.x = 3;
  me.y = 4;
  line("H 7 7 1 20 0 200 30 10 0 100 30 10 2.0 1 0 12.0 14.0 10.0 1000 0 1 0 0 5");
  EXPECT_EQ(3, me.x) << "the position is not taken from the line";
  EXPECT_EQ(30, me.hp);
  EXPECT_EQ(0, display_.count("draw_select_list"));
  gc_interface_mode = READY;
  line("H 7 7 1 20 0 200 30 10 0 100 30 10 2.0 1 0 12.0 14.0 10.0 1000 0 1 0 0 5");
  EXPECT_EQ(1, display_.count("draw_select_list")) << "the READY list is redrawn";
  EXPECT_FALSE(std::filesystem::exists("client.cfg")) << "the same name";
  // An identity line, split by tabs, for id 0, the player's own. It changes me.name at once, so
  // the status line after it finds no new name and client.cfg is not written.
  line("i\t0\tg\tAnnabel\t0\t0");
  EXPECT_EQ("Annabel", me.name);
  line("H 7 7 1 20 0 200 30 10 0 100 30 10 2.0 1 0 12.0 14.0 10.0 1000 0 1 0 0 5");
  EXPECT_FALSE(std::filesystem::exists("client.cfg")) << "a name from an identity line is no change here";
}

// The interface mode is set before the line and checked after it, as a refused list may also close
// one that is open.
struct TradeCase {
  const char* line;
  int mode_before;
  int mode_after;
  std::vector<std::string> shown;
};

TEST_F(Dispatch, TradeListsWithNothingToList) {
  // B offers the player's own goods, b lists the other side's. The last number of a b line tells a
  // container (1) from a merchant (0), and in SELL mode an empty stock is passed over in silence.
  // An unknown kind, or a line one number short such as "B M 100 100", changes nothing. The
  // refused transfer takes BUY back to NORMAL.
  const TradeCase cases[] = {
      {"B B 100 100 0", NORMAL, NORMAL, {"You have nothing to bank!"}},
      {"B P 100 100 0", BUY, NORMAL, {"You have nothing to give to transfer!"}},
      {"B M 100 100 0", NORMAL, NORMAL, {"You have nothing this merchant needs!"}},
      {"B x 100 100 0", READY, READY, {}},
      {"B M 100 100", NORMAL, NORMAL, {}},
      {"b B 1 100 0", NORMAL, NORMAL, {"You have nothing in your bank vault!"}},
      {"b M 1 100 1", NORMAL, NORMAL, {"This container is empty!"}},
      {"b M 1 100 0", NORMAL, NORMAL, {"This merchant has no stock!"}},
      {"b M 1 100 0", SELL, SELL, {}},
      {"U M 100 100 0", NORMAL, NORMAL, {}},
  };
  for (const TradeCase& c : cases) {
    gc_interface_mode = c.mode_before;
    input_state.repeat_use = true;
    line(c.line);
    EXPECT_EQ(c.mode_after, gc_interface_mode) << c.line;
    EXPECT_EQ(c.shown, shown()) << c.line;
  }
  EXPECT_EQ('M', dispatch.trade_kind);
  // The currency is read as hex, and it is kept although nothing was listed.
  EXPECT_EQ(Item(0x100), dispatch.trade_currency);
}

// A merchant's kind of goods carried, but too cheap to bring a coin: the refusal says why.
TEST_F(Dispatch, ASellListOfGoodsWorthNothingSaysWhy) {
  SavedGlobal<ItemData> items{wl};
  constexpr int TORCH = 0xf0, LOCKPICK = 0x11c, SWORD = 0x1;
  struct Def {
    int base;
    const char* name;
    char merch;
    int price;
  };
  // A tenth of the price in whole coins: the torch's 2 gives 0, the lockpick's 30 gives 3. The
  // sword's kind w does not match the g asked for, whatever its price.
  for (const Def& d : {Def{TORCH, "torch", 'g', 2}, Def{LOCKPICK, "lockpick", 'g', 30}, Def{SWORD, "sword", 'w', 40}}) {
    wl.defs[d.base] = std::make_unique<item_def_struct>(d.base, d.name, 'x');
    wl.defs[d.base]->merch = d.merch;
    wl.defs[d.base]->price = d.price;
  }
  inventory.add(Item(SWORD), 1);
  line("B g 100 100 0");
  EXPECT_EQ(Lines{"You have nothing this merchant needs!"}, shown()) << "nothing of his kind";
  // Now something of the merchant's kind is carried, so the second message explains the refusal by
  // naming the torch.
  inventory.add(Item(TORCH), 2);
  line("B g 100 100 0");
  EXPECT_EQ((Lines{"You have nothing this merchant needs!",
                   "A merchant pays a tenth of an item's price: your torch brings less than a coin."}),
            shown());
  // One item that brings a coin is enough to open the list, with the torches still carried.
  inventory.add(Item(LOCKPICK), 1);
  line("B g 100 100 0");
  EXPECT_EQ(SELL, gc_interface_mode) << "a lockpick brings three";
  inventory.clear();
}

struct ListedCase {
  const char* line;
  int mode_after;
  const char* shown;
  const char* select;
};

TEST_F(Dispatch, ListsAnnouncedByEntryLines) {
  // For P, the number after the currency tells a container (1) from a merchant (0), and a 1 in the
  // last place opens the container for rearranging instead of taking. For @, a pile, the last
  // number is kept in trade_list_flag.
  const ListedCase cases[] = {
      {"U P 7 100 1 1", VIEW_INV, "Rearranging chest/merchant (use shift+arrow to move an item) ...", "select_item 33 5"},
      {"U P 7 100 1 0", BUY, "What would you like to remove from the container?", "select_item 33 5"},
      {"U P 7 100 0 0", BUY, "Merchant: What would you like to remove from my inventory?", "select_item 33 1"},
      {"U @ 7 100 0 12", GETLIST, "Select the item you want to pick up from this pile ...", "select_item 33 1"},
      {"U M 7 100 0 0", BUY, "Merchant: What would you like to buy?", "select_item 33 1"},
  };
  for (const ListedCase& c : cases) {
    gc_interface_mode = NORMAL;
    // Cleared so that the counts below, and the order of the two calls, belong to this case alone.
    display_.calls.clear();
    line(c.line);
    EXPECT_EQ(c.mode_after, gc_interface_mode) << c.line;
    EXPECT_EQ(Lines{c.shown}, shown()) << c.line;
    EXPECT_EQ(1, display_.count(c.select)) << c.line;
    EXPECT_EQ(1, display_.count("reset_list_cursor")) << c.line;
    // The cursor is put back before the list is drawn, which sets it on the first entry:
    // put back after, the first key of the list found no cursor and was lost.
    const auto reset = std::find(display_.calls.begin(), display_.calls.end(), "reset_list_cursor");
    EXPECT_LT(reset, std::find(display_.calls.begin(), display_.calls.end(), c.select)) << c.line;
    EXPECT_EQ(7, dispatch.trade_partner_id);
  }
  // Still the pile's number: the M line that ran after it has 0 in that place and does not
  // overwrite it.
  EXPECT_EQ(12, dispatch.trade_list_flag);
}

TEST_F(Dispatch, CraftingAnswers) {
  line("CxYou need a hammer.");
  EXPECT_EQ(Lines{"You need a hammer."}, shown());

  // With the gate closed the answer is refused before the list is looked at.
  client.gates.craft_ready = false;
  line("Cm 2 1a");
  EXPECT_EQ(Lines{"You are not ready to craft another item just yet!"}, shown());
  client.gates.craft_ready = true;

  // Count 2, tool 0x1a in hex. Both are stored even though the empty selection list leads to a
  // refusal.
  line("Cm 2 1a");
  EXPECT_EQ(Lines{"You have the skill but not the resources to make something."}, shown());
  EXPECT_EQ(2, dispatch.craft_count);
  EXPECT_EQ(Item(0x1a), dispatch.craft_tool);
  // One entry in the list is what turns the same kind of answer into the MAKE mode.
  selection_list.add(Item(0x31), 1);
  line("Cm 3 1b");
  EXPECT_EQ(MAKE, gc_interface_mode);
  EXPECT_EQ(1, display_.count("select_item 33 4"));

  gc_interface_mode = NORMAL;
  inventory.add(Item(0x41), 5);
  inventory.add(Item(0x42), 2);
  // After the ^ come the possible ingredients in hex. Each is listed with the quantity carried, 5
  // of 0x41 and 2 of 0x42; 0x43 is not carried. The count of 2 also shows that the earlier 0x31
  // was cleared.
  line("Ci 1 1c^41:42:43");
  EXPECT_EQ(Lines{"Select base ingredient ..."}, shown());
  EXPECT_EQ(MAKE_CHOOSE_MAT, gc_interface_mode);
  EXPECT_EQ(5, selection_list.get_qty(Item(0x41)));
  EXPECT_EQ(2, selection_list.get_qty(Item(0x42)));
  EXPECT_EQ(2, selection_list.count) << "an ingredient the player lacks is not listed";

  gc_interface_mode = NORMAL;
  // No ingredients: the old list is still emptied, but the mode stays and nothing is shown.
  line("Ci 1 1c^");
  EXPECT_EQ(0, selection_list.count);
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_TRUE(shown().empty());
}

TEST_F(Dispatch, TalkingToACharacter) {
  // Left over from an earlier list; starting a talk must clear it.
  selection_list.add(Item(0x31), 1);
  line("T 150");
  EXPECT_EQ(NPCTALK, gc_interface_mode);
  EXPECT_EQ(150, dispatch.talk_partner_id);
  EXPECT_EQ((Lines{"bye", "job", "time"}), dispatch.talk_keywords);
  EXPECT_EQ(1, display_.count("draw_input_line Your interest? "));
  EXPECT_EQ(1, display_.count("close_full_views"));
  EXPECT_EQ(0, selection_list.count);
  line("T");
  EXPECT_EQ(150, dispatch.talk_partner_id) << "no number keeps the partner";
  line("V");
  EXPECT_EQ(Lines{"Bye!"}, shown());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_TRUE(dispatch.talk_keywords.empty());
  // The first V has already put the mode back to NORMAL, so this one must not say goodbye again.
  line("V");
  EXPECT_TRUE(shown().empty()) << "no talk to end";
}

TEST_F(Dispatch, BookMapViewAndGameOver) {
  line(std::string("q").append(deflate("Once upon a time")));
  EXPECT_EQ(BOOK, gc_interface_mode);
  EXPECT_EQ("Once upon a time", display_.book);
  EXPECT_EQ(Lines{"Viewing book ... use the arrow keys or , . to turn pages. Press ESC when done."}, shown());
  // Put back so that BOOK could only come from the two lines below, which carry no text and must
  // not open a book.
  gc_interface_mode = NORMAL;
  line("q");
  line(std::string("q").append(deflate("")));
  EXPECT_EQ(NORMAL, gc_interface_mode);

  // 3 is neither of the values the line writes, so untouched (3), forgotten (0) and revealed (1)
  // can be told apart.
  display_.memory.assign(display_.memory.size(), 3);
  line("z 1");
  EXPECT_EQ(3, display_.memory[0]) << "without its flag the line asks for nothing";
  line("z 1 1");
  EXPECT_EQ(0, display_.memory[0]);
  line("z 1 0");
  EXPECT_EQ(1, display_.memory[0]) << "the whole level revealed";

  line("Q");
  EXPECT_TRUE(quit_flag);
  EXPECT_EQ(1, display_.count("screenshot"));
  EXPECT_EQ(1, display_.count("game_over"));
}

TEST_F(Dispatch, TheServersLevelOrderGoesBack) {
  line("L 3 10 12");
  // What follows the letter is sent back as it came. A bare L is answered too, with nothing after
  // the blank.
  line("L");
  EXPECT_EQ((Lines{"^ f 3 10 12", "^ f "}), sent());
}

}  // namespace
