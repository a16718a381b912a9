/*
 * Converts between byte strings and UTF-16 in two passes. The first call, with no buffer, asks for
 * the needed length; the second fills a string of exactly that size. Empty input, or a failed
 * length query, gives an empty string.
 */
#include "native/widetext.h"

namespace xb::native {

std::wstring widen(std::string_view s, UINT codePage) {
  if (s.empty()) return {};
  const int size = static_cast<int>(s.size());
  const int n = MultiByteToWideChar(codePage, 0, s.data(), size, nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, s.data(), size, w.data(), n);
  return w;
}

std::string narrow(std::wstring_view w, UINT codePage) {
  if (w.empty()) return {};
  const int size = static_cast<int>(w.size());
  const int n = WideCharToMultiByte(codePage, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(codePage, 0, w.data(), size, s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace xb::native
