#include "runtime/macro_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/ascii.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/macro_expand.h"
#include "runtime/names.h"
#include "runtime/operators.h"

namespace xb::macro {

namespace {

struct SyntaxError {};

enum class T : uint8_t {
  End, Num, Str, Ident, True, False,
  LParen, RParen, LBracket, RBracket, LBrace, RBrace, Comma, Pipe, Colon, Assign, Arrow, At,
  Plus, Minus, Star, Slash, Percent, Power, Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar, Not, And, Or, Inc, Dec,
  AddAssign, SubAssign, MulAssign, DivAssign, ModAssign, PowAssign,
};

struct Token {
  T t = T::End;
  size_t pos = 0;  // where it starts in the text; Str: where its contents start
  size_t len = 0;  // Num, Ident: the number's or name's length; Str: the contents'
};

constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// What the lexer asks of a character, by table: its kinds, and the token
// it is when it stands alone.
enum : uint8_t { kSpace = 1, kDigit = 2, kNameStart = 4, kNameChar = 8 };
struct CharInfo {
  uint8_t kinds = 0;
  T alone = T::End;  // End: none, or one that depends on what follows
};

constexpr std::array<CharInfo, 256> kChars = [] {
  std::array<CharInfo, 256> a{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') a[i].kinds = kSpace;
    if (isDigit(c)) a[i].kinds = kDigit | kNameChar;
    if (isNameStart(c)) a[i].kinds = kNameStart | kNameChar;
  }
  const std::pair<char, T> alone[] = {{'(', T::LParen}, {')', T::RParen}, {']', T::RBracket}, {'{', T::LBrace},
                                      {'}', T::RBrace}, {',', T::Comma},  {'|', T::Pipe},     {'@', T::At},
                                      {'$', T::Dollar}, {'#', T::Ne}};
  for (auto [c, t] : alone) a[static_cast<unsigned char>(c)].alone = t;
  return a;
}();

bool is(char c, uint8_t kinds) noexcept { return kChars[static_cast<unsigned char>(c)].kinds & kinds; }

// Case-insensitive match of `word` (".AND.") at s[i].
bool matchWord(std::string_view s, size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (upperChar(s[i + k]) != word[k]) return false;
  return true;
}

// A number literal: digits with an optional fraction. An integer that does
// not fit in 64 bits becomes a double, as wide as its digits and a sign: the
// digits that fit are read as an integer, which is then scaled by ten to
// the count of the further digits, and they are added (the double of
// 123456789012345678901234 is one unit in the last place off the nearest,
// and 9000000000000000000000000 is exact, as in the reference). A double
// keeps the count of its decimals and is as wide as its integer digits, at
// least 10.
Value number(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) {
    int64_t i = 0;
    size_t k = 0;
    for (int64_t next; k < s.size(); ++k, i = next)
      if (__builtin_mul_overflow(i, 10, &next) || __builtin_add_overflow(next, s[k] - '0', &next)) break;
    if (k == s.size()) return Value(i);
    double rest = 0;
    std::from_chars(s.data() + k, s.data() + s.size(), rest);
    double big = static_cast<double>(i) * std::pow(10.0, static_cast<double>(s.size() - k)) + rest;
    return Value::number(big, static_cast<int>(s.size()) + 1, 0);
  }
  double d = 0;
  std::from_chars(s.data(), s.data() + s.size(), d);
  int decimals = static_cast<int>(s.size() - dot - 1);
  return Value::number(d, std::max(static_cast<int>(dot), defaultDoubleWidth(0)), decimals);
}

// Nesting deeper than this is refused, so that neither the parser nor the
// evaluation of the tree can run out of stack on a hostile text (index keys
// come from files).
constexpr int kMaxDepth = 256;

// The value of the expression an &(...) holds: its tokens, lexed from
// `text` (defined with the parser).
Value evaluateInner(std::string_view text, size_t from, size_t to, std::vector<Token> toks);

// Cuts the text into tokens. An & outside a string literal is expanded in
// the text itself (a copy of it in `store`, made at the first &), which is
// then read on from where the & stood; what an expansion brings in is not
// expanded again.
class Lexer {
public:
  Lexer(std::string_view text, std::string& store, Expansions& expansions)
      : s_(text), store_(store), exp_(expansions) {}

