// Entering the game as a user does, against the real drelsv: the data files compared and
// fetched, the tables reloaded, the inventory pulled, the level file checked or fetched,
// the level entered and the first view of it; and the memory of the explored cells left
// behind on quitting. The client has a folder of its own (a copy of the server's settings
// and data files), so that its files can differ from the server's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "tests/client/real_server_fixture.h"

namespace fs = std::filesystem;

namespace {

// What the client held once it had entered the game and seen its level.
struct FirstView {
  bool taken = false;
  std::string level_name;
  int level = -1;
  std::vector<int> monsters;        // ids of 100 and up in objlist
  std::vector<int> monsters_drawn;  // those whose cell in the grid holds them
  std::vector<std::string> names;   // the names ids holds for them
};

class RealServerPlay : public RealServer {
 protected:
  RealServerPlay() {
    // Two beings in the temple where Anna wakes: Hal, whose name comes in an identity
    // line, and a nameless one, both kept on their squares.
    spit(server_.path("scripts/levels.lua"), slurp(server_.path("scripts/levels.lua")) + R"(
local town_hook = load_map_001
function load_map_001(level, full)
  town_hook(level, full)
  if not full or get_sent_ptr_xyz(9, 7, level) then return end
  local hal = spawn_at(0x203, 9, 7, level, true)
  if hal then
    hal:set_name("Hal")
    hal.immobile = true
  end
  local other = spawn_at(0x210, 5, 7, level, true)
  if other then other.immobile = true end
end
)");
    fs::copy(server_.path("dat"), client_.file("dat"), fs::copy_options::recursive);
    copy_client_config();
    // The client reads its own folder's copy: it follows the server to another port too.
    server_.port_changed = [this](int port) {
      point_client_at(port);
      copy_client_config();
    };
  }

  // The server folder's client.cfg (which names the port) in the client's folder, tracing.
  void copy_client_config() {
    fs::copy(server_.path("client.cfg"), client_.file("client.cfg"), fs::copy_options::overwrite_existing);
    set_client_setting(client_.path(), "trace", "1");
    set_client_setting(client_.path(), "trace_password", "kvox");
  }

  // Logs Anna in with "-s" from the client's folder and quits once she has entered the
  // game and the first view has been drawn, noting what the client then held.
  void play() {
    ASSERT_TRUE(server_.start_listening()) << server_.log();
    create_anna();
    if (HasFatalFailure()) return;
    input_.action([this] { take_first_view(); }, [] { return in_game && level_ready && data_ready && inventory_synced; });
    input_.action([this] { display_.press_close_button(); }, [this, polls = 0]() mutable {
      // The view follows the level entry: give its lines some passes to arrive.
      return ++polls > 400 && first_.taken && take_first_view();
    });
    EXPECT_EQ(0, run_client(client_.path(), {"-s"})) << display_.transcript();
    ASSERT_TRUE(server_.wait_for_log("quit/removed")) << server_.log();
  }

  // True once the view has drawn both beings of the temple (or after many tries): the
  // view lines may bring them in more than one pass.
  bool take_first_view() {
    first_.taken = true;
    first_.level_name = cmap.get_name();
    first_.level = me.map_level;
    first_.monsters.clear();
    first_.monsters_drawn.clear();
    first_.names.clear();
    for (const item_list_node* n = objlist.head; n; n = n->next) {
      // Only the two spawned here: the town's own beings may wander into view meanwhile.
      if (n->id < 100 || (n->item != Item(0x203) && n->item != Item(0x210))) continue;
      first_.monsters.push_back(n->id);
      if (objgrid.get_id(n->x, n->y) == n->id) first_.monsters_drawn.push_back(n->id);
      if (!ids::get_name(n->id).empty()) first_.names.push_back(ids::get_name(n->id));
    }
    return first_.monsters_drawn.size() >= 2 || ++view_tries_ > 5000;
  }

  std::string trace() const { return slurp(client_.file("trace/drel.txt")); }
  // How often the client sent exactly this line.
  int sent_count(const std::string& line) const {
    const std::string t = trace(), mark = "string=[" + line + "]";
    int n = 0;
    for (size_t at = t.find(mark); at != std::string::npos; at = t.find(mark, at + 1)) ++n;
    return n;
  }

  TempDir client_;
  FirstView first_;
  int view_tries_ = 0;
};

TEST_F(RealServerPlay, EntersTheGameAndSeesItsLevel) {
  play();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(first_.taken) << display_.transcript();
  EXPECT_EQ(1, first_.level);
  EXPECT_TRUE(display_.said("Entering " + first_.level_name)) << display_.transcript();
  EXPECT_EQ(2u, first_.monsters.size()) << "the temple's two beings";
  EXPECT_EQ(first_.monsters, first_.monsters_drawn);
  EXPECT_EQ(std::vector<std::string>{"Hal"}, first_.names);

  // The exchange, as the client's trace saw it go out: no data file differed, so "Z"
  // came at once; the reload asked for the inventory; the pull ended; the player asked
  // where he stands; the level file was not cached yet.
  EXPECT_EQ(1, sent_count("i"));
  EXPECT_GE(sent_count("*"), 1);
  EXPECT_GE(sent_count("**"), 2) << "the inventory's end and the level file's";
  EXPECT_EQ(1, sent_count("^ i"));
  EXPECT_EQ(1, sent_count("L 1"));
  EXPECT_EQ(0, sent_count("Z")) << "no data file came";
  EXPECT_TRUE(display_.said("Transferring map ..."));
  EXPECT_EQ(slurp(server_.path("smaps/lvl001.map")), slurp(client_.file("cmaps/lvl001.map")));

  // The memory of the level is left behind on quitting.
  const std::string memory = slurp(client_.file("cmaps/Anna.001.mm"));
  ASSERT_EQ("ZZZ:::", memory.substr(0, 6));
  EXPECT_EQ(250u * 250u, inflate(memory.substr(6)).size());
}

TEST_F(RealServerPlay, AChangedDataFileIsFetchedAndACurrentLevelFileKept) {
  spit(client_.file("dat/mobnames.txt"), "changed by the user\n");
  fs::create_directories(client_.file("cmaps"));
  fs::copy(server_.path("smaps/lvl001.map"), client_.file("cmaps/lvl001.map"));
  play();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(first_.taken) << display_.transcript();
  EXPECT_EQ(2u, first_.monsters_drawn.size());
  EXPECT_EQ(std::vector<std::string>{"Hal"}, first_.names) << "named though the level was not transferred";
  EXPECT_EQ(file_crc32(server_.path("dat/mobnames.txt")), file_crc32(client_.file("dat/mobnames.txt")));
  // "Y 16" came, the file was pulled to its end mark, "Z" answered; the server's own "Z"
  // (queued behind the file) made the client reload and ask for the inventory.
  EXPECT_TRUE(contains(trace(), "recvd: Y 16"));
  EXPECT_EQ(1, sent_count("Z"));
  EXPECT_EQ(1, sent_count("i"));
  EXPECT_TRUE(display_.said("Received file dat/mobnames.txt")) << display_.transcript();
  EXPECT_EQ(0, sent_count("L 1")) << "the cached level is current";
  EXPECT_FALSE(display_.said("Transferring map ..."));
  EXPECT_TRUE(display_.said("Entering " + first_.level_name));
}

}  // namespace
