// The dialect translator. It lexes and parses a chunk with Lua 5.1's own grammar, extended with
// the dialect's operators at their precedence, and rewrites only the dialect operations; every
// other byte (comments, blanks, strings) is copied as it is. A binary operation `a | b` becomes
// `F(a , b)` with `F(` inserted before the first token of `a`, the operator replaced by `,` and
// `)` appended after the last token of `b`; `~a` becomes `F(a)`; `!=` becomes `~=`. No line end is
// added or removed, so every token keeps its line.
//
// F is a field of a string constant, `("").__drel_bor`: strings index the table that the run
// time registers the operators in, so an operation needs neither the chunk's environment (a
// chunk run under setfenv still has its operators) nor a local or upvalue of its own (a chunk
// keeps all of Lua's 200 locals and 60 upvalues for itself).
#include "common/script/dialect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const op_names[DIALECT_OP_COUNT] = {
    "__drel_bor", "__drel_band", "__drel_bxor", "__drel_shl", "__drel_shr", "__drel_bnot", "__drel_idiv",
};
const char* const op_calls[DIALECT_OP_COUNT] = {
    "(\"\").__drel_bor(", "(\"\").__drel_band(", "(\"\").__drel_bxor(", "(\"\").__drel_shl(",
    "(\"\").__drel_shr(", "(\"\").__drel_bnot(", "(\"\").__drel_idiv(",
};

// Token kinds: single characters stand for themselves, the rest follow.
enum : int {
  TK_FIRST = 257,
  TK_AND = TK_FIRST, TK_BREAK, TK_DO, TK_ELSE, TK_ELSEIF, TK_END, TK_FALSE, TK_FOR, TK_FUNCTION,
  TK_IF, TK_IN, TK_LOCAL, TK_NIL, TK_NOT, TK_OR, TK_REPEAT, TK_RETURN, TK_THEN, TK_TRUE,
  TK_UNTIL, TK_WHILE,
  TK_CONCAT, TK_DOTS, TK_EQ, TK_GE, TK_LE, TK_NE, TK_NE2, TK_SHL, TK_SHR, TK_XOR,
  TK_NUMBER, TK_NAME, TK_STRING, TK_EOS
};

const char* const token_names[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
    "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
    "..", "...", "==", ">=", "<=", "~=", "!=", "<<", ">>", "^^",
    "<number>", "<name>", "<string>", "<eof>",
};
constexpr int KEYWORD_COUNT = TK_WHILE - TK_FIRST + 1;

struct Token {
  int type = TK_EOS;
  size_t begin = 0;    // offset of the first byte
  size_t end = 0;      // offset after the last byte
  int line = 1;        // line on which the token ends (Lua's line for messages about it)
  int first_line = 1;  // line on which it begins
};

// Raised inside the translator only; translate_dialect turns it into its error result.
struct SyntaxError {
  std::string message;
};

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }

class Lexer {
 public:
  Lexer(std::string_view src, std::string chunk_id) : src_(src), chunk_id_(std::move(chunk_id)) {}

  int line() const { return line_; }
  std::string_view text(const Token& t) const { return src_.substr(t.begin, t.end - t.begin); }

  [[noreturn]] void error(const std::string& msg, const Token* near, int line) const {
    std::string m = chunk_id_ + ":" + std::to_string(line) + ": " + msg;
    if (near) m += " near '" + token_text(*near) + "'";
    throw SyntaxError{std::move(m)};
  }

  std::string token_text(const Token& t) const {
    if (t.type == TK_NAME || t.type == TK_STRING || t.type == TK_NUMBER) return std::string(text(t));
    return token_string(t.type);
  }

  static std::string token_string(int type) {
    if (type >= TK_FIRST) return token_names[type - TK_FIRST];
    if (type < 32 || type == 127) return "char(" + std::to_string(type) + ")";
    return std::string(1, static_cast<char>(type));
  }