  // The text as it is read: with its & expanded.
  std::string_view text() const noexcept { return s_; }

  // The tokens, after those `out` holds.
  void all(std::vector<Token>& out) {
    out.reserve(out.size() + s_.size() / 2 + 2);
    do out.push_back(next());
    while (out.back().t != T::End);
  }

private:
  Token next() {
    Token t = scan();
    last_ = t.t;
    return t;
  }

  Token make(T t, size_t pos, size_t len) {
    i_ = pos + len;
    return Token{t, pos, 0};
  }

  // The common tokens here, the others apart.
  Token scan() {
    size_t i = i_;
    while (i < s_.size() && is(s_[i], kSpace)) ++i;
    i_ = i;
    if (i >= s_.size()) return Token{T::End, s_.size(), 0};
    const char c = s_[i];
    if (is(c, kNameStart)) {
      size_t j = i + 1;
      while (j < s_.size() && is(s_[j], kNameChar)) ++j;
      if (j + 1 < s_.size() && s_[j] == '&') return name(i, j);
      i_ = j;
      return Token{T::Ident, i, j - i};
    }
    if (T t = kChars[static_cast<unsigned char>(c)].alone; t != T::End) {
      i_ = i + 1;
      return Token{t, i, 0};
    }
    return other();
  }

  // The token at i_ that scan() leaves: numbers, strings, words between
  // points, operators, and an & to expand first.
  [[gnu::noinline]] Token other() {
    if (s_[i_] == '&') {
      expand();
      return scan();
    }
    const std::string_view s = s_;
    const size_t n = s.size();
    const size_t start = i_;
    const char c = s[i_];
    if (isDigit(c) || (c == '.' && i_ + 1 < n && isDigit(s[i_ + 1]))) return number(start);
    if (c == '.') return dotted(start);
    if (c == '"' || c == '\'') return quoted(start, c);
    char next = i_ + 1 < n ? s[i_ + 1] : '\0';
    switch (c) {
      case '[': {
        bool indexing = last_ == T::Ident || last_ == T::RParen || last_ == T::RBracket || last_ == T::RBrace;
        return indexing ? make(T::LBracket, i_, 1) : quoted(start, ']');
      }
      case '^': return next == '=' ? make(T::PowAssign, i_, 2) : make(T::Power, i_, 1);
      case '%': return next == '=' ? make(T::ModAssign, i_, 2) : make(T::Percent, i_, 1);
      case '/': return next == '=' ? make(T::DivAssign, i_, 2) : make(T::Slash, i_, 1);
      case ':': return next == '=' ? make(T::Assign, i_, 2) : make(T::Colon, i_, 1);
      case '+':
        if (next == '+') return make(T::Inc, i_, 2);
        return next == '=' ? make(T::AddAssign, i_, 2) : make(T::Plus, i_, 1);
      case '-':
        if (next == '-') return make(T::Dec, i_, 2);
        if (next == '>') return make(T::Arrow, i_, 2);
        return next == '=' ? make(T::SubAssign, i_, 2) : make(T::Minus, i_, 1);
      case '*':
        if (next == '*') return i_ + 2 < n && s[i_ + 2] == '=' ? make(T::PowAssign, i_, 3) : make(T::Power, i_, 2);
        return next == '=' ? make(T::MulAssign, i_, 2) : make(T::Star, i_, 1);
      case '=': return next == '=' ? make(T::EqEq, i_, 2) : make(T::Eq, i_, 1);
      case '!': return next == '=' ? make(T::Ne, i_, 2) : make(T::Not, i_, 1);
      case '<':
        if (next == '=') return make(T::Le, i_, 2);
        return next == '>' ? make(T::Ne, i_, 2) : make(T::Lt, i_, 1);
      case '>': return next == '=' ? make(T::Ge, i_, 2) : make(T::Gt, i_, 1);
      default: throw SyntaxError{};
    }
  }

  // Digits with an optional fraction, or a fraction alone (.5).
  Token number(size_t start) {
    const std::string_view s = s_;
    size_t j = start;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (j + 1 < s.size() && s[j] == '.' && isDigit(s[j + 1])) {
      j += 2;
      while (j < s.size() && isDigit(s[j])) ++j;
    }
    i_ = j;
    return Token{T::Num, start, j - start};
  }

