#include "native/metafile.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// The system's error code in a message of the form "... (%d) ...".
std::string withError(const char* format) {
  char text[160];
  std::snprintf(text, sizeof text, format, static_cast<int>(GetLastError()));
  return text;
}

void errorBox(const std::string& text, const char* title, UINT icon) {
  MessageBoxA(nullptr, text.c_str(), title, MB_OK | icon);
}

// The 22-byte header of a placeable Windows metafile, then the standard
// metafile header of 18 bytes whose size field (in 16-bit words) sits at
// its offset 6.
constexpr size_t kPlaceableHeader = 22;
constexpr size_t kStandardHeader = 18;

int16_t word16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint32_t word32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads exactly n bytes from the file's current position.
bool readExactly(HANDLE file, void* into, DWORD n) {
  DWORD got = 0;
  return ReadFile(file, into, n, &got, nullptr) && got == n;
}

// The bits of a Windows metafile (empty for none or an empty one).
std::vector<BYTE> metafileBits(HMETAFILE mf) {
  const UINT size = mf ? GetMetaFileBitsEx(mf, 0, nullptr) : 0;
  std::vector<BYTE> bits(size);
  if (size) GetMetaFileBitsEx(mf, size, bits.data());
  return bits;
}

}  // namespace

std::vector<BYTE> ReadPlaceableMetafile(const std::string& path, PlaceableBox* box) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  unsigned char head[kPlaceableHeader + kStandardHeader];
  std::vector<BYTE> bits;
  bool read = readExactly(file, head, sizeof head);
  if (read) {
    const uint64_t bytes = uint64_t(word32(head + kPlaceableHeader + 6)) * 2;
    LARGE_INTEGER fileSize{};
    read = bytes >= kStandardHeader && GetFileSizeEx(file, &fileSize) &&
           bytes <= uint64_t(fileSize.QuadPart) - kPlaceableHeader;
    if (read) {
      bits.resize(bytes);
      SetFilePointer(file, kPlaceableHeader, nullptr, FILE_BEGIN);
      read = readExactly(file, bits.data(), static_cast<DWORD>(bytes));
    }
  }
  CloseHandle(file);
  if (!read) return {};
  if (box) *box = {word16(head + 8), word16(head + 6), word16(head + 12), word16(head + 10),
                   static_cast<uint16_t>(word16(head + 14))};
  return bits;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// CREATEENHMETAFILE(hDCRef, cFile, cDescription) -> the recording DC; a
// failure shows the system's error with the file as title and answers nil.
XB_FUNC(CREATEENHMETAFILE) {
  HDC ref = handleArg<HDC>(args, 1);
  const RECT frame{0, 0, GetDeviceCaps(ref, HORZSIZE) * 100, GetDeviceCaps(ref, VERTSIZE) * 100};
  std::string description = args.cs(3);
  description.append(2, '\0');
  HDC dc = CreateEnhMetaFileA(ref, textArg(args, 2), &frame, description.c_str());
  if (!dc) {
    errorBox(withError("Error (%d) creating enhanced metafile"), args.cs(2).c_str(), 0);
    return {};
  }
  return handleValue(dc);
}

XB_FUNC(CLOSEENHMETAFILE) { return handleValue(CloseEnhMetaFile(handleArg<HDC>(args, 1))); }

// DELETEENHMETAFILE(hEMF, cTitle) -> whether the handle was freed; the
// file stays.
XB_FUNC(DELETEENHMETAFILE) {
  if (DeleteEnhMetaFile(handleArg<HENHMETAFILE>(args, 1))) return true;
  errorBox(withError("Error (%d) deleting enhanced metafile") + "\r\n\r\nError description", args.cs(2).c_str(),
           MB_ICONEXCLAMATION);
  return false;
}

XB_FUNC(GETENHMETAFILE) { return handleValue(GetEnhMetaFileA(args.cs(1).c_str())); }

// PLAYENHMETAFILE(hDC, hEMF, hWnd, lFullPage, nExtraX, nExtraY): over the
// DC's printable page (widened by the extras) or the window's client area.
XB_FUNC(PLAYENHMETAFILE) {
  HDC dc = handleArg<HDC>(args, 1);
  RECT area{};
  if (args.lg(4))
    area = {0, 0, GetDeviceCaps(dc, HORZRES) + intArg(args, 5), GetDeviceCaps(dc, VERTRES) + intArg(args, 6)};
  else
    GetClientRect(handleArg<HWND>(args, 3), &area);
  if (PlayEnhMetaFile(dc, handleArg<HENHMETAFILE>(args, 2), &area)) return true;
  errorBox(withError("Error (%d) showing Enhanced Metafile") + "\r\n\r\nError description:", "Printing EMF",
           MB_ICONEXCLAMATION);
  return false;
}

XB_FUNC(GETMETAFILE) { return handleValue(GetMetaFileA(args.cs(1).c_str())); }
XB_FUNC(DELETEMETAFILE) { return DeleteMetaFile(handleArg<HMETAFILE>(args, 1)) != 0; }
XB_FUNC(PLAYMETAFILE) { return PlayMetaFile(handleArg<HDC>(args, 1), handleArg<HMETAFILE>(args, 2)) != 0; }

// CREATEMETAFILE(cFile) -> a DC recording a Windows metafile on the file
// (in memory without one); CLOSEMETAFILE(hDC) -> its handle.
XB_FUNC(CREATEMETAFILE) { return handleValue(CreateMetaFileA(textArg(args, 1))); }
XB_FUNC(CLOSEMETAFILE) { return handleValue(CloseMetaFile(handleArg<HDC>(args, 1))); }

// GETPMETAFILE(cFile, @aInfo) -> a Windows metafile of a placeable file's
// bits, or -1 when the file cannot be read in full. A five-element aInfo
// receives the bounding box {top, left, bottom, right, units per inch}.
XB_FUNC(GETPMETAFILE) {
  PlaceableBox box{};
  const std::vector<BYTE> bits = ReadPlaceableMetafile(args.cs(1), &box);
  if (bits.empty()) return -1;
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
  if (!mf) return -1;
  if (ArrayData* info = args[2].asArray(); info && info->items.size() == 5) {
    auto& items = info->items;
    items[0] = int64_t{box.top};
    items[1] = int64_t{box.left};
    items[2] = int64_t{box.bottom};
    items[3] = int64_t{box.right};
    items[4] = int64_t{box.unitsPerInch};
  }
  return handleValue(mf);
}

// WMF2EMF(hMF, hDCRef) -> an enhanced metafile of the Windows metafile's
// bits for the reference DC; 0 for an empty metafile.
XB_FUNC(WMF2EMF) {
  const std::vector<BYTE> bits = metafileBits(handleArg<HMETAFILE>(args, 1));
  if (bits.empty()) return 0;
  return handleValue(
      SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), handleArg<HDC>(args, 2), nullptr));
}

// EMF2WMF(hEMF, hDCRef) -> a Windows metafile of the enhanced one, in
// MM_TEXT.
XB_FUNC(EMF2WMF) {
  HENHMETAFILE emf = handleArg<HENHMETAFILE>(args, 1);
  HDC ref = handleArg<HDC>(args, 2);
  const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_TEXT, ref);
  if (!size) return 0;
  std::vector<BYTE> bits(size);
  GetWinMetaFileBits(emf, size, bits.data(), MM_TEXT, ref);
  return handleValue(SetMetaFileBitsEx(size, bits.data()));
}
