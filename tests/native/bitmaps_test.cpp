// Reading .bmp files into bitmaps and DIB blocks, and the DIB functions.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/dib.h"
#include "native/resources.h"
#include "runtime/functions.h"
#include "tests/native/bmp_samples.h"
#include "tests/native/paint_window.h"

using namespace xb;
using namespace bmptest;
using xbtest::Capture;
using xbtest::PaintWindow;

namespace {

// Wraps a native handle in a runtime value, the form in which call() passes handles to the
// functions under test.
Value hv(const void* h) { return native::handleValue(h); }

// Copies every byte GlobalSize reports, so two blocks compare equal only if both their sizes and
// their contents match.
std::string blockBytes(HGLOBAL block) {
  const void* p = GlobalLock(block);
  std::string s(static_cast<const char*>(p), GlobalSize(block));
  GlobalUnlock(block);
  return s;
}

// The colours of `rows` drawn at (x, y) in the capture, one pixel each.
void expectDrawn(const Capture& cap, int x, int y, const std::vector<std::vector<COLORREF>>& rows) {
  // Row r, column c of the expected colours is checked at (x + c, y + r), so the outer vector runs
  // top to bottom.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      EXPECT_EQ(cap.at(x + static_cast<int>(c), y + static_cast<int>(r)), rows[r][c]) << "pixel " << c << "," << r;
}

TEST(BitmapFiles, ReadBitmapReadsTrueColourAndPaletteFiles) {
  const Value rgb = call("READBITMAP", 0, writeTemp("rgb.bmp", rgbSample()));
  ASSERT_NE(rgb.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(rgb)), kRgbColours);
  const Value pal = call("READBITMAP", 0, writeTemp("pal8.bmp", pal8Sample()));
  ASSERT_NE(pal.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(pal)), pal8Colours());
  // A file that does not start with "BM" is read all the same.
  std::string unsigned_ = rgbSample();
  // Overwriting the two signature bytes shows the reader does not check for "BM".
  unsigned_[0] = 'X';
  unsigned_[1] = 'Y';
  const Value other = call("READBITMAP", 0, writeTemp("xy.bmp", unsigned_));
  ASSERT_NE(other.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(other)), kRgbColours);
  // The same image held in a string.
  const Value mem = call("CREATEMEMBITMAP", 0, rgbSample());
  ASSERT_NE(mem.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(mem)), kRgbColours);
  for (const Value& b : {rgb, pal, other, mem}) DeleteObject(handleOf<HGDIOBJ>(b));
}

TEST(BitmapFiles, ReadBitmapFollowsTheBitsOffset) {
  // Four bytes of padding between the header and the bits.
  std::string padded = rgbSample();
  // Offset 54 is just past the 14-byte file header and the 40-byte info header, so the pad sits
  // between the header and the bits.
  padded.insert(54, 4, '\x7F');
  // The bits offset field starts at byte 10; the old value 54 fits in one byte, so writing only
  // its low byte gives 54 + 4 = 58.
  padded[10] = 58;
  const Value bmp = call("READBITMAP", 0, writeTemp("padded.bmp", padded));
  ASSERT_NE(bmp.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(bmp)), kRgbColours);
  DeleteObject(handleOf<HGDIOBJ>(bmp));
}

// The same image with a 12-byte core header and 3-byte colour entries.
std::string withCoreHeader(const std::string& file, size_t colours) {
  // Splits the file into the 40-byte info header, the colour table of four bytes per entry, and
  // the bits, which are taken to follow the table directly.
  const std::string info = file.substr(14, 40), table = file.substr(54, colours * 4),
                    pixels = file.substr(54 + colours * 4);
  std::string core;
  put(core, 12, 4);
  // The core header holds 16-bit width, height, planes and bit count; these are the low two bytes
  // of the info header fields at offsets 4, 8, 12 and 14.
  core += info.substr(4, 2) + info.substr(8, 2) + info.substr(12, 2) + info.substr(14, 2);
  // Keeps the first three bytes of each four-byte entry and drops the fourth.
  for (size_t i = 0; i < colours; ++i) core += table.substr(i * 4, 3);
  std::string out = "BM";
  put(out, static_cast<uint32_t>(14 + core.size() + pixels.size()), 4);
  put(out, 0, 4);
  // The new bits offset, 14 + 12 + 3 per colour, gives 794 for 256 colours.
  put(out, static_cast<uint32_t>(14 + core.size()), 4);
  return out + core + pixels;
}

