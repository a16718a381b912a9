// Files read and patched directly through the runtime's file functions:
// text lines, the key expression and FOR condition of an NTX index, the
// production-index flag of a DBF table.
#include "source/function/rawfiles.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/fn_file.h"
#include "runtime/functions.h"

namespace xb {
namespace {

constexpr int64_t kReadWrite = 2;
constexpr int kFromStart = 0, kFromHere = 1;

// Up to n bytes read at the handle's position (fewer at the end of the file,
// none for a handle that is not open).
std::string readBytes(const Value& file, size_t n) {
  Value buffer(std::string(n, '\0'));
  const int64_t got = fn::FREAD(file, byRef(buffer), static_cast<int64_t>(n)).asInt();
  std::string bytes = buffer.asString();
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

int64_t position(const Value& file) { return fn::FSEEK(file, 0, kFromHere).asInt(); }
void seekTo(const Value& file, int64_t offset) { fn::FSEEK(file, offset, kFromStart); }

// Reads a line as CFREADLINE does: the bytes up to a CR or the end of the
// file, then one byte more (the LF). Answers the number of bytes consumed,
// 0 at the end of the file.
int64_t readLine(const Value& file, std::string& line) {
  line.clear();
  const int64_t start = position(file);
  for (;;) {
    const std::string chunk = readBytes(file, 512);
    if (chunk.empty()) return static_cast<int64_t>(line.size());
    const size_t cr = chunk.find('\r');
    if (cr == std::string::npos) {
      line += chunk;
      continue;
    }
    line.append(chunk, 0, cr);
    seekTo(file, start + static_cast<int64_t>(line.size()) + 1);
    return static_cast<int64_t>(line.size()) + 1 + static_cast<int64_t>(readBytes(file, 1).size());
  }
}

// The file opened in `mode`, closed when the scope ends; invalid (-1) when
// it could not be opened.
class OpenFile {
public:
  OpenFile(const Value& name, int64_t mode) : handle_(fn::FOPEN(name, mode)) {}
  ~OpenFile() {
    if (valid()) fn::FCLOSE(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool valid() const { return handle_.asInt() != -1; }
  const Value& handle() const { return handle_; }

private:
  Value handle_;
};

}  // namespace

// LFREADLINE(nHandle, @cLine, nMax): cLine receives up to nMax bytes (1024
// when not above 0), cut after the first CR LF; the file position ends just
// after what cLine received.
XB_FUNC(LFREADLINE) {
  const Value file = args[1];
  const int64_t max = args.ni(3) > 0 ? args.ni(3) : 1024;
  const int64_t start = position(file);
  std::string line = readBytes(file, static_cast<size_t>(max));
  if (line.empty()) {
    args.out(2, Value(""));
    return Value(false);
  }
  const size_t end = line.find("\r\n");
  if (end != std::string::npos) line.resize(end + 2);
  seekTo(file, start + static_cast<int64_t>(line.size()));
  args.out(2, Value(std::move(line)));
  return Value(true);
}

XB_FUNC(CFREADLINE) {
  std::string line;
  readLine(args[1], line);
  return Value(std::move(line));
}

XB_FUNC(NFLINECOUNT) {
  OpenFile file(args[1], 0);
  if (!file.valid()) return Value(0);
  int64_t lines = 0;
  std::string line;
  while (readLine(file.handle(), line) > 0) ++lines;
  return Value(lines);
}

namespace {

// The text of the 256 bytes at `offset` of an open file, up to the first
// NUL.
std::string textAt(const Value& file, int64_t offset) {
  seekTo(file, offset);
  std::string text = readBytes(file, 256);
  text.resize(std::min(text.size(), text.find('\0')));
  return text;
}

}  // namespace

std::string ntxCondition(const std::string& name) {
  OpenFile file(Value(name), 0);
  if (!file.valid()) return "";
  const std::string signature = readBytes(file.handle(), 1);
  if (signature.empty() || !(static_cast<unsigned char>(signature[0]) & 1)) return "";
  return textAt(file.handle(), 282);
}

// The key expression of an NTX index header: 256 bytes at offset 22, up to
// the first NUL.
XB_FUNC(CNTXKEY) {
  OpenFile file(args[1], 0);
  return Value(file.valid() ? textAt(file.handle(), 22) : std::string());
}

// Clears byte 28 of a DBF header, the flag that marks a production index.
XB_FUNC(DBFCLEARFLAG) {
  OpenFile file(args[1], kReadWrite);
  if (!file.valid()) return Value(false);
  seekTo(file.handle(), 28);
  fn::FWRITE(file.handle(), std::string(1, '\0'), 1);
  return Value(true);
}

}  // namespace xb