  // The name from `start` whose letters up to `j` are read, and an & at
  // `j`. An &name inside a name (gen&var.e) is part of it: the name goes on
  // through the memvar's text. A memvar that cannot be expanded there
  // leaves no name.
  [[gnu::noinline]] Token name(size_t start, size_t j) {
    for (;;) {
      if (j + 1 >= s_.size() || s_[j] != '&' || !isNameStart(s_[j + 1])) break;
      i_ = j;
      try {
        expand();
      } catch (ExpansionError&) {
        throw SyntaxError{};
      }
      while (j < s_.size() && is(s_[j], kNameChar)) ++j;
    }
    i_ = j;
    return Token{T::Ident, start, j - start};
  }

  // A string literal from the quote at `start` to the next `close`.
  Token quoted(size_t start, char close) {
    size_t end = s_.find(close, start + 1);
    if (end == std::string_view::npos) throw SyntaxError{};
    i_ = end + 1;
    return Token{T::Str, start + 1, end - start - 1};
  }

  // .T. .F. .AND. .OR. .NOT.
  Token dotted(size_t start) {
    static constexpr struct {
      std::string_view word;
      T t;
    } words[] = {{".T.", T::True}, {".F.", T::False}, {".AND.", T::And}, {".OR.", T::Or}, {".NOT.", T::Not}};
    for (const auto& d : words)
      if (matchWord(s_, start, d.word)) return make(d.t, start, d.word.size());
    throw SyntaxError{};
  }

  // The & at s_[i_]: &name, &name. or &(expr), replaced in the text by what
  // it stands for.
  void expand() {
    const size_t at = i_;
    const T before = last_;
    if (at < frozen_) throw SyntaxError{};  // an & that an expansion brought in
    std::string with;
    size_t end;
    if (at + 1 < s_.size() && s_[at + 1] == '(') {
      if (++depth_ > kMaxDepth) throw SyntaxError{};
      i_ = at + 2;
      last_ = T::LParen;
      std::vector<Token> inner;
      for (int open = 0;;) {
        Token t = next();
        if (t.t == T::End) throw SyntaxError{};
        if (t.t == T::LParen) ++open;
        if (t.t == T::RParen && open-- == 0) {
          inner.push_back(Token{T::End, t.pos, 0});
          end = t.pos + 1;
          break;
        }
        inner.push_back(std::move(t));
      }
      --depth_;
      with = expressionText(evaluateInner(s_, at + 2, end - 1, std::move(inner)), exp_);
    } else {
      size_t from = at + 1;
      if (from >= s_.size() || !isNameStart(s_[from])) throw SyntaxError{};
      end = from;
      while (end < s_.size() && is(s_[end], kNameChar)) ++end;
      with = memvarText(std::string_view(s_).substr(from, end - from), exp_);
      if (end < s_.size() && s_[end] == '.') ++end;
    }
    if (s_.size() - (end - at) + with.size() > kMaxStringSize) throw SyntaxError{};
    if (s_.data() != store_.data()) store_.assign(s_);
    store_.replace(at, end - at, with);
    s_ = store_;
    frozen_ = at + with.size();
    i_ = at;
    last_ = before;  // what the replacement follows
  }

  std::string_view s_;
  std::string& store_;
  Expansions& exp_;
  size_t i_ = 0;
  size_t frozen_ = 0;  // the text before this came in through an expansion
  int depth_ = 0;      // &( inside &(
  T last_ = T::End;
};

class Parser {
public:
  Parser(std::string_view text, const std::vector<Token>& toks) : text_(text), tok_(toks.data()) {}

  NodePtr top() {
    NodePtr e = expr();
    expect(T::End);
    return e;
  }

private:
  struct Deeper {
    explicit Deeper(int& d) : d_(d) {
      if (++d_ > kMaxDepth) throw SyntaxError{};
    }
    ~Deeper() { --d_; }
    int& d_;
  };

