#pragma once
// The scripts' dialect: Lua 5.1 with the bitwise operators | & ^^ << >> ~ (unary), integer
// division \ and != as a second spelling of ~=. Stock Lua 5.1 cannot parse them, so every chunk
// is translated to plain Lua before it is loaded: each dialect operation becomes a call of one of
// the run-time functions below, and every token stays on its line so that the line numbers of
// error messages are those of the text the script's author wrote.
#include <string>
#include <string_view>

enum class DialectOp { Or, And, Xor, Shl, Shr, Not, IntDiv };
constexpr int DIALECT_OP_COUNT = 7;

// The name under which the run-time function of an operation is registered in the table that
// strings index (common/script/script_loader.h registers them); translated chunks reach it as a
// field of a string constant, ("").NAME, without their environment, locals or upvalues.
const char* dialect_function_name(DialectOp op);

// Translates `source` (a chunk named `chunkname`, as for lua_load) to plain Lua 5.1.
// On success returns true and sets `out`. On a syntax error returns false and sets `error` to a
// message in Lua's own form, for example: [string "x = 1 |"]:1: unexpected symbol near '<eof>'
bool translate_dialect(std::string_view source, std::string_view chunkname, std::string& out,
                       std::string& error);

// Lua's short form of a chunk name for messages ("@file" -> file, "=name" -> name, other text
// -> [string "first line..."]).
std::string lua_chunk_id(std::string_view chunkname);
