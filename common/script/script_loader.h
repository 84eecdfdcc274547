#pragma once
// The scripts' run time on a stock Lua 5.1 state: the functions behind the dialect's operators
// and the one loader through which every chunk of script text passes (the programs' own loaders
// and, inside scripts, dofile, loadfile, loadstring, load and require).
#include <cstddef>
#include <cstdint>

struct lua_State;

// Registers the operators' run-time functions (in the table that strings index, the string
// library) and replaces dofile, loadfile, loadstring, load and require's searcher of Lua files
// with forms that translate the dialect. Call it once, after the standard libraries are open.
void script_open_dialect(lua_State* L);

// As luaL_loadbuffer, luaL_loadstring and luaL_loadfile, through the translator: 0 with the chunk
// pushed, or a Lua error code with the message pushed. Precompiled chunks are refused, since
// malformed byte code can crash the engine and none of the game's scripts is precompiled.
int script_load_buffer(lua_State* L, const char* text, size_t len, const char* chunkname);
int script_load_string(lua_State* L, const char* text);
int script_load_file(lua_State* L, const char* filename);  // nullptr reads standard input

// A number as the operators see it: truncated toward zero and taken modulo 2^32 into the signed
// 32-bit range (0xffffffff is -1; infinities and NaN give 0).
int32_t script_to_int32(double v);
