// The client's own scripts: loading the folder, the two hooks, crash reports, the reload
// message and what the script interface lets a script do.
#include <lua.hpp>

#include <filesystem>
#include <string>

#include "client/client_scripts.h"
#include "client/interface_mode.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/program_state.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "scriptapi/client/script_interface.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// The scripts run in the client's global lua_state, which a test opens through set_up or by
// itself. Script files have to be written before the call that loads them.
class ClientScripts : public ClientTest {
 protected:
  // dir_ is a member and so is built before this body runs; the relative names used here and in
  // the tests depend on it.
  ClientScripts() {
    log_file_name = "cl_log.txt";
    std::filesystem::create_directory("clientscripts");
  }
  // Runs before the base class resets the globals. The pointer is cleared so that no closed state
  // is left behind, and the check covers a test that never opened one.
  ~ClientScripts() override {
    if (lua_state) lua_close(lua_state);
    lua_state = nullptr;
  }
  void script(const std::string& name, const std::string& text) { spit("clientscripts/" + name, text); }
  // Returns the number of scripts that failed to load. Call it once per test, since a second call
  // would replace the state without closing the first.
  int set_up() {
    lua_state = luaL_newstate();
    return setup_client_scripts();
  }
  // Runs `code`; its error message, "" when it ran.
  std::string run(const std::string& code) {
    if (luaL_dostring(lua_state, code.c_str()) == 0) return "";
    // The text belongs to the Lua value on the stack, so it is copied before the pop lets Lua free
    // it.
    std::string error = lua_tostring(lua_state, -1);
    lua_pop(lua_state, 1);
    return error;
  }
  // Goes through a Lua global named result, which each call overwrites. lua_tonumber gives 0 for a
  // boolean, so callers turn conditions into numbers with "and 1 or 0".
  double number(const std::string& expression) {
    EXPECT_EQ("", run("result = " + expression));
    lua_getglobal(lua_state, "result");
    const double v = lua_tonumber(lua_state, -1);
    lua_pop(lua_state, 1);
    return v;
  }
  std::string log() { return slurp("cl_log.txt"); }

  TempDir dir_{true};
};

// b.lua is written first but appends to a variable that a.lua sets, so loading it first would fail
// and raise the count to 2. "c.lua.txt" is loaded although .lua is not at its end, "d.txt" is not,
// and the one failure is the syntax error in e.lua.
TEST_F(ClientScripts, TheFolderLoadsInNameOrderAndFailuresAreCounted) {
  script("b.lua", "order = order .. 'b'");
  script("a.lua", "order = 'a'");
  script("c.lua.txt", "order = order .. 'c'");
  script("d.txt", "order = order .. 'd'");
  script("e.lua", "this is not lua");
  EXPECT_EQ(1, set_up());
  EXPECT_EQ("", run("assert(order == 'abc', order)"));
}

TEST_F(ClientScripts, TheScriptBoxHookWritesAndACrashIsLoggedAndPlayGoesOn) {
  script("box.lua",
         "passes = 0\n"
         "function auxbox()\n"
         "  passes = passes + 1\n"
         "  if passes == 2 then error('boom') end\n"
         "  d:auxbox_set_line(0, 'hello')\n"
         "end\n"
         "function auxbox_keypressed(key, ch, code) last = key .. ':' .. ch .. ':' .. code end\n");
  ASSERT_EQ(0, set_up());
  call_auxbox();
  EXPECT_EQ("hello", display_.auxbox_lines[0]);
  call_auxbox();
  EXPECT_NE(std::string::npos, log().find("lua script crashed [")) << log();
  EXPECT_NE(std::string::npos, log().find("boom][func=auxbox]")) << log();
  // Emptied so that "hello" can come only from the third pass. The second raised the count to 2
  // and failed before writing its line, which is why passes ends at 3.
  display_.auxbox_lines.clear();
  call_auxbox();
  EXPECT_EQ("hello", display_.auxbox_lines[0]) << "the next pass runs";
  EXPECT_EQ(3, number("passes"));
  EXPECT_EQ(0, lua_gettop(lua_state)) << "nothing left on the stack";

  // The key holds the scan code in its high byte and the character in its low one: 0x1e is 30 and
  // 0x61 is 97, together 7777, the three numbers the script joins.
  call_auxbox_keypressed(0x1e61, 'a', 30);
  EXPECT_EQ("", run("assert(last == '7777:97:30', last)"));
}

