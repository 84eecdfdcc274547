#pragma once
// Every global of the common library that a test can change (configurations, data tables,
// log and trace settings, the game clock, the random stream, the working folder), copied
// when a test begins and put back when it ends. A fixture declares one before its other
// members, so it is built first and undone last.
#include <new>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/crops.h"
#include "common/data/instances.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "tests/saved_global.h"

// The crop table cannot be copied (its square index points into its own plant list). Every
// test finds it as a program starts, empty, and this puts it back so.
class EmptiedCrops {
 public:
  EmptiedCrops() {
    EXPECT_TRUE(crops.defs.empty() && crops.get_plants().empty()) << "an earlier test left crops behind";
  }
  ~EmptiedCrops() {
    crops.~Crops();
    new (&crops) Crops();
  }
  EmptiedCrops(const EmptiedCrops&) = delete;
  EmptiedCrops& operator=(const EmptiedCrops&) = delete;
};

// The trace switch, an atomic: kept by value.
class SavedTraceSwitch {
 public:
  SavedTraceSwitch() : saved_(trace_on) {}
  ~SavedTraceSwitch() { trace_on = saved_; }
  SavedTraceSwitch(const SavedTraceSwitch&) = delete;
  SavedTraceSwitch& operator=(const SavedTraceSwitch&) = delete;

 private:
  bool saved_;
};

class SavedGlobals {
 public:
  SavedGlobals() = default;
  SavedGlobals(const SavedGlobals&) = delete;
  SavedGlobals& operator=(const SavedGlobals&) = delete;

 private:
  SavedWorkingFolder folder_;
  SavedRandomStream random_;
  SavedGlobal<std::string> log_file_name_{log_file_name};
  SavedTraceSwitch trace_on_;
  SavedGlobal<std::string> trace_path_{trace_path};
  SavedGlobal<int> trace_depth_{trace_depth};
  SavedGlobal<int> program_kind_{program_kind};
  SavedGlobal<int> world_time_{world_time};
  SavedGlobal<std::string> server_dir_suffix_{server_dir_suffix};
  SavedGlobal<Config> server_config_{server_config};
  SavedGlobal<Config> common_config_{common_config};
  SavedGlobal<Config> vars_{vars};
  SavedGlobal<Config> client_config_{client_config};
  SavedGlobal<IdPool> player_ids_{player_ids};
  SavedGlobal<IdPool> sentient_ids_{sentient_ids};
  SavedGlobal<ItemData> wl_{wl};
  SavedGlobal<SkillsClasses> sc_{sc};
  SavedGlobal<Spells> spells_{spells};
  SavedGlobal<Tiles> tiledata_{tiledata};
  SavedGlobal<Buffs> buffs_{buffs};
  SavedGlobal<Mounts> mounts_{mounts};
  SavedGlobal<Instances> instances_{instances};
  SavedGlobal<InstanceHooks> instance_hooks_{instance_hooks};
  EmptiedCrops crops_;
};