  Token next() {
    for (;;) {
      start_line_ = line_;
      if (pos_ >= src_.size()) return make(TK_EOS, pos_);
      const int c = cur();
      switch (c) {
        case '\n':
        case '\r':
          newline();
          continue;
        case '-':
          if (peek(1) != '-') return single(c);
          pos_ += 2;
          if (pos_ < src_.size() && cur() == '[') {
            const int level = bracket_level();
            if (level >= 0) {
              long_bracket(level, "unfinished long comment");
              continue;
            }
          }
          while (pos_ < src_.size() && cur() != '\n' && cur() != '\r') ++pos_;
          continue;
        case '[': {
          const size_t start = pos_;
          const int level = bracket_level();
          if (level >= 0) {
            long_bracket(level, "unfinished long string");
            return finish(TK_STRING, start);
          }
          if (level == -1) return finish('[', start);
          Token t = finish(TK_STRING, start);
          error("invalid long string delimiter", &t, line_);
        }
        case '=':
          return two('=', TK_EQ, '=');
        case '<':
          if (peek(1) == '<') return take(TK_SHL, 2);
          return two('=', TK_LE, '<');
        case '>':
          if (peek(1) == '>') return take(TK_SHR, 2);
          return two('=', TK_GE, '>');
        case '~':
          return two('=', TK_NE, '~');
        case '!':
          return two('=', TK_NE2, '!');
        case '^':
          return two('^', TK_XOR, '^');
        case '"':
        case '\'':
          return quoted(c);
        case '.':
          if (peek(1) == '.') return take(peek(2) == '.' ? TK_DOTS : TK_CONCAT, peek(2) == '.' ? 3 : 2);
          if (!is_digit(peek(1))) return single('.');
          return number();
        default:
          if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++pos_;
            continue;
          }
          if (is_digit(c)) return number();
          if (is_alpha(c)) return name();
          return single(c);
      }
    }
  }

 private:
  int cur() const { return static_cast<unsigned char>(src_[pos_]); }
  int peek(size_t n) const {
    return pos_ + n < src_.size() ? static_cast<unsigned char>(src_[pos_ + n]) : -1;
  }

  // One line end as Lua counts it: \n, \r, \r\n or \n\r.
  void newline() {
    const int c = cur();
    ++pos_;
    if (pos_ < src_.size() && (cur() == '\n' || cur() == '\r') && cur() != c) ++pos_;
    ++line_;
  }

  Token make(int type, size_t begin) const { return Token{type, begin, pos_, line_, start_line_}; }
  Token finish(int type, size_t begin) const { return make(type, begin); }
  Token single(int c) {
    ++pos_;
    return make(c, pos_ - 1);
  }
  Token take(int type, size_t n) {
    const size_t begin = pos_;
    pos_ += n;
    return make(type, begin);
  }
  Token two(int second, int type, int first) {
    if (peek(1) == second) return take(type, 2);
    return single(first);
  }

  // At '[': the level of a long bracket "[==[" (leaving pos_ after it), -1 for a lone '[' and
  // -2 for "[=" without the second '[' (pos_ is then after the '='s).
  int bracket_level() {
    size_t p = pos_ + 1;
    int level = 0;
    while (p < src_.size() && src_[p] == '=') {
      ++p;
      ++level;
    }
    if (p < src_.size() && src_[p] == '[') {
      pos_ = p + 1;
      return level;
    }
    if (level == 0) {
      ++pos_;
      return -1;
    }
    pos_ = p;
    return -2;
  }

  void long_bracket(int level, const char* unfinished) {
    for (;;) {
      if (pos_ >= src_.size()) {
        Token eos = make(TK_EOS, pos_);
        error(unfinished, &eos, line_);
      }
      const int c = cur();
      if (c == '\n' || c == '\r') {
        newline();
        continue;
      }
      if (c == ']') {
        size_t p = pos_ + 1;
        int n = 0;
        while (p < src_.size() && src_[p] == '=') {
          ++p;
          ++n;
        }
        if (n == level && p < src_.size() && src_[p] == ']') {
          pos_ = p + 1;
          return;
        }
      }
      ++pos_;
    }
  }

  Token quoted(int delim) {
    const size_t begin = pos_;
    ++pos_;
    for (;;) {
      if (pos_ >= src_.size()) {
        Token eos = make(TK_EOS, pos_);
        error("unfinished string", &eos, line_);
      }
      const int c = cur();
      if (c == delim) {
        ++pos_;
        return make(TK_STRING, begin);
      }
      if (c == '\n' || c == '\r') {
        Token partial = make(TK_STRING, begin);
        error("unfinished string", &partial, line_);
      }
      if (c == '\\') {
        ++pos_;
        if (pos_ >= src_.size()) continue;
        if (cur() == '\n' || cur() == '\r') {
          newline();
          continue;
        }
      }
      ++pos_;
    }
  }

  // Lua 5.1's numeral: digits and points, an optional exponent sign after E, then any letters,
  // digits and underscores (so 0xff is one token; Lua itself checks the value when it loads).
  Token number() {
    const size_t begin = pos_;
    while (pos_ < src_.size() && (is_digit(cur()) || cur() == '.')) ++pos_;
    if (pos_ < src_.size() && (cur() == 'e' || cur() == 'E')) {
      ++pos_;
      if (pos_ < src_.size() && (cur() == '+' || cur() == '-')) ++pos_;
    }
    while (pos_ < src_.size() && is_alnum(cur())) ++pos_;
    return make(TK_NUMBER, begin);
  }

  Token name() {
    const size_t begin = pos_;
    while (pos_ < src_.size() && is_alnum(cur())) ++pos_;
    const std::string_view word = src_.substr(begin, pos_ - begin);
    for (int k = 0; k < KEYWORD_COUNT; ++k) {
      if (word == token_names[k]) return make(TK_FIRST + k, begin);
    }
    return make(TK_NAME, begin);
  }

  std::string_view src_;
  std::string chunk_id_;
  size_t pos_ = 0;
  int line_ = 1;
  int start_line_ = 1;
};