  const Token& cur() const { return *tok_; }
  bool at(T t) const { return cur().t == t; }
  bool accept(T t) {
    if (!at(t)) return false;
    ++tok_;
    return true;
  }
  void expect(T t) {
    if (!accept(t)) throw SyntaxError{};
  }
  std::string_view textOf(const Token& t) const { return {text_.data() + t.pos, t.len}; }
  std::string ident() {
    if (!at(T::Ident)) throw SyntaxError{};
    return upper(textOf(*tok_++));
  }

  // := and the compound assignments, right-associative: a := b += c.
  NodePtr expr() {
    Deeper d(depth_);
    NodePtr lhs = operators(1);
    if (accept(T::Assign)) {
      if (!lhs->assignable()) throw SyntaxError{};
      return assign(std::move(lhs), expr());
    }
    if (BinaryFn op = compoundOperator(cur().t)) {
      ++tok_;
      if (!lhs->assignable()) throw SyntaxError{};
      return compoundAssign(std::move(lhs), op, expr());
    }
    return lhs;
  }

  static BinaryFn compoundOperator(T t) {
    switch (t) {
      case T::AddAssign: return &opPlus;
      case T::SubAssign: return &opMinus;
      case T::MulAssign: return &opMult;
      case T::DivAssign: return &opDivide;
      case T::ModAssign: return &opModulus;
      case T::PowAssign: return &opPower;
      default: return nullptr;
    }
  }

  // The levels of the binary operators, loosest first: .OR., .AND., the
  // comparisons, + and -, * / %, ** and ^; 0 for a token that is none.
  static int levelOf(T t) noexcept {
    switch (t) {
      case T::Or: return 1;
      case T::And: return 2;
      case T::Eq: case T::EqEq: case T::Ne: case T::Lt: case T::Le: case T::Gt: case T::Ge: case T::Dollar: return 3;
      case T::Plus: case T::Minus: return 4;
      case T::Star: case T::Slash: case T::Percent: return 5;
      case T::Power: return 6;
      default: return 0;
    }
  }
  static constexpr int kAdditive = 4, kPower = 6;

  // The operators of level `from` and above, each level left-associative,
  // climbing the levels: an operator's right operand takes the operators of
  // the levels above its own. A run of + becomes one node (see plusChain);
  // - nests as usual. Each operator but + adds to the depth of the parse,
  // which it keeps until no operator of its level or above follows.
  NodePtr operators(int from) {
    NodePtr lhs = unaryExpr();
    const int level = levelOf(cur().t);
    if (level == 0 || level < from) return lhs;  // an operand alone
    return climb(from, std::move(lhs));
  }

  // operators() after its first operand `lhs`, an operator of its levels
  // next.
  NodePtr climb(int from, NodePtr lhs) {
    int held[kPower + 1];
    unsigned holding = 0;  // the levels of held[] that count
    NodeList run;
    const auto release = [&](int above) {
      for (unsigned rest = holding >> (above + 1); rest; rest &= rest - 1) {
        const int l = above + 1 + std::countr_zero(rest);
        depth_ -= held[l];
      }
      holding &= (1u << (above + 1)) - 1;
    };
    const auto close = [&] {
      if (run.size() == 2)
        lhs = binary(&opPlus, std::move(run[0]), std::move(run[1]));
      else if (!run.empty())
        lhs = plusChain(std::move(run));
      run.clear();
    };
    for (;;) {
      const T t = cur().t;
      const int level = levelOf(t);
      if (level == 0 || level < from) break;
      release(level);
      if (level < kAdditive) close();
      ++tok_;
      NodePtr rhs = level == kPower ? unaryExpr() : operators(level + 1);
      if (t == T::Plus) {
        if (run.empty()) {
          run.reserve(4);
          run.push_back(std::move(lhs));
        }
        run.push_back(std::move(rhs));
        continue;
      }
      if (level == kAdditive) close();
      lhs = combine(t, std::move(lhs), std::move(rhs));
      if (!(holding & (1u << level))) held[level] = 0;
      holding |= 1u << level;
      ++held[level];
      if (++depth_ > kMaxDepth) throw SyntaxError{};  // the parse is abandoned
    }
    close();
    release(0);
    return lhs;
  }

