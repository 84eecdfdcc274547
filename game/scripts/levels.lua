-- Level hooks: the server runs load_map_NNN (level number, full load) each time it loads
-- level NNN. The levels of this world need nothing done to them when they load, so each
-- hook leaves its level as its files made it.

function load_map_000(level, full) end  -- the Riverlands
function load_map_001(level, full) end  -- Riverford
function load_map_002(level, full) end  -- the Old Well
function load_map_003(level, full) end  -- the Forgotten Crypt (template of the instances)