TEST_F(ClientScripts, TheBundledScriptShowsThePlayerAndTheLastKey) {
  script("status.lua", slurp(DREL_RUN_DIR "/clientscripts/status.lua"));
  ASSERT_EQ(0, set_up());
  me.name = "Anna";
  me.hp = 7;
  display_.play_window_ready = false;
  call_auxbox();
  EXPECT_TRUE(display_.auxbox_lines.empty()) << "nothing before the play window";
  display_.play_window_ready = true;
  call_auxbox_keypressed(0x1e61, 'a', 30);
  // The arrow's low byte is 0. It comes after the 'a', so the "Key: a" expected below shows that
  // it did not replace the last character.
  call_auxbox_keypressed(scan::DOWN << 8, 0, scan::DOWN);  // no character: no line of its own
  call_auxbox();
  EXPECT_EQ("Anna", display_.auxbox_lines[0]);
  // Position 0 means that the line begins with this text; what follows the slash is left open.
  EXPECT_EQ(0u, display_.auxbox_lines[1].find("HP 7/"));
  EXPECT_EQ("Key: a", display_.auxbox_lines[3]);
  EXPECT_EQ(std::string::npos, log().find("crashed")) << log();
}

TEST_F(ClientScripts, MissingHooksAreSilent) {
  script("empty.lua", "x = 1");
  ASSERT_EQ(0, set_up());
  call_auxbox();
  call_auxbox_keypressed(1, 2, 3);
  EXPECT_EQ(std::string::npos, log().find("crashed")) << log();
  EXPECT_EQ(0, lua_gettop(lua_state));
}

TEST_F(ClientScripts, ReloadSaysHowItWent) {
  script("a.lua", "loads = (loads or 0) + 1");
  ASSERT_EQ(0, set_up());
  reload_client_scripts();
  EXPECT_TRUE(display_.said("Scripts reloaded.")) << display_.transcript();
  // The counter reaches 2 only if the reload runs in the same Lua state, because a new one would
  // start again from nil and give 1.
  EXPECT_EQ(2, number("loads"));
  // One script fails while running and the other while being compiled; both are counted.
  script("b.lua", "error('x')");
  script("c.lua", "(");
  reload_client_scripts();
  EXPECT_TRUE(display_.said("2 scripts failed to load!")) << display_.transcript();
}