TEST(BitmapFiles, CoreHeaderFilesAreRead) {
  // A 24-bit file has no colour table, hence 0 colours.
  const Value rgb = call("READBITMAP", 0, writeTemp("core24.bmp", withCoreHeader(rgbSample(), 0)));
  ASSERT_NE(rgb.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(rgb)), kRgbColours);
  DeleteObject(handleOf<HGDIOBJ>(rgb));
  const std::string pal8 = writeTemp("core8.bmp", withCoreHeader(pal8Sample(), 256));
  const Value pair = call("PALBMPREAD", 0, pal8);
  const auto& items = pair.asArray()->items;
  ASSERT_NE(items[0].asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(items[0])), pal8Colours());
  PALETTEENTRY entry{};
  // Entry 100 exists only if the palette was built from the 3-byte table; a count of 1 shows it
  // was read.
  ASSERT_EQ(GetPaletteEntries(handleOf<HPALETTE>(items[1]), 100, 1, &entry), 1u);
  EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), pal8Colour(100));
  for (const Value& h : items) DeleteObject(handleOf<HGDIOBJ>(h));
  const Value dib = call("DIBREAD", pal8);
  EXPECT_EQ(native::DibWidth(handleOf<HGLOBAL>(dib)), 4u);
  EXPECT_EQ(native::DibHeight(handleOf<HGLOBAL>(dib)), 2u);
  call("GLOBALFREE", dib);
}

// `extra` bytes inserted after the 40-byte header, the header size and the
// offsets moved to match.
std::string withInsert(std::string file, const std::string& extra, uint32_t headerSize, uint32_t compression) {
  // The extra bytes go at 54, right after the 40-byte header, ahead of any colour table and the
  // bits.
  file.insert(54, extra);
  auto set32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
  set32(2, static_cast<uint32_t>(file.size()));
  // Byte 28 is the low byte of the bit count; an 8-bit file is given a full 1024-byte table, so
  // the 108-byte case gets 54 + 68 + 1024 = 1146.
  set32(10, 54 + static_cast<uint32_t>(extra.size()) + (file[28] == 8 ? 1024 : 0));
  set32(14, headerSize);
  // Offset 30 is the compression field of the info header.
  set32(30, compression);
  return file;
}

// The pair loader and the DIB functions find the colour table after a
// larger header, and the bits after the colour masks of a 40-byte header.
TEST(BitmapFiles, LargerHeadersAndColourMasks) {
  std::string masks;
  // Three 32-bit masks, red, green and blue, which follow a 40-byte header when compression is
  // BI_BITFIELDS.
  for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu}) put(masks, m, 4);
  Rows rows;
  for (const auto& r : kRgbColours) rows.emplace_back(r.begin(), r.end());
  const std::string bitfields = withInsert(bmpFile(4, 3, 32, {}, 0, rows), masks, 40, BI_BITFIELDS);
  // 68 zero bytes after the 40-byte header make the declared 108-byte header.
  const std::string v4 = withInsert(pal8Sample(), std::string(68, '\0'), 108, BI_RGB);
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::vector<COLORREF>> colours;
  } cases[] = {{"bit fields", bitfields, kRgbColours}, {"108-byte header", v4, pal8Colours()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = writeTemp("layout.bmp", c.file);
    const Value bmp = call("READBITMAP", 0, file);
    EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(bmp)), c.colours);
    const Value pair = call("PALBMPREAD", 0, file);
    EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(pair.asArray()->items[0])), c.colours);
    const Value dib = call("DIBREAD", file);
    PaintWindow w(20, 20);
    // DIBDRAW takes the top before the left, as the later draws at 10, 20 and 30, 40 show; here
    // both are 2.
    const Capture cap = w.paint([&](HDC dc) { call("DIBDRAW", hv(dc), dib, 0, 2, 2); });
    expectDrawn(cap, 2, 2, c.colours);
    const Value pal = call("DIBPALETTE", dib);
    // The palette check runs only when DIBPALETTE returned a handle, which the bit-fields case is
    // not required to do.
    if (pal.asInt()) {
      PALETTEENTRY entry{};
      GetPaletteEntries(handleOf<HPALETTE>(pal), 100, 1, &entry);
      EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), pal8Colour(100));
    }
    // Only nonzero handles are deleted, since any of the four may be 0.
    for (const Value& h : {bmp, pal, pair.asArray()->items[0], pair.asArray()->items[1]})
      if (h.asInt()) DeleteObject(handleOf<HGDIOBJ>(h));
    call("GLOBALFREE", dib);
  }
}

