// A level's spawners through the script interface: what a script adds and changes is the
// level's own record, as the level itself then answers it.
#include <gtest/gtest.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/common/log_capture.h"
#include "tests/levels/smap_fixture.h"
#include "tests/script_runner.h"

namespace {

// Runs Lua chunks against level 7 and then reads that level from C++, so each change is seen both
// as the script reads it and as the level's list holds it. One ScriptRunner serves a whole test,
// so a global such as s or map set in one chunk is still there in the next. A chunk that fails
// returns its error text from run, which makes a Lua assert show up as something other than "ok"
// and lets the refusals be checked by their wording.
class SpawnerApi : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    // The chunks' get_map_ptr needs the interface opened first. A fatal failure here ends SetUp
    // and keeps the test body from running with a null level.
    ASSERT_EQ(1, drel_script_api_open(script.L));
    // The last argument is the number the chunks pass to get_map_ptr. The pointer refers to the
    // installed level and owns nothing.
    level = &install(open_level(20, 20, 7));
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  ScriptRunner script;
  SMap* level = nullptr;
};

TEST_F(SpawnerApi, AddedFromAScriptTheLevelFindsIt) {
  // The rate goes in as minutes and is kept in seconds: 2 becomes 120. The nil for (5, 4) shows
  // that x and y are not interchangeable in the lookup.
  EXPECT_EQ("ok", run(R"(
    local map = get_map_ptr(7)
    local s = map.spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5, 2)
    assert(s.sp_type == 0 and s.sp_code == 0x205 and s.sp_rate == 120 and s.sp_map_level == 7)
    assert(s.sp_max == 3 and s.x == 4 and s.y == 5 and s.sp_area == 2 and s.quest_id == 0)
    assert(s.script == "" and s.disabled == false)
    assert(map:get_spawner(4, 5).sp_code == 0x205 and map:get_spawner(5, 4) == nil)
    return "ok"
  )"));
  const Spawner* s = level->spawners.get_spawner(4, 5);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0x205, s->sp_code);
  EXPECT_EQ(120, s->sp_rate);
  EXPECT_EQ(1u, level->spawners.list.size());
}

