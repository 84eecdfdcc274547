// The run-time half of the dialect. Lua reports errors by long jumps, which skip C++ destructors:
// the Lua C functions below hold no C++ object while they may raise an error, and the C++ work
// (translation, file reading) is done in helpers that return before anything is raised.
#include "common/script/script_loader.h"

#include <lua.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/script/dialect.h"

int32_t script_to_int32(double v) {
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);  // truncates
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

namespace {

// --- operators ---

bool operand(lua_State* L, int idx, int32_t& out) {
  // One call for the usual case; lua_tonumber gives 0 for what is no number.
  const lua_Number v = lua_tonumber(L, idx);
  if (v == 0 && !lua_isnumber(L, idx)) return false;
  out = script_to_int32(v);
  return true;
}

// Pushes the script's position, "chunk:line: ": the calling function's current line, or the
// line the translator passed after the operands (a number at `line_arg`) when the operation
// spans lines.
void push_where(lua_State* L, bool line_given, int line_arg) {
  lua_Debug ar;
  if (line_given && lua_getstack(L, 1, &ar) && lua_getinfo(L, "S", &ar)) {
    lua_pushfstring(L, "%s:%d: ", ar.short_src, static_cast<int>(lua_tointeger(L, line_arg)));
  } else {
    luaL_where(L, 1);
  }
}

// Raises `message` at the script's position.
int raise(lua_State* L, int line_arg, const char* message, const char* type = "") {
  push_where(L, lua_type(L, line_arg) == LUA_TNUMBER, line_arg);
  lua_pushfstring(L, message, type);
  lua_concat(L, 2);
  return lua_error(L);
}

// Whether the first line of a message holds a position, ":" digits ":", as luaL_where writes.
bool has_position(const char* message, size_t len) {
  for (size_t i = 0; i < len && message[i] != '\n'; ++i) {
    if (message[i] != ':') continue;
    size_t j = i + 1;
    while (j < len && message[j] >= '0' && message[j] <= '9') ++j;
    if (j > i + 1 && j < len && message[j] == ':') return true;
  }
  return false;
}

// Neither operand is a number: the metamethod of the first operand, else of the second, as Lua
// does for arithmetic. A unary operation passes its operand twice, as Lua does for __unm.
int by_metamethod(lua_State* L, const char* event, bool unary) {
  const int line_arg = unary ? 2 : 3;
  const bool line_given = lua_type(L, line_arg) == LUA_TNUMBER;
  if (!luaL_getmetafield(L, 1, event) && !(!unary && luaL_getmetafield(L, 2, event))) {
    int32_t ignored;
    const int bad = unary || !operand(L, 1, ignored) ? 1 : 2;
    return raise(L, line_arg, "attempt to perform bitwise operation on a %s value", luaL_typename(L, bad));
  }
  // The metamethod is on top: call it with the two operands.
  lua_pushvalue(L, 1);
  lua_pushvalue(L, unary ? 1 : 2);
  const int status = lua_pcall(L, 2, 1, 0);
  if (status == 0) return 1;
  // Lua calls an arithmetic metamethod from the script itself, so an error that the
  // metamethod raises about its caller (luaL_error, a bound class's wrong operand,
  // error(text, 2)) names the script's line. Here the caller is this C function, which has
  // no line: the script's position is put in front instead.
  size_t len = 0;
  const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &len) : nullptr;
  if (status == LUA_ERRRUN && message && !has_position(message, len)) {
    push_where(L, line_given, line_arg);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

int32_t shift_left(int32_t a, int32_t n) {
  if (n <= -32 || n >= 32) return 0;
  const uint32_t u = static_cast<uint32_t>(a);
  return static_cast<int32_t>(n >= 0 ? u << n : u >> -n);
}

template <int32_t (*Op)(int32_t, int32_t)>
int binary(lua_State* L, const char* event) {
  int32_t a, b;
  if (operand(L, 1, a) && operand(L, 2, b)) {
    lua_pushnumber(L, Op(a, b));
    return 1;
  }
  return by_metamethod(L, event, false);
}

int32_t do_or(int32_t a, int32_t b) { return a | b; }
int32_t do_and(int32_t a, int32_t b) { return a & b; }
int32_t do_xor(int32_t a, int32_t b) { return a ^ b; }
int32_t do_shr(int32_t a, int32_t b) { return b == INT32_MIN ? 0 : shift_left(a, -b); }

int op_or(lua_State* L) { return binary<do_or>(L, "__or"); }
int op_and(lua_State* L) { return binary<do_and>(L, "__and"); }
int op_xor(lua_State* L) { return binary<do_xor>(L, "__xor"); }
int op_shl(lua_State* L) { return binary<shift_left>(L, "__shl"); }
int op_shr(lua_State* L) { return binary<do_shr>(L, "__shr"); }

int op_not(lua_State* L) {
  int32_t a;
  if (operand(L, 1, a)) {
    lua_pushnumber(L, ~a);
    return 1;
  }
  return by_metamethod(L, "__not", true);
}

int op_intdiv(lua_State* L) {
  int32_t a, b;
  if (operand(L, 1, a) && operand(L, 2, b)) {
    if (b == 0) return raise(L, 3, "attempt to perform integer division by zero");
    // In 64 bits, so that -2^31 \ -1 wraps like every other result instead of trapping.
    lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) / b)));
    return 1;
  }
  return by_metamethod(L, "__intdiv", false);
}