// Files too short for what their headers say, or whose headers point
// outside them: every reader refuses them.
TEST(BitmapFiles, MalformedFilesAreRefused) {
  const std::string good = rgbSample(), pal = pal8Sample();
  // Returns a copy with one 32-bit field replaced, leaving the sample intact for the other cases.
  auto with32 = [](std::string s, size_t at, uint32_t v) {
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool dibReadable;  // the DIB readers ignore the bits offset
  } cases[] = {
      {"empty", "", false},
      {"file header only", good.substr(0, 14), false},
      {"truncated header", good.substr(0, 30), false},
      {"truncated bits", good.substr(0, good.size() - 1), false},
      {"truncated colour table", pal.substr(0, 14 + 40 + 500), false},
      {"bits offset past the end", with32(good, 10, 1000), true},
      {"bits offset inside the file header", with32(good, 10, 4), true},
      {"header size past the end", with32(good, 14, 5000), false},
      {"header size unknown", with32(good, 14, 20), false},
      {"colour count past the end", with32(pal, 14 + 32, 0x40000000), false},
      {"width zero", with32(good, 18, 0), false},
      {"huge height", with32(good, 22, 0x7FFFFFFF), false},
      {"lowest height", with32(good, 22, 0x80000000), false},
      {"bit count zero", with32(good, 26, 1), false},
      {"compressed without an image size", with32(pal, 14 + 16, BI_RLE8), false},
  };
  // Field offsets used above: 10 bits offset, 14 header size, 18 width, 22 height, 30 compression,
  // 46 colours used; writing 1 at 26 sets planes to 1 and the bit count that follows to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = writeTemp("bad.bmp", c.bytes);
    EXPECT_EQ(call("READBITMAP", 0, file).asInt(), 0);
    EXPECT_EQ(call("CREATEMEMBITMAP", 0, c.bytes).asInt(), 0);
    const Value dib = call("DIBREAD", file);
    // Only the two bits-offset cases are accepted, since the DIB readers work from the header
    // alone.
    EXPECT_EQ(dib.asInt() != 0, c.dibReadable);
    if (dib.asInt()) call("GLOBALFREE", dib);
    const Value pair = call("PALBMPREAD", 0, file);
    // The pair reader behaves like the DIB readers here, accepting just the bits-offset cases.
    EXPECT_EQ(pair.asArray()->items[0].asInt() != 0, c.dibReadable);
    // The accepted files are the 24-bit sample, so only the bitmap is deleted here.
    if (c.dibReadable) DeleteObject(handleOf<HGDIOBJ>(pair.asArray()->items[0]));
  }
  EXPECT_EQ(call("READBITMAP", 0, tempFolder() + "missing.bmp").asInt(), 0);
  EXPECT_EQ(call("DIBREAD", tempFolder() + "missing.bmp").asInt(), 0);
}

