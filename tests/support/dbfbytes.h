// A table's bytes as a test reads them back: little-endian numbers of the
// header, the header with the bytes that every write changes (the date
// and the record count) blanked, and a record by its number.
//
//   EXPECT_EQ(xbtest::dbf::steadyHeader(after), xbtest::dbf::steadyHeader(before));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xbtest::dbf {

inline std::uint32_t le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

inline std::string steadyHeader(const std::string& table) {
  std::string h = table.substr(0, le(table, 8, 2));
  h.replace(1, 7, 7, '\0');
  return h;
}

inline std::string record(const std::string& table, std::uint32_t recno) {
  const std::size_t hdr = le(table, 8, 2), len = le(table, 10, 2);
  return table.substr(hdr + (recno - 1) * len, len);
}

}  // namespace xbtest::dbf