// Expression span and what Lua's parser would make of it as a statement; a call and `...` may
// stand for several values.
enum class ExpKind { Other, Call, Var, Dots };
struct Exp {
  size_t begin = 0;
  size_t end = 0;
  ExpKind kind = ExpKind::Other;
  int line = 1;  // where the first token begins
};

// One change to the source. At one offset: closing insertions come first (they end the previous
// token's expression), innermost first; then opening insertions, outermost first; then the
// replacement of a token starting there.
struct Edit {
  size_t pos;
  uint32_t len;    // bytes replaced (0 for an insertion)
  uint32_t order;  // 0 close, 1 open, 2 replace
  uint32_t seq;
  const char* text;
  int line;        // a close: the line its operation's errors name, when it is written out
};

constexpr int MAX_SYNTAX_LEVELS = 200;  // Lua 5.1's LUAI_MAXCCALLS

struct Priority {
  int left;
  int right;
};

class Translator {
 public:
  Translator(std::string_view src, std::string chunk_id) : lex_(src, std::move(chunk_id)), src_(src) {
    edits_.reserve(src.size() / 16);
  }

  std::string run() {
    advance();
    chunk();
    if (tok_.type != TK_EOS) error_expected(TK_EOS);
    return assemble();
  }

 private:
  // --- tokens ---
  void advance() {
    last_line_ = tok_.line;
    prev_end_ = tok_.end;
    if (have_ahead_) {
      tok_ = ahead_;
      have_ahead_ = false;
    } else {
      tok_ = lex_.next();
    }
  }
  const Token& lookahead() {
    if (!have_ahead_) {
      ahead_ = lex_.next();
      have_ahead_ = true;
    }
    return ahead_;
  }
  bool test_next(int type) {
    if (tok_.type != type) return false;
    advance();
    return true;
  }
  [[noreturn]] void syntax_error(const std::string& msg) { lex_.error(msg, &tok_, tok_.line); }
  [[noreturn]] void error_expected(int type) {
    std::string msg = "'";
    msg += Lexer::token_string(type);
    msg += "' expected";
    syntax_error(msg);
  }
  void check(int type) {
    if (tok_.type != type) error_expected(type);
  }
  void check_next(int type) {
    check(type);
    advance();
  }
  void check_name() { check_next(TK_NAME); }
  void check_match(int what, int who, int where) {
    if (test_next(what)) return;
    if (where == tok_.line) error_expected(what);
    std::string msg = "'";
    msg += Lexer::token_string(what);
    msg += "' expected (to close '";
    msg += Lexer::token_string(who);
    msg += "' at line ";
    msg += std::to_string(where);
    msg += ")";
    syntax_error(msg);
  }

