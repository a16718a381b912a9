// The current resource module, the registry of resource DLLs loaded by name
// and the resource loaders callable by name.
#include "native/resources.h"

#include "native/globalmem.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// The current resource module (0 when none is set) and the DLL registry:
// two tables of the same shape, the global atoms of the DLL names and, in
// the slot of the same index, their modules.
struct ResourceState {
  // 0 means no module was set, and CurrentResModule then falls back to AppInstance.
  HINSTANCE current = nullptr;
  // Slot i of atoms and slot i of modules always describe one DLL. ensureRegistry creates both
  // tables lazily.
  HGLOBAL atoms = nullptr;
  HGLOBAL modules = nullptr;
};

ResourceState& resourceState() noexcept {
  static ResourceState r;
  return r;
}

// Returns false when either table cannot be created, and LoadResDll then loads nothing.
bool ensureRegistry() noexcept {
  ResourceState& r = resourceState();
  if (!r.atoms) r.atoms = HandleTableCreate();
  if (!r.modules) r.modules = HandleTableCreate();
  return r.atoms && r.modules;
}

// Zeroes both slots, so HandleTableFind no longer matches the atom and FreeResDlls skips the slot.
void clearSlot(size_t index) noexcept {
  ResourceState& r = resourceState();
  HandleTableSet(r.atoms, index, 0);
  HandleTableSet(r.modules, index, 0);
}

// A resource name argument: a string, or a number as a resource id.
LPCSTR resourceName(const Args& args, size_t pos) noexcept {
  // A number is cut to 16 bits for MAKEINTRESOURCEA: 70000 becomes id 4464.
  return args[pos].isNumber() ? MAKEINTRESOURCEA(static_cast<uint16_t>(args.ni(pos))) : args.cs(pos).c_str();
}

}  // namespace

HINSTANCE StoredResModule() noexcept { return resourceState().current; }

void SetResModule(HINSTANCE module) noexcept { resourceState().current = module; }

HINSTANCE CurrentResModule() noexcept {
  HINSTANCE current = StoredResModule();
  return current ? current : AppInstance();
}

// GlobalAddAtomA adds one use to the atom. For a name that is already registered, that use is
// taken back and the stored module is returned. A new name is recorded even when LoadLibraryA
// fails, so later calls answer 0 without trying the load again.
HINSTANCE LoadResDll(const char* name) noexcept {
  if (!ensureRegistry()) return nullptr;
  ResourceState& r = resourceState();
  const ATOM atom = GlobalAddAtomA(name);
  if (!atom) return nullptr;
  const size_t known = HandleTableFind(r.atoms, atom);
  if (known < HandleTableSlots(r.atoms)) {
    GlobalDeleteAtom(atom);  // the name holds one use of its atom already
    return reinterpret_cast<HINSTANCE>(HandleTableGet(r.modules, known));
  }
  HINSTANCE module = LoadLibraryA(name);
  const size_t slot = HandleTableAdd(r.atoms, atom);
  HandleTableSet(r.modules, slot, reinterpret_cast<HandleSlot>(module));
  return module;
}

// GlobalFindAtomA adds no use. The final GlobalDeleteAtom drops the one use that the registry took
// in LoadResDll.
void FreeResDll(const char* name) noexcept {
  ResourceState& r = resourceState();
  const ATOM atom = GlobalFindAtomA(name);
  if (!atom) return;
  const size_t slot = HandleTableFind(r.atoms, atom);
  if (slot >= HandleTableSlots(r.atoms)) return;
  if (auto module = reinterpret_cast<HMODULE>(HandleTableGet(r.modules, slot))) FreeLibrary(module);
  clearSlot(slot);
  GlobalDeleteAtom(atom);
}

// Finds the slot by its module, reads the DLL name back from the atom (at most 256 characters) and
// frees through FreeResDll. When the name cannot be read, the entry stays.
void FreeResDllModule(HINSTANCE module) noexcept {
  ResourceState& r = resourceState();
  const size_t slot = HandleTableFind(r.modules, reinterpret_cast<HandleSlot>(module));
  if (slot >= HandleTableSlots(r.modules)) return;
  char name[256];
  if (GlobalGetAtomNameA(static_cast<ATOM>(HandleTableGet(r.atoms, slot)), name, sizeof name)) FreeResDll(name);
}

// Clears the current module even when it was set by handle rather than loaded from the registry.
void FreeResDlls() noexcept {
  ResourceState& r = resourceState();
  const size_t slots = HandleTableSlots(r.atoms);
  for (size_t i = 0; i < slots; ++i) {
    const auto atom = static_cast<ATOM>(HandleTableGet(r.atoms, i));
    if (!atom) continue;
    if (auto module = reinterpret_cast<HMODULE>(HandleTableGet(r.modules, i))) FreeLibrary(module);
    GlobalDeleteAtom(atom);
    clearSlot(i);
  }
  r.current = nullptr;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// A string loads or reuses the named DLL; a number is taken as a module handle; any other argument
// leaves the current module as it is. Unlike GETRESOURCES, this answers the stored value, 0 when
// none is set.
XB_FUNC(SETRESOURCES) {
  if (args[1].isString())
    SetResModule(LoadResDll(args.cs(1).c_str()));
  else if (args[1].isNumber())
    SetResModule(handleArg<HINSTANCE>(args, 1));
  return handleValue(StoredResModule());
}

XB_FUNC(GETRESOURCES) { return handleValue(CurrentResModule()); }

XB_FUNC(FREERESOURCES) {
  FreeResDlls();
  return Value();
}

XB_FUNC(FINDRESOURCE) {
  return handleValue(FindResourceA(handleArg<HMODULE>(args, 1), resourceName(args, 2),
                                   MAKEINTRESOURCEA(static_cast<uint16_t>(args.ni(3)))));
}

// The resource is found by name or id in the current module, with the type given as text. Its
// bytes are copied for SizeofResource's length; "" when it cannot be found or loaded.
XB_FUNC(CRESTOSTR) {
  HMODULE module = CurrentResModule();
  HRSRC info = FindResourceA(module, resourceName(args, 1), args.cs(2).c_str());
  if (!info) return Value("");
  HGLOBAL loaded = LoadResource(module, info);
  const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes) return Value("");
  return Value(std::string(bytes, SizeofResource(module, info)));
}

// LoadStringA copies at most 248 characters plus a NUL, and n counts them without the NUL.
XB_FUNC(LOADSTRING) {
  char buffer[249] = {};
  const int n = LoadStringA(handleArg<HINSTANCE>(args, 1), static_cast<UINT>(args.ni(2)), buffer, sizeof buffer);
  return Value(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0));
}

// Only checks that an icon resource of that name exists in the current module; nothing is loaded.
XB_FUNC(LRESICON) { return Value(FindResourceA(CurrentResModule(), args.cs(1).c_str(), RT_ICON) != nullptr); }

XB_FUNC(LOADRESOURCE) { return handleValue(LoadResource(handleArg<HMODULE>(args, 1), handleArg<HRSRC>(args, 2))); }

XB_FUNC(FREERESOURCE) {
  FreeResource(handleArg<HGLOBAL>(args, 1));
  return Value();
}