// --- loading ---

constexpr char PRECOMPILED_MARK = '\033';  // first byte of Lua's byte-code signature

// Translates and loads; every C++ object is gone before the caller may raise the message.
int load_translated(lua_State* L, const char* text, size_t len, const char* chunkname) {
  std::string out, error;
  bool ok;
  try {
    ok = translate_dialect(std::string_view(text, len), chunkname, out, error);
  } catch (const std::bad_alloc&) {
    lua_pushliteral(L, "not enough memory");
    return LUA_ERRMEM;
  }
  if (!ok) {
    lua_pushlstring(L, error.data(), error.size());
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbuffer(L, out.data(), out.size(), chunkname);
}

// Reads a script file as luaL_loadfile does: the whole file, its first line blanked when it
// begins with '#' (an interpreter line), its line ends kept (Lua's lexer counts CR LF as one).
// Returns 0, or errno when the file cannot be read.
int read_script_file(const char* filename, std::string& text) {
  FILE* f = filename ? std::fopen(filename, "rb") : stdin;
  if (!f) return errno ? errno : ENOENT;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
  if (filename) std::fclose(f);
  if (err) return err;
  if (!text.empty() && text[0] == '#') {
    size_t eol = text.find_first_of("\n\r");
    text.erase(0, eol == std::string::npos ? text.size() : eol);
  }
  return 0;
}

int load_file(lua_State* L, const char* filename) {
  std::string chunkname = filename ? std::string("@") + filename : std::string("=stdin");
  std::string text;
  const int err = read_script_file(filename, text);
  if (err) {
    const std::string what = chunkname.substr(1);
    lua_pushfstring(L, "cannot open %s: %s", what.c_str(), std::strerror(err));
    return LUA_ERRFILE;
  }
  return script_load_buffer(L, text.data(), text.size(), chunkname.c_str());
}

// Lua's result convention for the load functions: the chunk, or nil and the message.
int load_result(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int lua_loadstring(lua_State* L) {
  size_t len;
  const char* s = luaL_checklstring(L, 1, &len);
  const char* chunkname = luaL_optstring(L, 2, s);
  return load_result(L, script_load_buffer(L, s, len, chunkname));
}

int lua_loadfile(lua_State* L) {
  const char* filename = luaL_optstring(L, 1, nullptr);
  return load_result(L, script_load_file(L, filename));
}

int lua_dofile(lua_State* L) {
  const char* filename = luaL_optstring(L, 1, nullptr);
  const int n = lua_gettop(L);
  if (script_load_file(L, filename) != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - n;
}

// load(reader [, chunkname]): the reader's pieces are joined first, then loaded as one text.
int lua_load_reader(lua_State* L) {
  const char* chunkname = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 2);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (;;) {
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 0, 1, 0) != 0) return load_result(L, LUA_ERRRUN);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (lua_type(L, -1) != LUA_TSTRING) {
      lua_pop(L, 1);
      lua_pushliteral(L, "reader function must return a string");
      return load_result(L, LUA_ERRRUN);
    }
    if (lua_objlen(L, -1) == 0) {
      lua_pop(L, 1);
      break;
    }
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len;
  const char* text = lua_tolstring(L, -1, &len);
  return load_result(L, script_load_buffer(L, text, len, chunkname));
}

// require's searcher of Lua files (the second entry of package.loaders): package.path's
// templates in order, the first readable file loaded through the translator. The package table
// is upvalue 1.
int lua_search_module(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* dotted = luaL_gsub(L, name, ".", "/");
  lua_getfield(L, lua_upvalueindex(1), "path");
  const char* path = lua_tostring(L, -1);
  if (!path) return luaL_error(L, "'package.path' must be a string");
  lua_pushliteral(L, "");  // the list of files tried, for the error message
  for (;;) {
    while (*path == ';') ++path;
    if (*path == '\0') return 1;
    const char* end = std::strchr(path, ';');
    if (!end) end = path + std::strlen(path);
    lua_pushlstring(L, path, static_cast<size_t>(end - path));
    path = end;
    const char* filename = luaL_gsub(L, lua_tostring(L, -1), "?", dotted);
    lua_remove(L, -2);
    if (FILE* f = std::fopen(filename, "r")) {
      std::fclose(f);
      if (script_load_file(L, filename) != 0) {
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), filename,
                          lua_tostring(L, -1));
      }
      return 1;
    }
    lua_pushfstring(L, "\n\tno file '%s'", filename);
    lua_remove(L, -2);
    lua_concat(L, 2);
  }
}

}  // namespace

