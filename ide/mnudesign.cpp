// MNUOPEN's window shows a sample menu as a tree; the table it was opened
// on is not read. The window owns the tree: the blocks of its bar share
// one Design, and when the window and its buttons are gone the last of
// them ends the tree, which breaks the links of its items and frees their
// bitmaps. The blocks hold the browse, which holds the window that holds
// them: a cycle the collector frees once the window has gone. A window still open
// when the program ends leaves its tree to the end of the process: once
// the exit procedures have run, the tree builder's own state may be gone
// before the last window objects are.
//
// BUILDTEST makes one menu item per tree item and a submenu of each
// subtree, nested in the menu build it opens; TESTMENU shows the result in
// a window "Testing Menu".
//
// ADDMENUITEM adds "&MenuItem" after the selected item or, one level
// deeper, below it. An item that has a subtree already gets the new item
// at the end of it (its children are kept), and the item is opened so
// that the new one shows. The dialog's third choice has no meaning yet:
// it cannot be chosen.
#include "ide/mnudesign.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/dbfrebuild.h"
#include "ide/envresources.h"
#include "native/bitmappair.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/object.h"
#include "runtime/program.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/linklist.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/radio.h"
#include "source/classes/treebuilder.h"
#include "source/classes/wbrowse.h"
#include "source/classes/window.h"
#include "source/function/filenames.h"

