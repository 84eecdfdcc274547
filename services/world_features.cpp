// The seam's entries before the social features install theirs (social/, before main in
// the server): a program or test built without them says nothing, loads no quest and
// answers every quest question with its neutral value; the entries left null are only
// ever called in the server, where they are installed.
#include "services/world_features.h"

#include "world/creatures/sentient.h"

constinit WorldFeatures world_features{
    .load_conversations = [] {},
    .load_quests = [] { return 0; },
    .quest_record_size = []() -> std::size_t { return 0; },
    .check_player_merchant_subscriptions = nullptr,  // social/ installs the upkeep before main
    .dump_player_merchants_to_db = nullptr,  // social/ installs the publication before main
    .check_pmerchbuyreq_table = nullptr,  // social/ installs the purchases before main
    .do_command = nullptr,  // social/ installs the dispatcher before main
    .chat = [](int, const std::string&, char, int) {},
    .talk_to_square = [](int, int, int, uint32_t, uint32_t) {},
    .send_npc_reply = [](int, const std::string&, Sentient*) {},
    .put_quest_npcs_on_level = [](int) {},
    .load_basic_npcs = [](int) {},
    .add_quest_items_to_level = [](int, int) {},
    .find_quest_by_target_id = [](int) { return -1; },
    .find_quest_giver = [](int, std::string&) { return false; },
    .find_slaughter_quest = [](int, int, KillQuest&) { return false; },
    .find_quest_by_id = [](int, KillQuest&) { return false; },
    .complete_quest = [](int, int) {},
    .find_quest_target_name = [](int, std::string&) { return false; },
    .find_use_quest = [](int, int, int, const Item&, QuestUse&) { return false; },
    .find_quest_goal = [](int, QuestSquareGoal&) { return false; },
    .check_mail = nullptr,  // social/ installs the mail before main
    .remove_player_merchants_of = nullptr,  // social/ installs the registry before main
    .count_player_merchants_named = nullptr,  // social/ installs the registry before main
};
