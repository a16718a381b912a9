// Colour arithmetic on RGB components, and colour values as source text for
// generated code.
#include "source/function/colorcode.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/numtext.h"
#include "source/function/valtext.h"

namespace xb {
namespace {

int64_t clampByte(int64_t c) { return std::clamp<int64_t>(c, 0, 255); }

int64_t component(int64_t color, int shift) { return (color >> shift) & 0xFF; }

Value rgb(int64_t r, int64_t g, int64_t b) { return Value(clampByte(r) | (clampByte(g) << 8) | (clampByte(b) << 16)); }

struct NamedColor {
  const char* name;
  int64_t value;
};
constexpr NamedColor kNamedColors[] = {
    {"CLR_BLACK", 0},           {"CLR_BLUE", 0x800000},     {"CLR_GREEN", 0x8000},       {"CLR_CYAN", 0x808000},
    {"CLR_RED", 0x80},          {"CLR_MAGENTA", 0x800080},  {"CLR_BROWN", 0x8080},       {"CLR_HGRAY", 0xC0C0C0},
    {"CLR_LIGHTGRAY", 0xC0C0C0}, {"CLR_GRAY", 0x808080},    {"CLR_HBLUE", 0xFF0000},     {"CLR_HGREEN", 0xFF00},
    {"CLR_HCYAN", 0xFFFF00},    {"CLR_HRED", 0xFF},         {"CLR_HMAGENTA", 0xFF00FF},  {"CLR_YELLOW", 0xFFFF},
    {"CLR_WHITE", 0xFFFFFF},
};

std::string padded(const std::string& s, size_t width) { return s.size() < width ? s + std::string(width - s.size(), ' ') : s; }

std::string str4(int64_t n) { return numberText(Value(n), 4, 0); }

// Three blanks before the code and after each of its line ends.
std::string indented(const std::string& code) {
  std::string out = "   ";
  for (size_t i = 0; i < code.size(); ++i) {
    out += code[i];
    if (code[i] == '\n' && i > 0 && code[i - 1] == '\r') out += "   ";
  }
  return out;
}

std::string colorCode(const Value& color);

std::string numberCode(int64_t n) {
  for (const NamedColor& c : kNamedColors)
    if (c.value == n) return c.name;
  return "RGB(" + str4(component(n, 0)) + "," + str4(component(n, 8)) + "," + str4(component(n, 16)) + " )";
}

std::string arrayCode(const std::vector<Value>& items) {
  if (items[0].isArray()) {
    std::string code = "{ ;\r\n";
    for (size_t i = 0; i < items.size(); ++i)
      code += "   " + colorCode(items[i]) + (i + 1 < items.size() ? ", ;\r\n" : "  ;\r\n");
    return code + "}";
  }
  switch (items.size()) {
    case 1: return "{ " + colorCode(items[0]) + " }";
    case 2: return "{ " + padded(colorCode(items[0]) + ",", 23) + padded(colorCode(items[1]), 22) + " }";
    case 3: {
      const std::string fraction = fn::TRIMZERO(fn::STR(items[0], 6, 4)).asString();
      return "{ " + padded(fraction + ",", 8) + padded(colorCode(items[1]) + ",", 23) + padded(colorCode(items[2]), 22) +
             " }";
    }
    default: return "";
  }
}

std::string blockCode(const Value& block) {
  const std::string onTrue = colorCode(eval(block, true)), onFalse = colorCode(eval(block, false));
  if (onTrue == onFalse) {
    if (onTrue.find("\r\n") == std::string::npos) return "{ || " + onTrue + " }";
    return "{ || ;\r\n" + indented(onTrue) + " ;\r\n}";
  }
  return "{ | lInvert | If( ! lInvert, ;\r\n" + indented(onFalse) + ",;\r\n" + indented(onTrue) + " ;\r\n) }";
}

std::string colorCode(const Value& color) {
  if (fn::EMPTY(color).asLogical()) return "";
  if (color.isNumber()) return numberCode(color.asInt());
  if (color.isArray()) return arrayCode(color.asArray()->items);
  if (color.isBlock()) return blockCode(color);
  return "";
}

}  // namespace
}  // namespace xb

using namespace xb;

// NRGBRESET(nColor, nRed, nGreen, nBlue): nColor with the given components
// replaced, each kept to 0 ... 255.
XB_FUNC(NRGBRESET) {
  const int64_t color = args.ni(1);
  auto part = [&](size_t pos, int shift) { return args[pos].isNumber() ? args.ni(pos) : component(color, shift); };
  return rgb(part(2, 0), part(3, 8), part(4, 16));
}

// NRGBADD(nColor, nRed, nGreen, nBlue): the amounts added to nColor's
// components, each kept to 0 ... 255.
XB_FUNC(NRGBADD) {
  const int64_t color = args.ni(1);
  return rgb(component(color, 0) + args.ni(2), component(color, 8) + args.ni(3), component(color, 16) + args.ni(4));
}

// CCLRTOCODE(xColor): the source text of a colour: a named colour, an RGB()
// call, an array of colours or a block that chooses between two.
XB_FUNC(CCLRTOCODE) { return Value(colorCode(args[1])); }