  // lhs op rhs, worked out by the compiler where it can.
  static NodePtr combine(T t, NodePtr lhs, NodePtr rhs) {
    switch (t) {
      case T::Or: return logical(false, std::move(lhs), std::move(rhs));
      case T::And: return logical(true, std::move(lhs), std::move(rhs));
      case T::Minus: return binary(&opMinus, std::move(lhs), std::move(rhs));
      case T::Star: return binary(&opMult, std::move(lhs), std::move(rhs));
      case T::Slash:
      case T::Percent:
        if (NodePtr folded = foldIntegerDivision(t == T::Slash, *lhs, *rhs)) return folded;
        return binary(t == T::Slash ? &opDivide : &opModulus, std::move(lhs), std::move(rhs));
      case T::Power: return binary(&opPower, std::move(lhs), std::move(rhs));
      default: break;
    }
    BinaryFn op = nullptr;
    switch (t) {
      case T::Eq: op = &opEqual; break;
      case T::EqEq: op = &opExactEqual; break;
      case T::Ne: op = &opNotEqual; break;
      case T::Lt: op = &opLess; break;
      case T::Le: op = &opLessEqual; break;
      case T::Gt: op = &opGreater; break;
      case T::Ge: op = &opGreaterEqual; break;
      default: op = &opContains; break;
    }
    // A comparison of two number constants is worked out by the compiler.
    const Value* a = lhs->constant();
    const Value* b = rhs->constant();
    if (a && b && a->isNumber() && b->isNumber() && op != &opContains) return literal(op(*a, *b));
    return binary(op, std::move(lhs), std::move(rhs));
  }

  // The compiler works out .AND. and .OR. with a logical constant on the
  // right: x .AND. .T. and x .OR. .F. are x, whatever its type; x .AND. .F.
  // and x .OR. .T. are that constant, x never evaluated.
  static NodePtr logical(bool isAnd, NodePtr lhs, NodePtr rhs) {
    if (const Value* c = rhs->constant(); c && c->isLogical()) {
      if (c->asLogical() == isAnd) return lhs;
      return literal(Value(!isAnd));
    }
    return isAnd ? macro::logicalAnd(std::move(lhs), std::move(rhs)) : macro::logicalOr(std::move(lhs), std::move(rhs));
  }

  // The compiler works out an integer division of two integer constants
  // (10/5 is the integer 2) and the modulus of two of them; any other
  // division is left to run time, which gives a double.
  static NodePtr foldIntegerDivision(bool divide, const Node& lhs, const Node& rhs) {
    const Value* a = lhs.constant();
    const Value* b = rhs.constant();
    if (!a || !b || !a->isIntegral() || !b->isIntegral()) return nullptr;
    int64_t x = a->asInt(), y = b->asInt();
    if (y == 0) return nullptr;
    if (y == -1) return divide ? nullptr : literal(Value(int64_t(0)));
    if (!divide) return literal(Value(x % y));
    if (x % y != 0) return nullptr;
    return literal(Value(x / y));
  }

  NodePtr unaryExpr() {
    Deeper d(depth_);
    switch (cur().t) {
      case T::Minus: {
        ++tok_;
        NodePtr a = unaryExpr();
        if (const Value* c = a->constant(); c && c->isNumber()) return literal(opNegate(*c));
        return unary(&opNegate, std::move(a));
      }
      case T::Plus: ++tok_; return unaryExpr();
      case T::Not: {
        // .NOT. takes a whole comparison: !a = b is !(a = b).
        ++tok_;
        NodePtr a = operators(3);
        if (const Value* c = a->constant(); c && c->isLogical()) return literal(Value(!c->asLogical()));
        return unary(&opNot, std::move(a));
      }
      case T::Inc:
      case T::Dec: {
        bool inc = (tok_++)->t == T::Inc;
        NodePtr target = postfix();
        if (!target->assignable()) throw SyntaxError{};
        return incDec(std::move(target), inc, false);
      }
      default: return postfix();
    }
  }

  // An operand and what follows it: a[i, j], o:msg(...), x++. Most
  // operands are one primary() and nothing else, made here in one step.
  [[gnu::always_inline]] NodePtr postfix() {
    NodePtr p = primary();
    const T t = cur().t;
    if (t != T::LBracket && t != T::Colon && t != T::Inc && t != T::Dec) return p;
    return postfixes(std::move(p));
  }

