#include "source/function/logfile.h"

#include "runtime/functions.h"
#include "runtime/os.h"

namespace xb {

void appendLogLine(const std::string& file, const std::vector<std::string>& texts) {
  std::string line = call("DTOC", call("DATE")).asString() + " " + call("TIME").asString() + ": ";
  for (const std::string& text : texts) line += text + "\t";
  line += "\r\n";
  os::File f(os::open(file, os::FO_WRITE | os::FO_DENYNONE));
  if (!f.valid() && !os::exists(file)) f.reset(os::create(file, os::FO_READWRITE | os::FO_DENYNONE));
  if (!f.valid()) return;
  os::seek(f.get(), 0, os::FS_END);
  os::write(f.get(), line.data(), line.size());
}

}  // namespace xb
