/*
 * Converts between image files and in-memory pictures through the Windows Imaging Component.
 * formatOfFile only reads a file's first bytes, while decodeFile and encodeFile each open COM for
 * their own call, get a WIC factory, and open a file stream on the name converted to wide
 * characters. Decoding checks the claimed size before converting the first frame to 32-bit BGRA
 * and copying it row by row into a picture. Encoding writes to a temporary file next to the target
 * and moves it over the target only once every step has succeeded.
 */
#include "tools/freeimage/codec.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>
#include <string>
#include <vector>

namespace freeimage {

using Microsoft::WRL::ComPtr;

namespace {

// COM for the calling thread while this lives, when it had none.
class ComScope {
public:
  // CoInitializeEx returns S_FALSE when the thread already has a matching apartment, which still
  // counts as success, so each successful call is balanced by CoUninitialize; a thread already in
  // another mode gets a failure and is left untouched.
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

private:
  HRESULT result_;
};

const GUID* containerOf(int format) {
  switch (format) {
    case kBmp: return &GUID_ContainerFormatBmp;
    case kIco: return &GUID_ContainerFormatIco;
    case kJpeg: return &GUID_ContainerFormatJpeg;
    case kPng: return &GUID_ContainerFormatPng;
    case kTiff: return &GUID_ContainerFormatTiff;
    case kGif: return &GUID_ContainerFormatGif;
    default: return nullptr;
  }
}

// An ANSI file name as the imaging component takes it.
std::wstring wide(const char* text) {
  // A length of -1 makes the count include the terminating null, so "ab" gives 3; the second call
  // fills that many and pop_back drops the null. A failed conversion returns 0 and so gives an
  // empty name.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), n);
  w.pop_back();
  return w;
}

ComPtr<IWICImagingFactory> imagingFactory() {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(factory.GetAddressOf()))))
    return nullptr;
  return factory;
}

ComPtr<IWICStream> fileStream(IWICImagingFactory* factory, const char* file, DWORD access) {
  ComPtr<IWICStream> stream;
  const std::wstring name = wide(file);
  // An empty name from a failed conversion stops here before any stream is made; on any failure
  // the ComPtr releases whatever was already created.
  if (name.empty() || FAILED(factory->CreateStream(stream.GetAddressOf())) ||
      FAILED(stream->InitializeFromFilename(name.c_str(), access)))
    return nullptr;
  return stream;
}

}  // namespace

Format formatOfFile(const char* file) {
  if (!file) return kUnknown;
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kUnknown;
  unsigned char b[8] = {};
  DWORD got = 0;
  const bool read = ReadFile(h, b, sizeof b, &got, nullptr) != 0;
  CloseHandle(h);
  if (!read) return kUnknown;
  const auto starts = [&](const char* sig, DWORD n) { return got >= n && std::memcmp(b, sig, n) == 0; };
  // A short file may give fewer than 8 bytes; starts compares only when that many were read, so a
  // 2-byte file can match only the two-byte signature.
  if (starts("\x89PNG\r\n\x1a\n", 8)) return kPng;
  if (starts("\xFF\xD8\xFF", 3)) return kJpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return kGif;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return kTiff;
  if (starts("BM", 2)) return kBmp;
  if (starts("\0\0\1\0", 4)) return kIco;
  return kUnknown;
}

std::unique_ptr<Picture> decodeFile(int format, const char* file) {
  const GUID* container = containerOf(format);
  if (!container || !file) return nullptr;
  // Declared before the COM pointers below, so those are destroyed first, in reverse order of
  // declaration, and every object is released before COM is uninitialized.
  const ComScope com;
  ComPtr<IWICImagingFactory> factory = imagingFactory();
  if (!factory) return nullptr;
  ComPtr<IWICStream> stream = fileStream(factory.Get(), file, GENERIC_READ);
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> pixels;
  UINT width = 0, height = 0;
  // The size the file claims is checked before anything of that size is
  // made.
  if (!stream || FAILED(factory->CreateDecoder(*container, nullptr, decoder.GetAddressOf())) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, frame.GetAddressOf())) || FAILED(frame->GetSize(&width, &height)) ||
      !holdable(width, height) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), pixels.GetAddressOf())))
    return nullptr;
  // After the conversion to 32bpp BGRA each pixel is 4 bytes with alpha last, which the opacity
  // test below reads at offset 3.
  auto picture = makePicture(static_cast<int>(width), static_cast<int>(height), 32);
  if (!picture) return nullptr;
  // The component gives top-down rows; the picture keeps them bottom-up,
  // so each row is copied to its place.
  const UINT stride = width * 4;
  bool opaque = true;
  for (UINT y = 0; y < height; ++y) {
    const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
    BYTE* s = picture->row(static_cast<int>(y));
    if (FAILED(pixels->CopyPixels(&line, stride, stride, s))) return nullptr;
    // Once a pixel below full alpha is found, opaque stays false and later pixels skip the test;
    // alphas 255 and 128 give a transparent 32-bit picture, while all 255 give a 24-bit copy.
    for (UINT x = 0; x < width && opaque; ++x) opaque = s[x * 4 + 3] == 0xFF;
  }
  if (opaque) return convertPicture(*picture, 24);
  picture->transparent = true;
  return picture;
}

bool encodeFile(int format, const Picture& picture, const char* file) {
  const GUID* container = containerOf(format);
  if (!container || !file) return false;
  const ComScope com;
  ComPtr<IWICImagingFactory> factory = imagingFactory();
  if (!factory) return false;
  // Written beside the target and renamed over it, so that a failure leaves
  // an existing file as it was.
  const std::string target = file;
  const size_t slash = target.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  char temp[MAX_PATH];
  // With 0 as the unique number, GetTempFileNameA creates an empty file under a new name in that
  // folder; the folder keeps its trailing separator, so C:\out\a.png gives C:\out\.
  if (!GetTempFileNameA(folder.c_str(), "pic", 0, temp)) return false;
  bool ok = false;
  {
    // The inner scope releases the stream, closing the temporary file, before it is moved or
    // deleted.
    ComPtr<IWICStream> stream = fileStream(factory.Get(), temp, GENERIC_WRITE);
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    const WICPixelFormatGUID wanted =
        picture.bitsPerPixel() == 32 ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat can change this to the nearest format the encoder supports; anything other
    // than the one requested fails the save rather than writing pixels in the wrong layout.
    WICPixelFormatGUID given = wanted;
    ok = stream && SUCCEEDED(factory->CreateEncoder(*container, nullptr, encoder.GetAddressOf())) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf())) &&
         SUCCEEDED(frame->Initialize(options.Get())) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width()), static_cast<UINT>(picture.height()))) &&
         SUCCEEDED(frame->SetPixelFormat(&given)) && IsEqualGUID(given, wanted);
    // Covers only a row's pixel bytes, without padding: a 3-pixel 24-bit row gives 9, though the
    // picture stores 12.
    const UINT stride = static_cast<UINT>(picture.width() * picture.bitsPerPixel() / 8);
    for (int y = 0; ok && y < picture.height(); ++y)
      ok = SUCCEEDED(frame->WritePixels(1, stride, stride, const_cast<BYTE*>(picture.row(y))));
    ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  // The move is reached only after both commits; on any failure the temporary file is deleted and
  // the target is left untouched.
  ok = ok && MoveFileExA(temp, file, MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) DeleteFileA(temp);
  return ok;
}

}  // namespace freeimage
