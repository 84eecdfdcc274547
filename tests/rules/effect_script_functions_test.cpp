// The effect and combat functions as scripts call them, through the script host: the
// statuses, the plague and the werewolf, explosions, healing, and the two calls of an
// attack. Each call is checked against the server's own call where one exists, its
// argument errors stop it before it acts, and identifiers that are no player in the game
// reach nobody.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/event_types.h"
#include "rules/damage_spells.h"
#include "rules/status_effects.h"
#include "tests/rules/combat_fixture.h"
#include "tests/server/script_host_fixture.h"

namespace combattest {
namespace {

class EffectScripts : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
    ann_->permanent_hp_bonus = 100;
    start_scripts("");
    lines(0);
  }
  static std::string lua(const std::string& call) { return lua_results(call); }
  // What Ann's client received apart from the view lines, and whether a status line came.
  struct Told {
    std::vector<std::string> said;
    bool status_line = false;
    bool stats_line = false;
  };
  Told told_ann() {
    Told t;
    for (const std::string& l : lines(0)) {
      if (l[0] == '@') t.status_line = true;
      if (l[0] == 'H') t.stats_line = true;
      if (l[0] == 'M') t.said.push_back(l);
    }
    return t;
  }
  Player* ann_ = nullptr;
};

// Each status function sets its status and tells the player exactly as the server's own
// call does: the status line, then the message.
TEST_F(EffectScripts, StatusesAsTheServerGivesThem) {
  const struct {
    const char* chunk;
    std::function<void()> direct;
    int hn, value;
    std::vector<std::string> said;
  } cases[] = {
      {"make_blind(0, 7)", [] { make_blind(0, 7); }, HN_BLIND, 7, {"M You've been blinded!"}},
      {"make_paralyzed(0, 5)", [] { make_paralyzed(0, 5); }, HN_HELD, 5, {"M You've been paralyzed!"}},
      {"make_sleeping(0, 3)", [] { make_sleeping(0, 3); }, HN_ASLEEP, 3, {"M You fall asleep!"}},
      {"make_peering(0)", [] { make_peering(0); }, HN_PEERING, -1, {"M Strange vision ..."}},
      {"make_hallucinated(0, 9)", [] { make_hallucinated(0, 9); }, HN_HALLUCINATING, 9,
       {"M You begin hallucinating!", "M Oh wow! Everything seems so cosmic!"}},
      {"make_visible(0)", [] { make_visible(0); }, HN_INVISIBLE, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    ann_->reset_health();
    ann_->set_health(HN_INVISIBLE, 5);
    EXPECT_EQ("", lua(c.chunk));
    EXPECT_EQ(c.value, ann_->get_health(c.hn));
    const Told by_script = told_ann();
    EXPECT_EQ(c.said, by_script.said);
    EXPECT_TRUE(by_script.status_line);
    ann_->reset_health();
    ann_->set_health(HN_INVISIBLE, 5);
    c.direct();
    EXPECT_EQ(by_script.said, told_ann().said) << "the server's own call";
  }
  // Out of hiding as out of invisibility; nothing to clear, nothing sent.
  ann_->set_health(HN_HIDING, 4);
  EXPECT_EQ("", lua("make_visible(0)"));
  EXPECT_EQ(0, ann_->get_health(HN_HIDING));
  EXPECT_TRUE(told_ann().status_line);
  EXPECT_EQ("", lua("make_visible(0)"));
  EXPECT_TRUE(lines(0).empty());
}

// The plague halves hit points and mana and tells him; the undead do not catch it, and the
// flag keeps his state lines back.
TEST_F(EffectScripts, ThePlague) {
  ASSERT_GE(ann_->get_mana_max(), 1);
  ann_->hp = 40;
  ann_->mana = static_cast<short>(ann_->get_mana_max());
  const int mana = ann_->mana;
  EXPECT_EQ("", lua("disease_player(0)"));
  EXPECT_EQ(20, ann_->hp);
  EXPECT_EQ(mana > 1 ? mana / 2 : mana, ann_->mana);
  EXPECT_EQ(120, ann_->get_health(HN_DISEASED));
  Told t = told_ann();
  EXPECT_EQ(std::vector<std::string>{"M You've caught the plague!"}, t.said);
  EXPECT_TRUE(t.status_line && t.stats_line);

  ann_->set_health(HN_DISEASED, 0);
  EXPECT_EQ("", lua("disease_player(0, true)"));
  EXPECT_EQ(10, ann_->hp);
  t = told_ann();
  EXPECT_EQ(std::vector<std::string>{"M You've caught the plague!"}, t.said);
  EXPECT_FALSE(t.status_line || t.stats_line) << "no state lines with the flag";

  ann_->set_health(HN_DISEASED, 0);
  ann_->perks[PERK_UNDEAD] = true;
  EXPECT_EQ("", lua("disease_player(0)"));
  EXPECT_EQ(10, ann_->hp);
  EXPECT_EQ(0, ann_->get_health(HN_DISEASED));
  EXPECT_TRUE(lines(0).empty()) << "nothing for an undead player";
}

// The werewolf form empties seven slots, the rings and the rest stay, and the last word is
// the transformation's.
TEST_F(EffectScripts, TheWerewolfForm) {
  ann_->weapon = Item(I_SWORD);
  ann_->shield = Item(I_SHIELD);
  ann_->hat = Item(I_HELMET);
  ann_->gloves = ann_->trousers = ann_->boots = ann_->armour = Item(I_BREAD);
  ann_->ring1 = ann_->amulet = Item(I_BREAD);
  EXPECT_EQ("", lua("polymorph_player_into_werewolf(0)"));
  for (const Item* slot :
       {&ann_->weapon, &ann_->shield, &ann_->hat, &ann_->gloves, &ann_->trousers, &ann_->boots, &ann_->armour})
    EXPECT_EQ(Item(), *slot);
  EXPECT_EQ(Item(I_BREAD), ann_->ring1);
  EXPECT_EQ(Item(I_BREAD), ann_->amulet);
  EXPECT_EQ(-1, ann_->get_health(HN_WEREWOLF_FORM));
  const Lines got = lines(0);
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(line_starting(got, "#")) << "his equipment line";
  EXPECT_EQ("M You undergo a strange transformation!", got.back());
}

// Healing and mana raise and stop at the maximum; the answer is the gain, and the player's
// statistics line follows a gain unless the caller keeps it back.
TEST_F(EffectScripts, HealAndRestoreMana) {
  const int max_hp = ann_->get_hp_max(), max_mana = ann_->get_mana_max();
  ASSERT_GT(max_hp, 20);
  ASSERT_GT(max_mana, 4);
  const struct {
    const char* chunk;
    int hp, mana;  // before
    std::string answer;
    int hp_after, mana_after;
    bool stats_line;
  } cases[] = {
      {"heal(0, 4)", max_hp - 10, 0, "4", max_hp - 6, 0, true},
      {"heal(0, 50)", max_hp - 10, 0, "10", max_hp, 0, true},
      {"heal(0, 50, false)", max_hp - 10, 0, "10", max_hp, 0, false},
      {"heal(0, 5)", max_hp, 0, "0", max_hp, 0, false},
      {"heal(0, -5)", max_hp - 10, 0, "0", max_hp - 10, 0, false},
      {"heal(0, 50)", 0, 0, "0", 0, 0, false},
      {"restore_mana(0, 2)", max_hp, 1, "2", max_hp, 3, true},
      {"restore_mana(0, 100000)", max_hp, 1, std::to_string(max_mana - 1), max_hp, max_mana, true},
      {"restore_mana(0, 0)", max_hp, 1, "0", max_hp, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    ann_->hp = c.hp;
    ann_->mana = static_cast<short>(c.mana);
    EXPECT_EQ(c.answer, lua(c.chunk));
    EXPECT_EQ(c.hp_after, ann_->hp);
    EXPECT_EQ(c.mana_after, ann_->mana);
    EXPECT_EQ(c.stats_line, told_ann().stats_line);
  }
  Monster* rat = monster(RAT, 12, 12, 50);
  rat->hp = 10;
  EXPECT_EQ("40", lua("heal(" + std::to_string(rat->id) + ", 100)"));
  EXPECT_EQ(50, rat->hp);
}

// A fight from a script: the decision, then the clean-up, on a rat the blow kills and
// removes. Both answer what they wrote; the rat is gone afterwards (nothing reads it).
TEST_F(EffectScripts, AnAttackThatRemovesItsDefender) {
  Monster* rat = monster(RAT, 11, 10, 5);
  const std::string id = std::to_string(rat->id);
  EXPECT_EQ(std::to_string(ATR_KILL) + ",50", lua("do_combat(get_sent_ptr(0), get_sent_ptr(" + id + "), ATT_MAGIC, 0, 50)"));
  EXPECT_EQ(rat, get_monster_ptr(rat->id)) << "deciding changes nothing";
  EXPECT_EQ(5, rat->hp);
  EXPECT_EQ("0," + std::to_string(ATR_KILL),
            lua("attack_cleanup(get_sent_ptr(0), get_sent_ptr(" + id + "), ATR_KILL, 50, ATT_MAGIC, 0)"));
  EXPECT_EQ(nullptr, get_monster_ptr(std::stoi(id))) << "killed and removed";
  EXPECT_TRUE(line_starting(lines(0), "A ")) << "the attack is reported";

  // The two in one chunk, the second handed the first's answers.
  Monster* other = monster(RAT, 11, 11, 5);
  const std::string other_id = std::to_string(other->id);
  EXPECT_EQ("0," + std::to_string(ATR_KILL), lua("(function() local a, d = get_sent_ptr(0), get_sent_ptr(" + other_id +
                       ") local r, dmg = do_combat(a, d, ATT_MAGIC, 0, 50) "
                       "return attack_cleanup(a, d, r, dmg, ATT_MAGIC, 0) end)()"));
  EXPECT_EQ(nullptr, get_monster_ptr(std::stoi(other_id)));

  // Nobody to fight: nothing decided, nothing carried out.
  EXPECT_EQ(std::to_string(ATR_NOTHING) + ",0", lua("do_combat(nil, get_sent_ptr(0), ATT_NORMAL, 7)"));
  EXPECT_EQ("0," + std::to_string(ATR_HIT), lua("attack_cleanup(nil, nil, ATR_HIT, 7, ATT_NORMAL, 0)"));
  EXPECT_EQ(100, ann_->hp);
}

// The small rules of the combat: the damage after magic resistance, the results that were
// no fight, and who may fight whom.
TEST_F(EffectScripts, CombatRules) {
  Player& bea = player(1, "Bea", 12, 10);
  const struct {
    const char* chunk;
    const char* answer;
    std::function<void()> setup;
  } cases[] = {
      {"scale_magic_damage(10, 10, 7, false)", "8", [] {}},
      {"scale_magic_damage(10, 10, 7, true)", "7", [] {}},
      {"scale_magic_damage(10, 10, 0, false)", "1", [] {}},
      {"no_combat(103)", "false", [] {}},
      {"no_combat(ATR_NOTHING)", "true", [] {}},
      {"no_combat(ATR_HIT)", "false", [] {}},
      {"both_pvp(0, 1)", "false", [] {}},
      {"both_pvp(0, 1)", "true", [&] { ann_->pvp = bea.pvp = true; }},
      {"both_pvp(0, 0)", "true", [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    ann_->pvp = bea.pvp = false;
    c.setup();
    EXPECT_EQ(c.answer, lua(c.chunk));
  }
}

// A player's explosion spares players and himself and strikes the monsters around; the
// event goes out whether or not anything was struck.
TEST_F(EffectScripts, ExplosionsFromAPlayer) {
  Player& bea = player(1, "Bea", 11, 10);
  Monster* rat = monster(RAT, 10, 11, 500);
  lines(0);
  EXPECT_EQ("", lua("explosion(0, 10, 10, 7, 1, 2, 1, false, false)"));
  EXPECT_EQ(100, bea.hp);
  EXPECT_EQ(100, ann_->hp);
  EXPECT_EQ(498, rat->hp);
  const std::string event = "E 0 10 10 " + std::to_string(EVENT_EXPLOSION) + " 1 -1 -1 7";
  EXPECT_TRUE(has_line(lines(0), event));

  EXPECT_EQ("", lua("explosion(0, 14, 14, 7, 1, 2, 1, true, true)"));
  EXPECT_EQ(498, rat->hp);
  EXPECT_TRUE(has_line(lines(0), "E 0 14 14 " + std::to_string(EVENT_EXPLOSION) + " 1 -1 -1 7"))
      << "nobody struck, the event all the same";
}

// Squares off the level are passed over, never moved onto its edge; on a continent, whose
// columns wrap, a radius of a million ends at the level's edges and strikes each creature
// once.
TEST_F(EffectScripts, ExplosionsAtTheEdges) {
  Monster* edge = monster(RAT, 0, 10, 500);
  EXPECT_EQ("", lua("explosion(0, -3, 10, 7, 3, 1, 1, false, false)"));
  EXPECT_EQ(499, edge->hp) << "three squares west of the edge, radius 3";
  EXPECT_EQ("", lua("explosion(0, -100, 10, 7, 3, 1, 1, false, false)"));
  EXPECT_EQ(499, edge->hp) << "far off the level: nothing";
  EXPECT_EQ("", lua("explosion(0, -2147483647, 2147483647, 7, 1000000, 1, 1, false, false)"));
  EXPECT_EQ(499, edge->hp) << "at the ends of the numbers: nothing in reach";
  EXPECT_EQ("", lua("explosion(0, 30, 30, 7, 1000000, 1, 1, false, false)"));
  EXPECT_EQ(498, edge->hp) << "the whole level in reach";

  map_->type = CONTINENT;
  std::vector<Monster*> rats = {edge, monster(RAT, 39, 10, 500), monster(RAT, 20, 0, 500), monster(RAT, 5, 39, 500)};
  for (Monster* r : rats) r->hp = 500;
  EXPECT_EQ("", lua("explosion(0, 20, 20, 7, 1000000, 1, 1, false, false)"));
  for (Monster* r : rats) EXPECT_EQ(499, r->hp) << "struck once: " << r->x << "," << r->y;
  EXPECT_EQ(100, ann_->hp);
  EXPECT_EQ("", lua("explosion(0, 39, 10, 7, 1, 1, 1, false, false)"));
  EXPECT_EQ(498, edge->hp) << "across the seam";
  EXPECT_EQ(498, rats[1]->hp);
}

// Wrong argument lists stop the call before it acts: too few, too many, nil where a number
// or a flag is required.
TEST_F(EffectScripts, ArgumentErrors) {
  Monster* rat = monster(RAT, 11, 10, 50);
  const std::string rat_id = std::to_string(rat->id);
  const struct {
    const char* name;
    std::vector<std::string> calls;
  } cases[] = {
      {"explosion",
       {"explosion(0, 10, 10, 7, 1, 2, 1, false)", "explosion(0, 10, 10, 7, 1, 2, 1, false, false, 1)",
        "explosion(nil, 10, 10, 7, 1, 2, 1, false, false)"}},
      {"make_blind", {"make_blind(0)", "make_blind(0, 5, 1)", "make_blind(nil, 5)"}},
      {"make_hallucinated", {"make_hallucinated(0)", "make_hallucinated(0, 5, 1)", "make_hallucinated(0, nil)"}},
      {"make_paralyzed", {"make_paralyzed(0)", "make_paralyzed(0, 5, 1)", "make_paralyzed(nil, 5)"}},
      {"make_sleeping", {"make_sleeping(0)", "make_sleeping(0, 5, 1)", "make_sleeping(0, nil)"}},
      {"make_peering", {"make_peering()", "make_peering(0, 1)", "make_peering(nil)"}},
      {"disease_player", {"disease_player()", "disease_player(0, false, 1)", "disease_player(nil)", "disease_player(0, 1)"}},
      {"make_visible", {"make_visible()", "make_visible(0, 1)", "make_visible(nil)"}},
      {"polymorph_player_into_werewolf",
       {"polymorph_player_into_werewolf()", "polymorph_player_into_werewolf(0, 1)", "polymorph_player_into_werewolf(nil)"}},
      {"heal", {"heal(0)", "heal(0, 5, true, 1)", "heal(0, nil)", "heal(0, 5, 1)"}},
      {"restore_mana", {"restore_mana(0)", "restore_mana(0, 5, 1)", "restore_mana(nil, 5)"}},
      {"do_combat",
       {"do_combat(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), ATT_MAGIC)",
        "do_combat(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), ATT_MAGIC, 0, 50, 1, 1)",
        "do_combat(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), nil, 0, 50)", "do_combat(0, 1, ATT_MAGIC, 0, 50)"}},
      {"attack_cleanup",
       {"attack_cleanup(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), ATR_HIT, 50, ATT_MAGIC)",
        "attack_cleanup(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), ATR_HIT, 50, ATT_MAGIC, 0, 1)",
        "attack_cleanup(get_sent_ptr(0), get_sent_ptr(" + rat_id + "), ATR_HIT, nil, ATT_MAGIC, 0)"}},
      {"both_pvp", {"both_pvp(0)", "both_pvp(0, 1, 2)", "both_pvp(nil, 1)"}},
      {"scale_magic_damage",
       {"scale_magic_damage(10, 10, 7)", "scale_magic_damage(10, 10, 7, false, 1)", "scale_magic_damage(nil, 10, 7, false)"}},
      {"no_combat", {"no_combat()", "no_combat(1, 2)", "no_combat(nil)"}},
  };
  for (const auto& c : cases) {
    for (const std::string& call : c.calls) {
      const std::string got = lua(call);
      EXPECT_NE(std::string::npos, got.find(std::string("error in function '") + c.name + "'.")) << call << ": " << got;
    }
  }
  EXPECT_EQ(100, ann_->hp);
  EXPECT_EQ(50, rat->hp);
  EXPECT_EQ(0, ann_->get_health(HN_BLIND));
  EXPECT_EQ(0, ann_->get_health(HN_DISEASED));
  EXPECT_TRUE(lines(0).empty()) << "nothing sent";
}

// Identifiers that are no player in the game (-1, 5, a free slot) reach nobody: no line,
// the neutral answer.
TEST_F(EffectScripts, NobodyBehindTheIdentifier) {
  const struct {
    const char* call;  // %d is the identifier
    const char* answer;
  } calls[] = {
      {"explosion(%d, 10, 10, 7, 3, 2, 1, false, false)", ""}, {"make_blind(%d, 5)", ""},
      {"make_hallucinated(%d, 5)", ""},                          {"make_paralyzed(%d, 5)", ""},
      {"make_sleeping(%d, 5)", ""},                              {"make_peering(%d)", ""},
      {"disease_player(%d)", ""},                                {"make_visible(%d)", ""},
      {"polymorph_player_into_werewolf(%d)", ""},                {"heal(%d, 5)", "0"},
      {"restore_mana(%d, 5)", "0"},                              {"both_pvp(%d, 0)", "false"},
  };
  Monster* rat = monster(RAT, 11, 10, 50);
  for (int id : {-1, 5, 3}) {
    for (const auto& c : calls) {
      char call[128];
      std::snprintf(call, sizeof call, c.call, id);
      SCOPED_TRACE(call);
      EXPECT_EQ(c.answer, lua(call));
    }
  }
  EXPECT_EQ(50, rat->hp);
  EXPECT_EQ(0, player_table[3].get_health(HN_BLIND));
  EXPECT_TRUE(lines(0).empty());
}

}  // namespace
}  // namespace combattest