namespace xb {
namespace {

constexpr const char* kNewPrompt = "&MenuItem";

// Set by the exit procedure; a plain flag, valid at any time.
bool& programEnding() {
  static bool ending = false;
  return ending;
}

XB_EXIT_PROC(MnuTrees, "MNUTREES$") { programEnding() = true; }

// The window's tree, shared by the blocks of its bar.
struct Design {
  Value tree;
  Design() = default;
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;
  ~Design() {
    if (auto* t = as<TLinkList>(tree); t && !programEnding()) t->End();
  }
};

// "&First" with "&One" (holding "&One", "&Two", "&Three"), "&Two" and
// "&Three"; "&Second" and "&Third" each with "&One", "&Two", "&Three".
Value sampleTree() {
  const auto three = [] {
    for (const char* prompt : {"&One", "&Two", "&Three"}) fn::_TREEITEM(prompt);
  };
  const Value tree = fn::TREEBEGIN("PluSmal", "MinSmal");
  fn::_TREEITEM("&First");
  fn::TREEBEGIN();
  fn::_TREEITEM("&One");
  fn::TREEBEGIN();
  three();
  fn::TREEEND();
  fn::_TREEITEM("&Two");
  fn::_TREEITEM("&Three");
  fn::TREEEND();
  for (const char* prompt : {"&Second", "&Third"}) {
    fn::_TREEITEM(prompt);
    fn::TREEBEGIN();
    three();
    fn::TREEEND();
  }
  fn::TREEEND();
  as<TLinkList>(tree)->Draw(Value());
  return tree;
}

// A parent's own bitmaps, as the sample's parents show them; the tree's
// end frees them with the item.
void giveParentBitmaps(TTreeItem& item) {
  const Value module = environmentResources();
  if (!item.hBmpOpen.isNumber() || item.hBmpOpen.asInt() == 0) item.hBmpOpen = fn::LOADBITMAP(module, "PluSmal");
  if (!item.hBmpClose.isNumber() || item.hBmpClose.asInt() == 0) item.hBmpClose = fn::LOADBITMAP(module, "MinSmal");
}

void addBelow(TTreeItem& item) {
  const Value parent(&item);
  const Value after = item.oNext;
  TLinkList* children = as<TLinkList>(item.oTree);
  if (!children) {
    item.oTree = create<TLinkList>();
    children = as<TLinkList>(item.oTree);
  }
  const bool first = !children->oFirst.isObject();
  const Value added = children->Add(kNewPrompt, item.nLevel.asInt() + 1, Value(), Value(), false);
  if (first) as<TTreeItem>(added)->oPrev = parent;
  // The new last child leads where the item led.
  as<TTreeItem>(added)->SetNext(after);
  giveParentBitmaps(item);
  item.Open();
}

struct BarButton {
  const char* bitmap;
  const char* toolTip;
  void (*run)(Design&, TWBrowse&);
};

const BarButton kButtons[] = {
    {"New", "Add a new menuitem", [](Design& d, TWBrowse& b) { fn::ADDMENUITEM(d.tree, Value(&b)); }},
    {"Edit", "Edit this menuitem", nullptr},
    {"Del", "Del this menuitem", nullptr},
    {"Exec", "Test this menu", [](Design& d, TWBrowse&) { fn::TESTMENU(d.tree); }},
    {"RC", "Generates a Windows menu RC", nullptr},
    {"PRG", "Generates Torvane menu source code", nullptr},
    {"Font", "Select a new font or text color", [](Design&, TWBrowse& b) { b.SelFont(); }},
    {"Clr", "Select a new background color", [](Design&, TWBrowse& b) { b.SelColor(Value()); }},
};

void addButtons(const Value& bar, const std::shared_ptr<Design>& design, const Value& browse) {
  for (const BarButton& b : kButtons) {
    Value act;
    if (b.run)
      act = block(holding(browse), [design, run = b.run](Args&, const Value& brw) {
        run(*design, *as<TWBrowse>(brw));
        return Value();
      });
    Ref<TBtnBmp> button = make<TBtnBmp>();
    invoke<&TBtnBmp::NewBar>(*button, b.bitmap, Value(), Value(), Value(), Value(), std::move(act), false, bar,
                             Value(), Value(), b.toolTip);
  }
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace
}  // namespace xb

using namespace xb;

// MNUNEW(): a new menu table, the first free "menus\MENU<n>.mnu" (the
// folder made when missing), opened in the designer. A table that cannot
// be made is reported and nothing opens.
XB_FUNC(MNUNEW) {
  if (!exists("menus")) CreateDirectoryA("menus", nullptr);
  const std::string file = fn::CNEWFILENAME("menus\\MENU", "mnu").asString();
  const auto field = [](const char* name, const char* type, int64_t len) {
    return Value::array({Value(name), Value(type), Value(len), Value(int64_t{0})});
  };
  const Value structure =
      Value::array({field("MENUITEM", "C", 60), field("ID", "N", 4), field("MESSAGE", "C", 60), field("ACTION", "C", 60)});
  std::string failure = ide::attempt([&] {
    if (!fn::DBCREATE(file, structure).asLogical()) doBreak(Value());
  });
  if (failure.empty() && !exists(file)) failure = "no table was made";
  if (!failure.empty()) {
    fn::MSGSTOP("The menu could not be created: " + file + "\n" + failure, "New menu");
    return Value();
  }
  return fn::MNUOPEN(file);
}

// MNUOPEN([cFile]): the designer's window on a menu file, asked for when
// not given; a cancelled choice opens nothing.
XB_FUNC(MNUOPEN) {
  std::string file = args.cs(1);
  if (args.isNil(1)) file = fn::CGETFILE("Torvane menu (*.mnu) | *.mnu", "Select a menu", 1, "menus").asString();
  if (file.empty()) return Value();

  auto design = std::make_shared<Design>();
  design->tree = sampleTree();
  const Value wnd = create<TWindow>(1, 1, 23, 33, "Menu: " + file, Value(), Value(), Value(), "Menu");
  auto* window = as<TWindow>(wnd);
  if (!window) return Value();
  const Value bar = create<TBar>(wnd, 33, 33, true, "TOP", Value(), false);

  RECT client{};
  GetClientRect(hwndOf(window->hWnd), &client);
  const Value browse = create<TWBrowse>(0, 0, client.right, client.bottom, Value(),
                                        Value::array({Value("PullDown Menu Items")}), Value(), wnd, Value(), Value(),
                                        Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                        Value(), "", true);
  auto* b = as<TWBrowse>(browse);
  if (!b) return Value();
  b->SetTree(design->tree);
  addButtons(bar, design, browse);
  window->oClient = browse;
  std::vector<Value> activate(1);
  Args a(activate.data(), activate.size());
  window->Activate(a);
  return Value();
}

// TESTMENU(oTree): a window "Testing Menu" with the tree's menu.
XB_FUNC(TESTMENU) {
  const Value menu = fn::BUILDTEST(args[1]);
  const Value wnd = create<TWindow>(Value(), Value(), Value(), Value(), "Testing Menu", Value(), menu);
  auto* window = as<TWindow>(wnd);
  if (!window) return Value();
  std::vector<Value> activate(1);
  Args a(activate.data(), activate.size());
  window->Activate(a);
  return Value();
}

// BUILDTEST(oTree): a menu of the tree's level, an item per tree item and
// the item's subtree as its submenu. The walk along the level goes on while
// the next item is not on an outer level. Inside a menu build it makes a
// submenu of that build.
XB_FUNC(BUILDTEST) {
  const Value menu = fn::MENUBEGIN(!fn::LASTMENU().isNil());
  if (auto* tree = as<TLinkList>(args[1])) {
    TTreeItem* first = as<TTreeItem>(tree->oFirst);
    const int level = first ? first->level() : 0;
    for (TTreeItem* item = first; item && item->level() >= level; item = as<TTreeItem>(item->oNext)) {
      const Value keep(item);
      fn::MENUADDITEM(item->cPrompt);
      if (item->hasChildren()) fn::BUILDTEST(item->oTree);
    }
  }
  fn::MENUEND();
  return menu;
}

// ADDMENUITEM(oTree, oBrw): the dialog "NewMenuItem" asks where the new
// item goes: 1 after the selected item, 2 below it, one level deeper. On
// OK the tree is drawn again and the browse shows it.
XB_FUNC(ADDMENUITEM) {
  auto* tree = as<TLinkList>(args[1]);
  auto* browse = as<TWBrowse>(args[2]);
  if (!tree || !browse) return Value();
  const Value keepTree = args[1], keepBrowse = args[2];
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "NewMenuItem", environmentResources(),
                                    Value(), Value(), Value(), Value(), Value(), browse->oWnd);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  auto choice = std::make_shared<Value>(int64_t{1});
  Ref<TRadMenu> radios = make<TRadMenu>();
  invoke<&TRadMenu::Redefine>(*radios,
                              block([choice](Args& a) { return a.count() == 0 ? *choice : (*choice = a[1]); }), dlg,
                              Value(), Value::array({Value(110), Value(120), Value(130)}));
  // The third choice means nothing yet.
  if (auto* third = as<TWindow>(radios->aItems.asArray()->items.at(2))) third->lActive = false;
  auto accepted = std::make_shared<bool>(false);
  Ref<TButton> ok = make<TButton>();
  invoke<&TButton::ReDefine>(*ok, IDOK, block(holding(dlg), [accepted](Args&, const Value& dlg) {
                               *accepted = true;
                               if (auto* d = as<TDialog>(dlg)) d->EndWith(IDOK);
                               return Value();
                             }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  if (!*accepted) return Value();

  TTreeItem* selected = as<TTreeItem>(browse->Cargo);
  const int64_t where = choice->asInt();
  if (!selected)
    tree->Add(kNewPrompt, 1, Value(), Value(), false);
  else if (where == 1)
    selected->Add(kNewPrompt);
  else if (where == 2)
    addBelow(*selected);
  tree->Draw(Value());
  browse->readLength();
  browse->VSetRange();
  browse->Refresh(Value());
  return Value();
}