  void enter_level() {
    if (++level_ > MAX_SYNTAX_LEVELS) lex_.error("chunk has too many syntax levels", nullptr, tok_.line);
  }
  void leave_level() { --level_; }

  // --- statements ---
  static bool block_follow(int type) {
    return type == TK_ELSE || type == TK_ELSEIF || type == TK_END || type == TK_UNTIL || type == TK_EOS;
  }

  void chunk() {
    enter_level();
    bool last = false;
    while (!last && !block_follow(tok_.type)) {
      last = statement();
      test_next(';');
    }
    leave_level();
  }

  bool statement() {
    const int line = tok_.line;
    switch (tok_.type) {
      case TK_IF:
        test_then_block();
        while (tok_.type == TK_ELSEIF) test_then_block();
        if (test_next(TK_ELSE)) chunk();
        check_match(TK_END, TK_IF, line);
        return false;
      case TK_WHILE:
        advance();
        expr();
        check_next(TK_DO);
        chunk();
        check_match(TK_END, TK_WHILE, line);
        return false;
      case TK_DO:
        advance();
        chunk();
        check_match(TK_END, TK_DO, line);
        return false;
      case TK_FOR:
        for_statement(line);
        return false;
      case TK_REPEAT:
        advance();
        chunk();
        check_match(TK_UNTIL, TK_REPEAT, line);
        expr();
        return false;
      case TK_FUNCTION:
        advance();
        check_name();
        while (tok_.type == '.') {
          advance();
          check_name();
        }
        if (test_next(':')) check_name();
        body(line);
        return false;
      case TK_LOCAL:
        advance();
        if (test_next(TK_FUNCTION)) {
          check_name();
          body(tok_.line);
        } else {
          do check_name();
          while (test_next(','));
          if (test_next('=')) expr_list();
        }
        return false;
      case TK_RETURN:
        advance();
        if (!block_follow(tok_.type) && tok_.type != ';') expr_list();
        return true;
      case TK_BREAK:
        advance();
        return true;
      default:
        expr_statement();
        return false;
    }
  }

  void test_then_block() {
    advance();
    expr();
    check_next(TK_THEN);
    chunk();
  }

  void for_statement(int line) {
    advance();
    check_name();
    switch (tok_.type) {
      case '=':
        advance();
        expr();
        check_next(',');
        expr();
        if (test_next(',')) expr();
        break;
      case ',':
      case TK_IN:
        while (test_next(',')) check_name();
        check_next(TK_IN);
        expr_list();
        break;
      default:
        syntax_error("'=' or 'in' expected");
    }
    check_next(TK_DO);
    chunk();
    check_match(TK_END, TK_FOR, line);
  }

  void expr_statement() {
    Exp e = primary_exp();
    if (e.kind == ExpKind::Call && tok_.type != '=' && tok_.type != ',') return;
    for (;;) {
      if (e.kind != ExpKind::Var) syntax_error("syntax error");
      if (!test_next(',')) break;
      e = primary_exp();
    }
    check_next('=');
    expr_list();
  }

  void body(int line) {
    check_next('(');
    if (tok_.type != ')') {
      bool vararg = false;
      do {
        if (tok_.type == TK_NAME) {
          advance();
        } else if (tok_.type == TK_DOTS) {
          advance();
          vararg = true;
        } else {
          syntax_error("<name> or '...' expected");
        }
      } while (!vararg && test_next(','));
    }
    check_next(')');
    chunk();
    check_match(TK_END, TK_FUNCTION, line);
  }

  // --- expressions ---
  void expr_list() {
    expr();
    while (test_next(',')) expr();
  }

  Exp expr() { return subexpr(0); }