  // Each index and send adds a level to the tree.
  [[gnu::noinline]] NodePtr postfixes(NodePtr p) {
    int levels = 0;
    auto deeper = [&] {
      ++levels;
      if (++depth_ > kMaxDepth) throw SyntaxError{};  // the parse is abandoned
    };
    for (;;) {
      if (accept(T::LBracket)) {
        do {
          deeper();
          p = index(std::move(p), expr());
        } while (accept(T::Comma));
        expect(T::RBracket);
      } else if (accept(T::Colon)) {
        deeper();
        std::string msg = ident();
        NodeList args;
        std::vector<bool> refs;
        bool isCall = at(T::LParen);
        if (isCall) arguments(args, refs);
        p = macro::send(std::move(p), std::move(msg), std::move(args), std::move(refs), isCall);
      } else if (at(T::Inc) || at(T::Dec)) {
        if (!p->assignable()) throw SyntaxError{};
        bool inc = (tok_++)->t == T::Inc;
        depth_ -= levels;
        return incDec(std::move(p), inc, true);
      } else {
        depth_ -= levels;
        return p;
      }
    }
  }

  [[gnu::always_inline]] NodePtr primary() {
    const Token& t = cur();
    switch (t.t) {
      case T::Num: {
        Value v = number(textOf(t));
        ++tok_;
        if (accept(T::Arrow)) {
          if (!v.isIntegral()) throw SyntaxError{};
          return aliased(std::move(v), nullptr);
        }
        return literal(std::move(v));
      }
      case T::Str: {
        std::string_view str = textOf(*tok_++);
        return holdsTextMacro(str) ? textWithMacros(std::string(str)) : literal(Value(str));
      }
      case T::True: ++tok_; return literal(Value(true));
      case T::False: ++tok_; return literal(Value(false));
      case T::LParen: {
        ++tok_;
        NodePtr inner = exprList();
        expect(T::RParen);
        if (accept(T::Arrow)) return aliased(Value(), std::move(inner));
        return inner;
      }
      case T::LBrace: return braces();
      case T::Ident: return name();
      default: throw SyntaxError{};
    }
  }

  // One expression, or a parenthesised list of them (the last one's value).
  NodePtr exprList() {
    NodeList items;
    items.push_back(expr());
    while (accept(T::Comma)) items.push_back(expr());
    if (items.size() == 1) return std::move(items.front());
    return list(std::move(items));
  }

  // After "area->": a field of the area, or an expression run in it.
  NodePtr aliased(Value area, NodePtr areaExpr) {
    if (accept(T::LParen)) {
      NodePtr body = exprList();
      expect(T::RParen);
      return areaExpr ? inAreaOf(std::move(areaExpr), std::move(body)) : inArea(std::move(area), std::move(body));
    }
    std::string f = ident();
    return areaExpr ? fieldOf(std::move(areaExpr), std::move(f)) : field(std::move(area), std::move(f));
  }

  NodePtr name() {
    std::string n = upper(textOf(*tok_++));
    if (accept(T::Arrow)) {
      if (const std::string_view a = n; a == "M" || a == "MEMVAR") return memvar(ident());
      if (std::string_view(n) == "FIELD") return field(Value(), ident());
      return aliased(Value(n), nullptr);
    }
    if (at(T::LParen)) return functionCall(std::move(n));
    if (std::string_view(n) == "NIL") return literal(Value());
    return nameRef(std::move(n));
  }

  // A parameter of the block being compiled, else a field or memvar.
  NodePtr nameRef(std::string&& n) {
    if (params_) {
      auto it = std::find(params_->begin(), params_->end(), n);
      if (it != params_->end()) return param(static_cast<size_t>(it - params_->begin()));
    }
    return variable(std::move(n));
  }

  // (a, , @b): empty arguments are nil; `refs` stays empty unless one is
  // passed by reference.
  void arguments(NodeList& args, std::vector<bool>& refs) {
    expect(T::LParen);
    if (accept(T::RParen)) return;
    args.reserve(4);
    for (;;) {
      if (at(T::Comma) || at(T::RParen)) {
        args.push_back(literal(Value()));
      } else if (accept(T::At)) {
        NodePtr target = nameRef(ident());
        if (!target->referable()) throw SyntaxError{};
        refs.resize(args.size() + 1);
        refs.back() = true;
        args.push_back(std::move(target));
      } else {
        args.push_back(expr());
      }
      if (accept(T::Comma)) continue;
      expect(T::RParen);
      if (!refs.empty()) refs.resize(args.size());
      return;
    }
  }

