// Stand-ins of the external tools a project build runs, one program built
// under the tools' names (harbour, bcc32, brc32, ilink32). Each writes the
// messages of its tool to its standard output, in the tool's formats, and
// makes its output file in the current folder:
//   harbour <file.prg> ...   <FILE>.c; a source line "#error <text>" is
//                            reported as an error ("<file>(<line>) Error
//                            E0001  <text>") and makes no output, a line
//                            "#warning <text>" as a warning
//   bcc32 ... <FILE.c>       <FILE>.obj; a missing source is an error
//   brc32 -r <name.rc>       <name>.res; a file the script names that does
//                            not exist is an error
//   ilink32 ... @<response>  the executable the response file names: a copy
//                            of this program; a missing object or resource
//                            file is a fatal error
// Under any other name (the copy the linker made) it is the built program:
// a window titled "Built program <name>" that closes with its window (or by
// itself after 60 s).
//
// Environment variables: XB_STANDIN_RECORD names a file to which every start
// appends one line "<name>\t<command line>\t<current folder>";
// XB_STANDIN_<NAME>_WAIT names an event the tool waits for (up to 30 s)
// before it works; XB_STANDIN_<NAME>_SAY a line it writes after its own
// messages, XB_STANDIN_<NAME>_ERR one it writes to standard error; XB_STANDIN_<NAME>_EXIT its exit code (otherwise 0, or 1 or 2
// after an error).
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string env(const std::string& name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name.c_str(), value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? value : "";
}

// The name part of a path, and that without its extension.
std::string namePart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string baseName(const std::string& path) {
  const std::string name = namePart(path);
  return name.substr(0, name.find('.'));
}

bool exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A text file's lines, up to an end-of-file byte, without their line ends.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  text = text.substr(0, text.find('\x1a'));
  std::istringstream split(text);
  for (std::string line; std::getline(split, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The words of a text, a quoted word taken whole without its quotes.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> found;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      const size_t end = text.find('"', i + 1);
      word = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    found.push_back(word);
  }
  return found;
}

// The first argument that is no switch.
std::string fileArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '/' && argv[i][0] != '-' && argv[i][0] != '@') return argv[i];
  return "";
}

int harbour(int argc, char** argv) {
  const std::string source = fileArgument(argc, argv);
  std::printf("Harbour stand-in\nCompiling '%s'...\n", source.c_str());
  std::vector<std::string> lines;
  if (!readLines(source, lines)) {
    std::printf("Error F0002  Can't open input file: %s\n", source.c_str());
    return 1;
  }
  bool failed = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.rfind("#error ", 0) == 0) {
      std::printf("%s(%zu) Error E0001  %s\n", source.c_str(), n + 1, line.substr(7).c_str());
      failed = true;
    } else if (line.rfind("#warning ", 0) == 0) {
      std::printf("%s(%zu) Warning W0001  %s\n", source.c_str(), n + 1, line.substr(9).c_str());
    }
  }
  if (failed) return 1;
  const std::string output = upper(baseName(source)) + ".c";
  writeFile(output, "/* " + source + " */\n");
  std::printf("Lines %zu\nGenerating C source output to '%s'... Done.\n", lines.size(), output.c_str());
  return 0;
}

int bcc32(int argc, char** argv) {
  const std::string source = fileArgument(argc, argv);
  std::printf("bcc32 stand-in\n%s:\n", source.c_str());
  if (!exists(source)) {
    std::printf("Error E2194: Could not find file '%s'\n", source.c_str());
    return 1;
  }
  writeFile(upper(baseName(source)) + ".obj", "object of " + source + "\n");
  return 0;
}

int brc32(int argc, char** argv) {
  const std::string script = fileArgument(argc, argv);
  std::printf("brc32 stand-in\n");
  std::vector<std::string> lines;
  if (!readLines(script, lines)) {
    std::printf("Fatal %s: Cannot open file\n", script.c_str());
    return 1;
  }
  bool failed = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string> parts = words(lines[n]);
    if (parts.size() == 3 && !exists(parts[2])) {
      std::printf("Error %s %zu 1: Cannot open file: %s\n", script.c_str(), n + 1, parts[2].c_str());
      failed = true;
    }
  }
  if (failed) return 1;
  writeFile(baseName(script) + ".res", "resources of " + script + "\n");
  return 0;
}

// The response file: object files, executable, map file, libraries and
// resource files, separated by commas, lines continued by a final "+".
int ilink32(int argc, char** argv) {
  std::printf("ilink32 stand-in\n");
  std::string response;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '@') response = argv[i] + 1;
  std::vector<std::string> lines;
  if (!readLines(response, lines)) {
    std::printf("Fatal: Unable to open file '%s'\n", response.c_str());
    return 2;
  }
  std::string text;
  for (std::string line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line.back() == '+') line.pop_back();
    text += line + " ";
  }
  std::vector<std::string> fields;
  std::istringstream split(text);
  for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
  if (fields.size() < 5) {
    std::printf("Fatal: Bad response file '%s'\n", response.c_str());
    return 2;
  }
  std::vector<std::string> inputs;
  for (const std::string& object : words(fields[0]))
    if (lower(object) != "c0w32.obj") inputs.push_back(object);
  for (size_t f = 4; f < fields.size(); ++f)
    for (const std::string& resources : words(fields[f])) inputs.push_back(resources);
  for (const std::string& input : inputs)
    if (!exists(input)) {
      std::printf("Fatal: Unable to open file '%s'\n", upper(input).c_str());
      return 2;
    }
  const std::vector<std::string> exe = words(fields[1]);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (exe.empty() || !CopyFileA(self, exe[0].c_str(), FALSE)) {
    std::printf("Fatal: Could not write the executable\n");
    return 2;
  }
  const std::vector<std::string> map = words(fields[2]);
  if (!map.empty()) writeFile(map[0], "map of " + exe[0] + "\n");
  return 0;
}

LRESULT CALLBACK programProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER || msg == WM_CLOSE) {
    DestroyWindow(h);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

int program(const std::string& name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = programProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "XbBuiltProgram";
  RegisterClassA(&wc);
  const std::string title = "Built program " + name;
  HWND h = CreateWindowA(wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200, nullptr,
                         nullptr, wc.hInstance, nullptr);
  SetTimer(h, 1, 60000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string name = lower(baseName(self));
  const std::string record = env("XB_STANDIN_RECORD");
  if (!record.empty()) {
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::ofstream(record, std::ios::binary | std::ios::app) << name << '\t' << GetCommandLineA() << '\t' << folder
                                                             << '\n';
  }
  const std::string wait = env("XB_STANDIN_" + upper(name) + "_WAIT");
  if (!wait.empty())
    if (HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, wait.c_str())) {
      WaitForSingleObject(event, 30000);
      CloseHandle(event);
    }
  int code;
  if (name == "harbour")
    code = harbour(argc, argv);
  else if (name == "bcc32")
    code = bcc32(argc, argv);
  else if (name == "brc32")
    code = brc32(argc, argv);
  else if (name == "ilink32")
    code = ilink32(argc, argv);
  else
    return program(name);
  const std::string say = env("XB_STANDIN_" + upper(name) + "_SAY");
  if (!say.empty()) std::printf("%s\n", say.c_str());
  std::fflush(stdout);
  const std::string err = env("XB_STANDIN_" + upper(name) + "_ERR");
  if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
  const std::string exit = env("XB_STANDIN_" + upper(name) + "_EXIT");
  return exit.empty() ? code : std::atoi(exit.c_str());
}