  Exp primary_exp() {
    Exp e;
    e.begin = tok_.begin;
    e.line = tok_.first_line;
    switch (tok_.type) {
      case '(': {
        const int line = tok_.line;
        advance();
        expr();
        check_match(')', '(', line);
        e.kind = ExpKind::Other;
        break;
      }
      case TK_NAME:
        advance();
        e.kind = ExpKind::Var;
        break;
      default:
        syntax_error("unexpected symbol");
    }
    for (;;) {
      switch (tok_.type) {
        case '.':
          advance();
          check_name();
          e.kind = ExpKind::Var;
          break;
        case '[':
          advance();
          expr();
          check_next(']');
          e.kind = ExpKind::Var;
          break;
        case ':':
          advance();
          check_name();
          call_args();
          e.kind = ExpKind::Call;
          break;
        case '(':
        case TK_STRING:
        case '{':
          call_args();
          e.kind = ExpKind::Call;
          break;
        default:
          e.end = prev_end_;
          return e;
      }
    }
  }

  void call_args() {
    const int line = tok_.line;
    switch (tok_.type) {
      case '(':
        if (line != last_line_) syntax_error("ambiguous syntax (function call x new statement)");
        advance();
        if (tok_.type != ')') expr_list();
        check_match(')', '(', line);
        break;
      case '{':
        constructor();
        break;
      case TK_STRING:
        advance();
        break;
      default:
        syntax_error("function arguments expected");
    }
  }

  void constructor() {
    const int line = tok_.line;
    check_next('{');
    do {
      if (tok_.type == '}') break;
      if (tok_.type == TK_NAME && lookahead().type == '=') {
        advance();
        advance();
        expr();
      } else if (tok_.type == '[') {
        advance();
        expr();
        check_next(']');
        check_next('=');
        expr();
      } else {
        expr();
      }
    } while (test_next(',') || test_next(';'));
    check_match('}', '{', line);
  }

  Exp simple_exp() {
    Exp e;
    e.begin = tok_.begin;
    e.line = tok_.first_line;
    switch (tok_.type) {
      case TK_NUMBER:
      case TK_STRING:
      case TK_NIL:
      case TK_TRUE:
      case TK_FALSE:
        advance();
        break;
      case TK_DOTS:
        advance();
        e.kind = ExpKind::Dots;
        break;
      case '{':
        constructor();
        break;
      case TK_FUNCTION: {
        advance();
        body(tok_.line);
        break;
      }
      default:
        return primary_exp();
    }
    e.end = prev_end_;
    return e;
  }

  static bool unary_op(int type) { return type == TK_NOT || type == '-' || type == '#' || type == '~'; }

  // Binary priorities, lowest first: or; and; comparisons; |; ^^; &; << >>; .. (right);
  // + -; * / % \; (unary); ^ (right).
  static constexpr int UNARY_PRIORITY = 12;
  static bool binary_op(int type, Priority& p, int& dialect) {
    dialect = -1;
    switch (type) {
      case TK_OR: p = {1, 1}; return true;
      case TK_AND: p = {2, 2}; return true;
      case '<': case '>': case TK_LE: case TK_GE: case TK_EQ: case TK_NE: case TK_NE2:
        p = {3, 3};
        return true;
      case '|': p = {4, 4}; dialect = static_cast<int>(DialectOp::Or); return true;
      case TK_XOR: p = {5, 5}; dialect = static_cast<int>(DialectOp::Xor); return true;
      case '&': p = {6, 6}; dialect = static_cast<int>(DialectOp::And); return true;
      case TK_SHL: p = {7, 7}; dialect = static_cast<int>(DialectOp::Shl); return true;
      case TK_SHR: p = {7, 7}; dialect = static_cast<int>(DialectOp::Shr); return true;
      case TK_CONCAT: p = {9, 8}; return true;
      case '+': case '-': p = {10, 10}; return true;
      case '*': case '/': case '%': p = {11, 11}; return true;
      case '\\': p = {11, 11}; dialect = static_cast<int>(DialectOp::IntDiv); return true;
      case '^': p = {14, 13}; return true;
      default: return false;
    }
  }