  NodePtr functionCall(std::string&& n) {
    NodeList args;
    std::vector<bool> refs;
    arguments(args, refs);
    const std::string_view fn = n;  // compared by length first
    if (fn == "IIF" || fn == "IF") {
      // Compile-time checks: three arguments, and a condition that is not
      // a constant of another kind than logical.
      if (args.size() != 3 || !refs.empty()) throw SyntaxError{};
      const Value* c = args[0]->constant();
      if ((c && !c->isLogical()) || args[0]->isBlock()) throw SyntaxError{};
      return iif(std::move(args[0]), std::move(args[1]), std::move(args[2]));
    }
    if (fn == "PCOUNT" && params_ && args.empty()) return pcount();
    // INT() of an integer constant is that constant, worked out by the
    // compiler as the reference's does (so INT(8400000000) / 7 is the
    // integer division of two constants).
    if (fn == "INT" && args.size() == 1 && refs.empty())
      if (const Value* c = args[0]->constant(); c && c->isIntegral()) return std::move(args[0]);
    return call(std::move(n), std::move(args), std::move(refs));
  }

  // {a, b} or {|params| body}.
  NodePtr braces() {
    size_t start = cur().pos;
    ++tok_;
    if (!accept(T::Pipe)) {
      NodeList items;
      if (accept(T::RBrace)) return arrayLiteral(std::move(items));
      for (;;) {
        items.push_back(at(T::Comma) || at(T::RBrace) ? literal(Value()) : expr());
        if (accept(T::Comma)) continue;
        expect(T::RBrace);
        return arrayLiteral(std::move(items));
      }
    }
    std::vector<std::string> params;
    if (!at(T::Pipe)) {
      for (;;) {
        std::string p = ident();
        if (std::find(params.begin(), params.end(), p) != params.end()) throw SyntaxError{};
        params.push_back(std::move(p));
        if (!accept(T::Comma)) break;
      }
    }
    expect(T::Pipe);
    // Only the block's own parameters are visible in its body.
    const std::vector<std::string>* outer = params_;
    params_ = &params;
    NodeList body;
    if (!at(T::RBrace)) {
      body.push_back(expr());
      while (accept(T::Comma)) body.push_back(expr());
    }
    params_ = outer;
    size_t end = cur().pos;
    expect(T::RBrace);
    return block(params.size(), std::move(body), std::string(text_.substr(start, end + 1 - start)));
  }

  std::string_view text_;
  const Token* tok_;  // the next token; the End token stops the parse
  int depth_ = 0;
  const std::vector<std::string>* params_ = nullptr;
};

Value evaluateInner(std::string_view text, size_t from, size_t to, std::vector<Token> toks) {
  NodeArena arena;
  NodePtr root;
  {
    NodeArena::Filling filling(arena);
    root = Parser(text, toks).top();
  }
  return make<Macro>(text.substr(from, to - from), std::move(arena), std::move(root))->eval();
}

}  // namespace

Compiled parse(std::string_view text) {
  // The token buffer of the last compile, reused by the next unless that
  // one runs inside it (an &(expr) whose evaluation compiles).
  static std::vector<Token> spare;
  constexpr size_t kSpareTokens = 1024;
  Compiled c;
  try {
    std::string expanded;
    Lexer lexer(text, expanded, c.expansions);
    std::vector<Token> toks = std::move(spare);
    toks.clear();
    lexer.all(toks);
    NodeArena::Filling filling(c.arena);
    c.root = Parser(lexer.text(), toks).top();
    if (toks.capacity() <= kSpareTokens) spare = std::move(toks);
  } catch (SyntaxError&) {
    c.root = nullptr;
  } catch (ExpansionError& e) {
    c.root = nullptr;
    c.error = std::move(e.error);
  }
  return c;
}

}  // namespace xb::macro
