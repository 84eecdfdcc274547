// The table of steps the client's tests run through its walking (tests/step_rule_cases.h),
// run here through the server's move handler on the Proving Yard: the server takes exactly
// the steps the client sends, and answers the others with the square he stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/items/base_codes.h"
#include "server/dispatcher.h"
#include "tests/actions/squares_fixture.h"
#include "tests/step_rule_cases.h"
#include "world/creatures/health.h"
#include "world/levels/map_feature.h"

namespace {

// A square of plain floor in the yard, and the one east of it, where no feature lies.
constexpr int FROM_X = 6, FROM_Y = 9, TO_X = 7, TO_Y = 9;

class GroundRuleOnTheServer : public SquaresTest, public ::testing::WithParamInterface<step_cases::StepCase> {};

TEST_P(GroundRuleOnTheServer, TheServerTakesTheStepOnlyWhereTheClientSendsIt) {
  const step_cases::StepCase& c = GetParam();
  Player& p = enter_yard(0, "Anna", FROM_X, FROM_Y);
  SMap& map = yard();
  map.type = c.continent ? CONTINENT : DUNGEON;
  map.set_tile(TO_X, TO_Y, c.tile);
  const struct {
    step_cases::Status status;
    int hn;
  } statuses[] = {{step_cases::FLYING, HN_FLYING},
                  {step_cases::FLOATING, HN_FLOATING},
                  {step_cases::MOUNTAIN_WALK, HN_MOUNTAINWALK},
                  {step_cases::PILOT, HN_PILOT},
                  {step_cases::PASSENGER, HN_PASSENGER}};
  for (const auto& s : statuses)
    if (c.statuses & s.status) p.set_health(s.hn, -1);
  p.dm = (c.statuses & step_cases::DUNGEON_MASTER) != 0;
  if (c.statuses & step_cases::GHOST) p.hp = 0;
  // An open secret door shows as a hidden door; an iron gate lies there as an item.
  if (c.object == step_cases::Object::hidden_door) map.add_feat(TO_X, TO_Y, FEATURE_SECRET_DOOR, 0, 0, 0, Item(0), "");
  if (c.object == step_cases::Object::iron_gate) map.add_item(TO_X, TO_Y, 1, Item(BASE_IRON_GATE), true, -1, "");
  p.direction = DIR_EAST;
  lines(0);

  process_packet(0, "m 7 9 4 6 9 1");
  const std::vector<std::string> answers = said(0, "m");
  if (c.taken) {
    EXPECT_EQ(TO_X, p.x) << ::testing::PrintToString(answers);
    EXPECT_EQ(TO_Y, p.y);
  } else {
    EXPECT_EQ(FROM_X, p.x);
    EXPECT_EQ(FROM_Y, p.y);
    EXPECT_EQ((std::vector<std::string>{"m 0 6 9 4 3"}), answers) << "blocked, on the square he stands on";
  }
}

INSTANTIATE_TEST_SUITE_P(Server, GroundRuleOnTheServer, ::testing::ValuesIn(step_cases::STEP_CASES),
                         [](const ::testing::TestParamInfo<step_cases::StepCase>& info) {
                           return step_cases::case_name(info.param);
                         });

}  // namespace
