-- Walks the census (script_census.lua, given as the global `census`) through the live
-- script state and returns two texts: the faults, one per line, each naming what is
-- wrong; and the names marked pending that are indeed still missing. A name marked
-- pending that is bound after all is a fault too, so that the mark is not forgotten.
-- Every function is called, not merely looked up: one argument more than its longest
-- form must fail with the wrapper's error naming it.
local faults, pending = {}, {}
local function fault(text) faults[#faults + 1] = text end
local registry = debug.getregistry()

local sample_of_kind = {number = 0, string = "", boolean = false}
-- The arguments of the longest form plus one: right kinds where a plain value will do,
-- nil for objects (accepted as a null object where the wrapper takes a pointer).
local function one_too_many(kinds, self)
  local args, n = {}, 0
  if self then n = 1 end
  for i, kind in ipairs(kinds) do
    args[n + i] = sample_of_kind[kind:gsub("%?$", "")]
  end
  n = n + #kinds + 1
  args[n] = 0
  return args, n
end

local function call_fails(where, fn, row, self)
  local name = row[1]
  local args, n = one_too_many(row[2], self)
  local ok, err = pcall(fn, unpack(args, 1, n))
  -- The constructors' errors all name 'new'; the metamethods' their operator.
  local wanted = "error in function '"
  if name == "new_local" then
    wanted = wanted .. "new'."
  elseif name:sub(1, 1) ~= "." then
    wanted = wanted .. name .. "'."
  end
  if ok then
    fault(where .. name .. ": a call with one argument too many succeeded")
  elseif not tostring(err):find(wanted, 1, true) then
    fault(where .. name .. ": a call with one argument too many gave " .. tostring(err))
  end
end

-- A pending row is expected missing; when it is missing, it is only recorded.
local function present(where, row, found)
  if row.pending then
    if found then
      fault(where .. row[1] .. " is bound but still marked pending " .. row.pending)
    else
      pending[#pending + 1] = where .. row[1] .. " (pending " .. row.pending .. ")"
    end
    return false
  end
  if not found then fault(where .. row[1] .. " is missing") end
  return found
end

-- User types and their constant forms.
for _, name in ipairs(census.types) do
  if type(registry[name]) ~= "table" then fault("type " .. name .. " is not registered") end
  if type(registry["const " .. name]) ~= "table" then fault("type const " .. name .. " is not registered") end
end

-- Global variables: kind, and the access the setter table gives.
local getters, setters = rawget(_G, ".get"), rawget(_G, ".set")
local known_global = {}
for _, row in ipairs(census.globals) do
  local name, kind, access = row[1], row[2], row[3]
  known_global[name] = true
  if not getters[name] then
    fault("global " .. name .. " is missing")
  else
    local value = _G[name]
    local got = type(value)
    if got == "userdata" then got = tolua.type(value) end
    if got ~= kind then fault("global " .. name .. " is a " .. got .. ", not a " .. kind) end
    if (setters[name] ~= nil) ~= (access == "read-write") then
      fault("global " .. name .. " is not " .. access)
    end
  end
end
for name in pairs(getters) do
  if not known_global[name] then fault("global " .. name .. " is extra") end
end

-- Global functions.
local known_function = {}
for _, row in ipairs(census.functions) do
  known_function[row[1]] = true
  local fn = rawget(_G, row[1])
  if present("function ", row, type(fn) == "function") then call_fails("function ", fn, row, false) end
end
-- What the engine's libraries and the host itself put there.
local not_bound_here = {
  assert = 1, collectgarbage = 1, dofile = 1, error = 1, gcinfo = 1, getfenv = 1, getmetatable = 1,
  ipairs = 1, load = 1, loadfile = 1, loadstring = 1, module = 1, newproxy = 1, next = 1, pairs = 1,
  pcall = 1, print = 1, rawequal = 1, rawget = 1, rawset = 1, require = 1, select = 1, setfenv = 1,
  setmetatable = 1, tonumber = 1, tostring = 1, type = 1, unpack = 1, xpcall = 1,
  _ALERT = 1, get_hp_and_mana = 1, get_xyz = 1,
}
for _, name in ipairs(census.beyond_the_list) do not_bound_here[name] = 1 end
for name, value in pairs(_G) do
  if type(value) == "function" and not known_function[name] and not not_bound_here[name] then
    fault("function " .. name .. " is extra")
  end
end

-- Classes: base, functions, variables and arrays, each exactly as listed.
local samples = {Player = get_player_ptr(0, false), Tiles = tiledata}
local internal = {[".get"] = 1, [".set"] = 1, [".collector"] = 1, tolua_ubox = 1}
for _, class in ipairs(census.classes) do
  local name = class[1]
  local where = name .. "."
  local ct = rawget(_G, name)
  if type(ct) ~= "table" or ct ~= registry[name] then
    fault("class " .. name .. " has no class table")
  else
    local base = class.base == "" and registry["tolua_commonclass"] or registry[class.base]
    if getmetatable(ct) ~= base then fault("class " .. name .. " does not have the base '" .. class.base .. "'") end
    local listed, registrations = {}, 0
    for _, row in ipairs(class.functions) do
      listed[row[1]] = true
      registrations = registrations + row.forms
      local fn = rawget(ct, row[1])
      if present(where, row, type(fn) == "function") then call_fails(where, fn, row, true) end
    end
    if registrations ~= class.registrations then
      fault("class " .. name .. " lists " .. registrations .. " registrations, not " .. class.registrations)
    end
    for key, value in pairs(ct) do
      if type(key) == "string" and type(value) == "function" and not listed[key] and not internal[key]
          and key:sub(1, 2) ~= "__" then
        fault(where .. key .. " is an extra function")
      end
    end
    local get, set = rawget(ct, ".get") or {}, rawget(ct, ".set") or {}
    local variable = {}
    for _, row in ipairs(class.variables) do
      variable[row[1]] = true
      if type(get[row[1]]) ~= "function" then
        fault(where .. row[1] .. " is a missing variable")
      elseif (set[row[1]] ~= nil) ~= (row[3] == "read-write") then
        fault(where .. row[1] .. " is not " .. row[3])
      end
    end
    for _, row in ipairs(class.arrays) do
      variable[row[1]] = true
      local object = samples[name]
      if not object then
        fault(where .. row[1] .. ": no sample object to index")
      else
        local ok_last = pcall(function() return object[row[1]][row[2] - 1] end)
        local ok_past, err = pcall(function() return object[row[1]][row[2]] end)
        if not ok_last then fault(where .. row[1] .. ": index " .. (row[2] - 1) .. " fails") end
        if ok_past or not tostring(err):find("array indexing out of range.", 1, true) then
          fault(where .. row[1] .. ": index " .. row[2] .. " gives " .. tostring(err))
        end
      end
    end
    for key in pairs(get) do
      if not variable[key] then fault(where .. key .. " is an extra variable") end
    end
  end
end

-- Constants: each with its value, and no other number in the global table.
local constant = {}
for _, row in ipairs(census.constants) do
  constant[row[1]] = true
  local value = rawget(_G, row[1])
  if value ~= row[2] then fault("constant " .. row[1] .. " is " .. tostring(value) .. ", not " .. row[2]) end
end
for name, value in pairs(_G) do
  if type(value) == "number" and not constant[name] then fault("constant " .. name .. " is extra") end
end

table.sort(faults)
return table.concat(faults, "\n"), table.concat(pending, "\n")