TEST(DibBlocks, ReadGivesThePackedDibAndItsPalette) {
  const std::string file = pal8Sample();
  const Value dib = call("DIBREAD", writeTemp("pal8.bmp", file));
  ASSERT_NE(dib.asInt(), 0);
  HGLOBAL block = handleOf<HGLOBAL>(dib);
  // The block is the packed DIB: the file without its 14-byte file header.
  EXPECT_EQ(blockBytes(block), file.substr(14));
  EXPECT_EQ(native::DibWidth(block), 4u);
  EXPECT_EQ(native::DibHeight(block), 2u);
  // Colours used 0 at 8 bits: 256 entries, red, green, blue in order.
  const Value pal = call("DIBPALETTE", dib);
  ASSERT_NE(pal.asInt(), 0);
  PALETTEENTRY entries[257] = {};
  // Asking for 257 entries and getting 256 shows the palette holds exactly 256.
  ASSERT_EQ(GetPaletteEntries(handleOf<HPALETTE>(pal), 0, 257, entries), 256u);
  for (unsigned i : {0u, 1u, 100u, 255u})
    EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), pal8Colour(i)) << i;
  DeleteObject(handleOf<HGDIOBJ>(pal));
  EXPECT_TRUE(call("GLOBALFREE", dib).asLogical());

  // A 24-bit file has no colour table.
  const Value rgb = call("DIBREAD", writeTemp("rgb.bmp", rgbSample()));
  ASSERT_NE(rgb.asInt(), 0);
  // A 0 handle means no palette was made.
  EXPECT_EQ(call("DIBPALETTE", rgb).asInt(), 0);
  call("GLOBALFREE", rgb);
}