TEST_F(ClientScripts, TheInterfaceChecksWhatScriptsPass) {
  ASSERT_EQ(0, set_up());
  struct Case {
    const char* code;
    const char* error;  // part of the message; "" when it runs
  };
  // Indexes 0 to 59 are valid, so 60 and -1 are refused, for writing as for reading. The stat name
  // takes what get_stat_num returns and not a plain number.
  const Case cases[] = {
      {"local x = me.item_binds[60]", "array indexing out of range."},
      {"local x = me.item_binds[-1]", "array indexing out of range."},
      {"me.item_binds[60] = make_code(1, 0, 0, 0)", "array indexing out of range."},
      {"local x = me.item_binds[59]", ""},
      {"local x = sc:get_stat_name(1)", "argument"},
      {"local x = sc:get_stat_name(sc:get_stat_num('x'))", ""},
      {"local i = make_code(5, 2, 3, 1); assert(type(i) == 'userdata')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string error = run(c.code);
    // Success needs a comparison of its own, since searching for an empty text would find it in
    // any message.
    if (*c.error == 0) {
      EXPECT_EQ("", error);
    } else {
      EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
  }
}

TEST_F(ClientScripts, TheTilePredicatesAreTheMapsOwn) {
  ASSERT_EQ(0, set_up());
  cmap.set_size(4, 4, false);
  ASSERT_EQ(0, cmap.set_tile(1, 1, 1));  // plain floor
  ASSERT_EQ(0, cmap.set_tile(2, 1, TILE_LAVA));
  EXPECT_EQ("", run("assert(cmap:get_tile(1, 1) == 1)"));
  EXPECT_EQ("", run("assert(not cmap:is_lava(1, 1), 'floor is no lava')"));
  EXPECT_EQ("", run("assert(cmap:is_lava(2, 1))"));
  EXPECT_EQ("", run("assert(not cmap:is_void(1, 1) and not cmap:is_forest(1, 1))"));
}

TEST_F(ClientScripts, TheHighlightedItemShowsOnlyWhatThePlayerKnows) {
  ASSERT_EQ(0, set_up());
  const Item magic = make_code(0x105, 3, 2, 4);
  display_.highlighted = magic;
  display_.list_shown = false;
  EXPECT_EQ(0, number("get_base_code(get_highlighted_item())")) << "no list shown: the empty item";
  display_.list_shown = true;
  EXPECT_EQ(get_modifier(magic), number("get_modifier(get_highlighted_item())")) << "identified: as it is";
  // Only the bit is added to the same item: the base code 0x105 still reads through, the modifier
  // 4 reads as 0, and the bit itself stays visible to the script.
  display_.highlighted.code |= ITEM_BIT_UNIDENTIFIED;
  EXPECT_EQ(0x105, number("get_base_code(get_highlighted_item())"));
  EXPECT_EQ(0, number("get_modifier(get_highlighted_item())")) << "the look of the base item";
  EXPECT_EQ(1, number("is_unidentified(get_highlighted_item()) and 1 or 0")) << "still unidentified";
}

TEST_F(ClientScripts, MakeCodeBuildsTheItemItsArgumentsName) {
  ASSERT_EQ(0, set_up());
  struct Case {
    int base, material, kind, modifier;
  };
  // The C++ make_code gets the same arguments, so whatever it does with -1 or with material 0x13,
  // the Lua one must match it.
  for (const Case& c : {Case{5, 2, 3, 1}, Case{0x100, 0x13, 2, 7}, Case{5, -1, -1, 0}, Case{0x3ff, 15, 15, 200}}) {
    const Item want = make_code(c.base, c.material, c.kind, c.modifier);
    const std::string call = "make_code(" + std::to_string(c.base) + ", " + std::to_string(c.material) + ", " +
                             std::to_string(c.kind) + ", " + std::to_string(c.modifier) + ")";
    SCOPED_TRACE(call);
    EXPECT_EQ(get_base_code(want), number("get_base_code(" + call + ")"));
    EXPECT_EQ(get_material(want), number("get_material(" + call + ")"));
    EXPECT_EQ(get_modifier(want), number("get_modifier(" + call + ")"));
    // The two calls create two separate userdata, which Lua holds equal only if their type defines
    // equality.
    EXPECT_EQ(1, number("(" + call + " == " + call + ") and 1 or 0")) << "items compare by value";
  }
}

TEST_F(ClientScripts, TheInterfaceOpensItsConstants) {
  lua_state = luaL_newstate();
  open_client_script_interface(lua_state);
  int numbers = 0;
  // lua_next starts from a nil key and pushes a key and a value. Popping one leaves the key for
  // the next step, and the last call removes it.
  lua_pushnil(lua_state);
  while (lua_next(lua_state, LUA_GLOBALSINDEX) != 0) {
    // lua_isnumber would also count strings that look like numbers. The total below changes with
    // every numeric global added or removed.
    if (lua_type(lua_state, -1) == LUA_TNUMBER) ++numbers;
    lua_pop(lua_state, 1);
  }
  EXPECT_EQ(208, numbers);
  struct Case {
    const char* name;
    double value;
  };
  for (const Case& c : {Case{"ITEM_WEAPON", ITEM_WEAPON}, Case{"ITEM_SIGIL", ITEM_SIGIL},
                        Case{"W_BOWS", W_BOWS}}) {
    lua_getglobal(lua_state, c.name);
    EXPECT_EQ(c.value, lua_tonumber(lua_state, -1)) << c.name;
    lua_pop(lua_state, 1);
  }
}

TEST_F(ClientScripts, TheInterfaceAndSelectModesReachScriptsUnderTheirNames) {
  lua_state = luaL_newstate();
  open_client_script_interface(lua_state);
  struct Case {
    const char* name;
    int value;
  };
// Name and value come from the same token, so a row cannot pair a mode with another's number.
#define MODE(n) Case{#n, n}
  const Case cases[] = {
      MODE(NORMAL),     MODE(VIEW_INV),     MODE(VIEW_BANK),       MODE(USE),           MODE(USEDIR),
      MODE(READY),      MODE(TALK),         MODE(GET),             MODE(QUIT),          MODE(DROP2),
      MODE(DROPALL),    MODE(DROPALL2),     MODE(DROPALL3),        MODE(LOOK),          MODE(BUY),
      MODE(SELL),       MODE(MAKE),         MODE(CHAT),            MODE(ACTIVATE),      MODE(CASTDIR),
      MODE(SEARCH),     MODE(LEVEL_UP),     MODE(BIND_KEY),        MODE(OPEN),          MODE(FORCEUSEDIR),
      MODE(NPCTALK),    MODE(ABILITY),      MODE(CCAST),           MODE(CAST),          MODE(EXIT_MOUNT),
      MODE(FIRE),       MODE(HELP),         MODE(KEYS),            MODE(BOOK),          MODE(MAKE_CHOOSE_MAT),
      MODE(MENU),       MODE(OPTIONS),      MODE(VOLUME),          MODE(RESOLUTION),    MODE(BOXCOLOURS),
      MODE(GETLIST),    MODE(GETONE),       MODE(MAP),             MODE(SELECT_READY),  MODE(SELECT_BUY),
      MODE(SELECT_SELL), MODE(SELECT_NORMAL), MODE(SELECT_MAKE),   MODE(SELECT_BANK),   MODE(SELECT_ABILITY),
      MODE(SELECT_VIEW_INV), MODE(SELECT_VIEW_BANK)};
#undef MODE
  // The values scripts compare gc_interface_mode with: 0..42 and the list's 0..8.
  EXPECT_EQ(42, MAP);
  EXPECT_EQ(8, SELECT_VIEW_BANK);
  for (const Case& c : cases) {
    lua_getglobal(lua_state, c.name);
    // A missing name gives nil, which lua_tonumber turns into 0, so without this check it would
    // pass for a mode whose value is 0.
    EXPECT_TRUE(lua_isnumber(lua_state, -1)) << c.name;
    EXPECT_EQ(c.value, lua_tonumber(lua_state, -1)) << c.name;
    lua_pop(lua_state, 1);
  }
}

}  // namespace