int script_load_buffer(lua_State* L, const char* text, size_t len, const char* chunkname) {
  if (!chunkname) chunkname = "?";
  if (len > 0 && text[0] == PRECOMPILED_MARK) {
    std::string id;
    try {
      id = lua_chunk_id(chunkname);
    } catch (const std::bad_alloc&) {
    }
    lua_pushfstring(L, "%s: precompiled chunks are not accepted", id.c_str());
    return LUA_ERRSYNTAX;
  }
  return load_translated(L, text, len, chunkname);
}

int script_load_string(lua_State* L, const char* text) {
  return script_load_buffer(L, text, std::strlen(text), text);
}

int script_load_file(lua_State* L, const char* filename) {
  try {
    return load_file(L, filename);
  } catch (const std::bad_alloc&) {
    lua_pushliteral(L, "not enough memory");
    return LUA_ERRMEM;
  }
}

namespace {

// Translated chunks reach the operators as fields of a string constant, so they live in the
// table that strings index (the string library's); a state without one gets one.
void register_operators(lua_State* L) {
  static const lua_CFunction ops[DIALECT_OP_COUNT] = {op_or, op_and, op_xor, op_shl, op_shr, op_not, op_intdiv};
  lua_pushliteral(L, "");
  if (!lua_getmetatable(L, -1)) {
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -3);
  }
  lua_getfield(L, -1, "__index");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__index");
  }
  for (int i = 0; i < DIALECT_OP_COUNT; ++i) {
    lua_pushcfunction(L, ops[i]);
    lua_setfield(L, -2, dialect_function_name(static_cast<DialectOp>(i)));
  }
  lua_pop(L, 3);
}

}  // namespace

void script_open_dialect(lua_State* L) {
  register_operators(L);
  lua_register(L, "loadstring", lua_loadstring);
  lua_register(L, "loadfile", lua_loadfile);
  lua_register(L, "dofile", lua_dofile);
  lua_register(L, "load", lua_load_reader);

  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, -2);
      lua_pushcclosure(L, lua_search_module, 1);
      lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}
