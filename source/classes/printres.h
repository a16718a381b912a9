// The print preview's resource library (its windows, bar, dialogs, texts,
// bitmaps and cursor), named by the build's bitness.
#pragma once

namespace xb {

#ifdef _WIN64
inline constexpr const char kPreviewLibrary[] = "Lumen64.dll";
#else
inline constexpr const char kPreviewLibrary[] = "lumen32.dll";
#endif

}  // namespace xb