TEST_F(SpawnerApi, FieldsChangedByAScriptAreTheLevelsRecord) {
  // Without "local", s becomes a global that the later chunks use. This call also passes the two
  // optional arguments, quest id 9 and a script name.
  ASSERT_EQ("", run("s = get_map_ptr(7).spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5, 2, 9, 'on_spawn')"));
  // All rows act on the same record and each field occurs once, so the checks after the loop see
  // every change together. The area is kept in 16 bits: 32768 comes back as 32768 - 65536 =
  // -32768.
  const struct {
    const char* field;
    const char* value;
    const char* read_back;  // what the script then reads
  } cases[] = {
      {"sp_code", "70000", "70000"},   // 32 bits
      {"sp_rate", "70000", "70000"},   // 32 bits: rates of many hours
      {"sp_max", "-1", "-1"},
      {"sp_area", "32768", "-32768"},
      {"quest_id", "2.9", "2"},        // truncated
      {"sp_type", "2", "2"},
      {"sp_map_level", "8", "8"},
      {"disabled", "true", "true"},
      {"script", "'other'", "other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read_back, run(std::string("s.") + c.field + " = " + c.value + " return s." + c.field)) << c.field;
  }
  // The old cell still finds it, since no row has touched x or y.
  const Spawner* s = level->spawners.get_spawner(4, 5);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(70000, s->sp_code);
  EXPECT_EQ(70000, s->sp_rate);
  EXPECT_EQ(-1, s->sp_max);
  EXPECT_EQ(-32768, s->sp_area);
  EXPECT_EQ(2, s->quest_id);
  EXPECT_EQ(2, s->sp_type);
  EXPECT_EQ(8, s->sp_map_level);
  EXPECT_TRUE(s->disabled);
  EXPECT_EQ("other", s->script);

  // Moved by a script, the level finds it on its new cell.
  EXPECT_EQ("true,nil", eval("(function() s.x = 11 s.y = 12 return get_map_ptr(7):get_spawner(11, 12).sp_code == "
                             "70000, get_map_ptr(7):get_spawner(4, 5) end)()"));
  // The same address means that the move changed the record in place and the lookup goes by its
  // present coordinates.
  EXPECT_EQ(level->spawners.get_spawner(11, 12), &level->spawners.list.front());
}

TEST_F(SpawnerApi, AddingFollowsTheLevelsRules) {
  // Must exist before the chunk runs, as the line about the unknown monster is written during add.
  LogCapture log;
  EXPECT_EQ("ok", run(R"(
    local list = get_map_ptr(7).spawners
    -- an item spawner's rate of 0 is 15 minutes; another kind's is 3
    assert(list:add(2, 0x101, 0, 7, 1, 0, 1, 1, 0).sp_rate == 900)
    assert(list:add(1, 2, 0, 7, 1, 0, 2, 2, 0).sp_rate == 180)
    -- an area of -1 keeps one creature at a time
    assert(list:add(0, 0x205, 1, 7, 5, 0, 3, 3, -1).sp_max == 1)
    -- a monster code nobody knows makes a spawner that does nothing
    assert(list:add(0, 0x2ff, 1, 7, 1, 0, 4, 4, 0).disabled)
    -- the same cell again: the old one goes, the new one comes last
    assert(list:add(0, 0x206, 1, 7, 1, 0, 1, 1, 0).sp_code == 0x206)
    return "ok"
  )"));
  // Five adds on four different cells: the second one on (1, 1) replaced the item spawner there.
  ASSERT_EQ(4u, level->spawners.list.size());
  EXPECT_EQ(0x206, level->spawners.list.back().sp_code);
  EXPECT_EQ(1, level->spawners.list.back().x);
  EXPECT_TRUE(log.has("spawner disabled c=2ff lvl=7 x=4 y=4")) << log.text();
}

TEST_F(SpawnerApi, RefusalsLeaveTheListAlone) {
  ASSERT_EQ("", run("map = get_map_ptr(7) s = map.spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5, 2)"));
  // The two add rows stand just outside the accepted range: nine to eleven arguments pass, eight
  // and twelve do not.
  const struct {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"s.sp_code = 'many'", "invalid type in variable assignment."},
      {"s.disabled = 1", "invalid type in variable assignment."},
      {"map.spawners = nil", "invalid type in variable assignment."},
      {"map.spawners = 5", "invalid type in variable assignment."},
      {"map.spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5)", "error in function 'add'."},
      {"map.spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5, 2, 0, '', 1)", "error in function 'add'."},
      {"map:get_spawner(1)", "error in function 'get_spawner'."},
      {"SMap.get_spawner(nil, 4, 5)", "invalid 'self' in function 'get_spawner'"},
  };
  // The second run of the chunk happens only on a failure, to put its text in the message.
  for (const auto& c : cases) EXPECT_TRUE(has(run(c.chunk), c.error)) << c.chunk << ": " << run(c.chunk);
  ASSERT_EQ(1u, level->spawners.list.size());
  // A refused assignment leaves the old value in place, with no half conversion of 'many' to a
  // number or of 1 to true.
  EXPECT_EQ(0x205, level->spawners.list.front().sp_code);
  EXPECT_FALSE(level->spawners.list.front().disabled);
}

TEST_F(SpawnerApi, AListAssignedToAnotherLevelIsCopied) {
  install(open_level(10, 10, 8));
  EXPECT_EQ("ok", run(R"(
    local here, there = get_map_ptr(7), get_map_ptr(8)
    here.spawners:add(0, 0x205, 2, 7, 3, 0, 4, 5, 2)
    there.spawners = here.spawners
    there:get_spawner(4, 5).sp_code = 0x206
    assert(here:get_spawner(4, 5).sp_code == 0x205)
    return "ok"
  )"));
  // Level 8 must hold its own record: the script changed the code through there, and 0x205 in
  // level 7 shows that the two lists share nothing.
  ASSERT_EQ(1u, levels[8]->spawners.list.size());
  EXPECT_EQ(0x206, levels[8]->spawners.list.front().sp_code);
  EXPECT_EQ(0x205, level->spawners.list.front().sp_code);
}

}  // namespace