TEST(DibBlocks, WriteThenReadGivesTheSameFileAndBlock) {
  for (const std::string& file : {pal8Sample(), rgbSample()}) {
    const Value dib = call("DIBREAD", writeTemp("in.bmp", file));
    ASSERT_NE(dib.asInt(), 0);
    const std::string out = tempFolder() + "out.bmp";
    // An existing file at the target shows that DIBWRITE replaces it rather than failing.
    writeTemp("out.bmp", "an older file that is replaced");
    EXPECT_TRUE(call("DIBWRITE", out, dib).asLogical());
    // The written file matches the original byte for byte, file header included.
    EXPECT_EQ(readFile(out), file);
    const Value again = call("DIBREAD", out);
    ASSERT_NE(again.asInt(), 0);
    EXPECT_EQ(blockBytes(handleOf<HGLOBAL>(again)), blockBytes(handleOf<HGLOBAL>(dib)));
    call("GLOBALFREE", again);
    call("GLOBALFREE", dib);
  }
  // No file where none can be made; nothing for a block that is no DIB.
  const Value dib = call("DIBREAD", writeTemp("in.bmp", rgbSample()));
  // A path through folders that do not exist cannot be created, so the write returns false.
  EXPECT_FALSE(call("DIBWRITE", tempFolder() + "no\\such\\folder\\x.bmp", dib).asLogical());
  // Eight zero bytes hold no valid header, so DIBWRITE refuses the block.
  const Value junk = call("GLOBALALLOC", GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  EXPECT_FALSE(call("DIBWRITE", tempFolder() + "junk.bmp", junk).asLogical());
  // The failed write leaves no file behind.
  EXPECT_EQ(GetFileAttributesA((tempFolder() + "junk.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
  call("GLOBALFREE", junk);
  call("GLOBALFREE", dib);
}

TEST(DibBlocks, DrawAtItsOwnSizeOrStretched) {
  const Value dib = call("DIBREAD", writeTemp("rgb.bmp", rgbSample()));
  ASSERT_NE(dib.asInt(), 0);
  PaintWindow w(120, 80);
  Value drawn;
  Capture cap = w.paint([&](HDC dc) { drawn = call("DIBDRAW", hv(dc), dib, 0, 10, 20); });
  EXPECT_TRUE(drawn.asLogical());
  // Drawn with top 10 and left 20, so the image starts at x 20, y 10.
  expectDrawn(cap, 20, 10, kRgbColours);
  EXPECT_EQ(cap.count(kMagenta), 3);
  // A width of 0 draws at the DIB's own size whatever the height.
  cap = w.paint([&](HDC dc) { call("DIBDRAW", hv(dc), dib, 0, 5, 5, 0, 50); });
  expectDrawn(cap, 5, 5, kRgbColours);
  // One red pixel shows the height of 50 was ignored along with the width of 0.
  EXPECT_EQ(cap.count(kRed), 1);
  // Stretched to 8 x 9: each pixel becomes 2 x 3.
  cap = w.paint([&](HDC dc) { call("DIBDRAW", hv(dc), dib, 0, 30, 40, 8, 9); });
  // One red source pixel stretched 2 x 3 covers 6 pixels; its column 1 starts at 40 + 2 = 42.
  EXPECT_EQ(cap.count(kRed), 6);
  EXPECT_EQ(cap.bounds(kRed).left, 42);
  EXPECT_EQ(cap.bounds(kRed).top, 30);
  // The bottom-right pixel of the 8 x 9 area, still inside the stretched image.
  EXPECT_EQ(cap.at(40 + 7, 30 + 8), kGrey);
  // With a raster operation.
  cap = w.paint([&](HDC dc) { call("DIBDRAW", hv(dc), dib, 0, 0, 0, 4, 3, NOTSRCCOPY); });
  // Column 1 of row 0 is the red pixel; NOTSRCCOPY inverts it to cyan.
  EXPECT_EQ(cap.at(1, 0), kCyan);  // red inverted
  // No DC, or no DIB, gives nil instead of a logical.
  EXPECT_TRUE(call("DIBDRAW", 0, dib).isNil());
  EXPECT_TRUE(call("DIBDRAW", 1, 0).isNil());
  call("GLOBALFREE", dib);
}

TEST(DibBlocks, FromBitmapRoundTrip) {
  const Value bmp = call("READBITMAP", 0, writeTemp("rgb.bmp", rgbSample()));
  ASSERT_NE(bmp.asInt(), 0);
  // The device bitmap is turned back into a DIB block, measured with the same width and height
  // functions as read DIBs.
  const Value dib = call("DIBFROMBITMAP", bmp);
  ASSERT_NE(dib.asInt(), 0);
  HGLOBAL block = handleOf<HGLOBAL>(dib);
  EXPECT_EQ(native::DibWidth(block), 4u);
  EXPECT_EQ(native::DibHeight(block), 3u);
  // Written and read back as a device bitmap, the pixels are the same.
  const std::string out = tempFolder() + "from.bmp";
  // Writing the block to a file and reading it as a device bitmap checks that its header and bits
  // make a valid file.
  ASSERT_TRUE(call("DIBWRITE", out, dib).asLogical());
  const Value back = call("READBITMAP", 0, out);
  ASSERT_NE(back.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(back)), kRgbColours);
  // Handle 0 gives no block.
  EXPECT_EQ(call("DIBFROMBITMAP", 0).asInt(), 0);
  call("GLOBALFREE", dib);
  DeleteObject(handleOf<HGDIOBJ>(back));
  DeleteObject(handleOf<HGDIOBJ>(bmp));
}

// With the GDI-object log on, the readers enter what they create: freeing
// everything logged deletes those objects.
TEST(BitmapFiles, CreatedObjectsAreLogged) {
  // Logging is on only while these objects are created, then off again before the checks.
  call("SETRESDEBUG", true);
  const Value bmp = call("READBITMAP", 0, writeTemp("rgb.bmp", rgbSample()));
  const Value dib = call("DIBREAD", writeTemp("pal8.bmp", pal8Sample()));
  const Value pal = call("DIBPALETTE", dib);
  ASSERT_NE(bmp.asInt(), 0);
  ASSERT_NE(pal.asInt(), 0);
  // Frees everything logged; GetObjectType returns 0 for a handle that no longer names an object.
  native::ResLogFreeAll();
  call("SETRESDEBUG", false);
  EXPECT_EQ(GetObjectType(handleOf<HGDIOBJ>(bmp)), 0u);
  EXPECT_EQ(GetObjectType(handleOf<HGDIOBJ>(pal)), 0u);
  // The DIB is a global memory block and is freed here on its own.
  call("GLOBALFREE", dib);
}

}  // namespace