  Exp subexpr(int limit) {
    enter_level();
    Exp e;
    if (unary_op(tok_.type)) {
      const Token op = tok_;
      advance();
      const Exp operand = subexpr(UNARY_PRIORITY);
      if (op.type == '~') {
        replace(op, call_open(DialectOp::Not));
        single_value(operand);
        close_at(operand.end, op.first_line);
      }
      e = {op.begin, operand.end, ExpKind::Other, op.first_line};
    } else {
      e = simple_exp();
    }
    Priority p;
    int dialect;
    while (binary_op(tok_.type, p, dialect) && p.left > limit) {
      const Token op = tok_;
      advance();
      const Exp right = subexpr(p.right);
      if (dialect >= 0) {
        open_at(e.begin, call_open(static_cast<DialectOp>(dialect)));
        replace(op, ",");
        single_value(right);
        close_at(right.end, e.line);
      } else if (op.type == TK_NE2) {
        replace(op, "~=");
      }
      e = {e.begin, right.end, ExpKind::Other, e.line};
    }
    leave_level();
    return e;
  }

  // --- output ---
  // An operator's operand is one value, but as the last argument of the operation's call a
  // function call or `...` would pass all of its values (none becomes no operand at all, more
  // would be read as the line for messages): parentheses keep the first, as Lua's own operators
  // do.
  void single_value(const Exp& operand) {
    if (operand.kind != ExpKind::Call && operand.kind != ExpKind::Dots) return;
    open_at(operand.begin, "(");
    edits_.push_back({operand.end, 0, 0, seq_++, ")", 0});
  }
  static const char* call_open(DialectOp op) { return op_calls[static_cast<int>(op)]; }
  void open_at(size_t pos, const char* text) { edits_.push_back({pos, 0, 1, seq_++, text, 0}); }
  // Ends the call of an operation whose call begins on `call_line`. Lua names the line of a
  // call's "(" in its errors, but the line of an operation's last token; when the two differ,
  // that line is passed as an extra argument for the run time's messages.
  void close_at(size_t pos, int call_line) {
    edits_.push_back({pos, 0, 0, seq_++, ")", last_line_ != call_line ? last_line_ : 0});
  }
  void replace(const Token& t, const char* text) {
    edits_.push_back({t.begin, static_cast<uint32_t>(t.end - t.begin), 2, seq_++, text, 0});
  }

  std::string assemble() {
    std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
      if (a.pos != b.pos) return a.pos < b.pos;
      if (a.order != b.order) return a.order < b.order;
      return a.order == 1 ? a.seq > b.seq : a.seq < b.seq;
    });
    std::string out;
    out.reserve(src_.size() + edits_.size() * 16);
    size_t pos = 0;
    for (const Edit& e : edits_) {
      out.append(src_.substr(pos, e.pos - pos));
      if (e.line > 0) {
        out += ',';
        out += std::to_string(e.line);
      }
      out += e.text;
      pos = e.pos + e.len;
    }
    out.append(src_.substr(pos));
    return out;
  }

  Lexer lex_;
  std::string_view src_;
  Token tok_;
  Token ahead_;
  bool have_ahead_ = false;
  int last_line_ = 1;
  size_t prev_end_ = 0;
  int level_ = 0;
  uint32_t seq_ = 0;
  std::vector<Edit> edits_;
};

}  // namespace

const char* dialect_function_name(DialectOp op) { return op_names[static_cast<int>(op)]; }

std::string lua_chunk_id(std::string_view chunkname) {
  constexpr size_t ID_SIZE = 60;  // Lua 5.1's LUA_IDSIZE
  if (!chunkname.empty() && chunkname[0] == '=') {
    return std::string(chunkname.substr(1, ID_SIZE - 1));
  }
  if (!chunkname.empty() && chunkname[0] == '@') {
    std::string_view file = chunkname.substr(1);
    const size_t room = ID_SIZE - sizeof(" '...' ");
    if (file.size() > room) return "..." + std::string(file.substr(file.size() - room));
    return std::string(file);
  }
  const size_t room = ID_SIZE - sizeof(" [string \"...\"] ");
  size_t len = std::min(chunkname.find_first_of("\n\r"), chunkname.size());
  if (len > room) len = room;
  if (len < chunkname.size()) return "[string \"" + std::string(chunkname.substr(0, len)) + "...\"]";
  return "[string \"" + std::string(chunkname) + "\"]";
}

bool translate_dialect(std::string_view source, std::string_view chunkname, std::string& out,
                       std::string& error) {
  try {
    Translator t(source, lua_chunk_id(chunkname));
    out = t.run();
    return true;
  } catch (const SyntaxError& e) {
    error = e.message;
    return false;
  }
}
