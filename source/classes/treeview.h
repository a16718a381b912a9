// The tree view: a common-control tree ("SysTreeView32") and the objects
// that mirror its items. Each item object knows its handle, its tree and
// its children, so that items can be found by handle, expanded, collapsed,
// toggled, renamed, given images and check marks. A change of selection
// runs the tree's bChanged block.
#pragma once
#include "source/classes/control.h"
#include "runtime/functions.h"

namespace xb {

class TTreeView : public TControl {
  XB_OBJECT(TTreeView)
public:
  const ControlKind& kind() const override;
  Value aItems, oImageList, bChanged;

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, oWnd, nClrFore, nClrBack, lPixel, lDesign, nWidth,
  //     nHeight, cMsg, lCheckBoxes); rows are 15 pixels and columns 6
  // without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, oWnd, nClrFore, nClrBack): bound to a dialog item.
  Value ReDefine(Args& a);
  // Add(cPrompt, nImage, nLParam): a new last top-level item.
  Value Add(const Value& cPrompt, const Value& nImage, const Value& nLParam);
  Value VScroll(const Value& wParam, const Value& hWndBar) override;
  Value HScroll(const Value& wParam, const Value& hWndBar) override;
  Value CollapseAll();
  Value ExpandAll();
  Value CollapseBranch(const Value& oItem);
  Value ExpandBranch(const Value& oItem);
  Value ToggleBranch(const Value& oItem);
  Value Expand();
  Value GetSelected();
  Value GetItem(const Value& hItem);
  Value Select(const Value& oItem);
  Value GetSelText();
  Value GoTop() override;
  Value SelChanged();
  void selectionChanged() override { SelChanged(); }
  Value SetImageList(const Value& oImageList);
  Value DeleteAll();
  Value HitTest(const Value& nRow, const Value& nCol);
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;
  Value cToChar(const Value& cClassName) override;
  Value SetColor(const Value& fore, const Value& back, const Value& brush) override;
  Value Toggle();
  Value ToggleAll();
  Value GetCheck(const Value& oItem);
  Value SetCheck(const Value& oItem, const Value& lOnOff);
  Value SetItems(const Value& aTexts);
  // A loaded tree shows its loaded items: the texts that Load assigned
  // become items of the control.
  void loadFinished() override;
  // The tree streams its top-level items as their texts, which Load turns
  // into items again.
  Value designValue(const std::string& name) override;
  // The item objects refer to the tree: they are let go with the window.
  Value Destroy() override;

protected:
  void windowMade() override;

private:
  Value itemOrSelected(const Value& oItem);
  Value branch(const Value& oItem, bool expand, bool toggle);
  void showSelected();
};

class TTVItem : public HBObject {
  XB_OBJECT(TTVItem)
public:
  Value hItem, oTree, aItems, cPrompt, nImage, Cargo;

  Value New(const Value& hItem, const Value& oTree, const Value& Cargo, const Value& cPrompt, const Value& nImage);
  // Add(cPrompt, nImage, Cargo): a new last child.
  Value Add(const Value& cPrompt, const Value& nImage, const Value& Cargo);
  Value DeleteBranches();
  Value Expand();
  Value Collapse();
  Value Toggle();
  Value GetParent();
  Value SetText(const Value& cText);
  Value Set(const Value& cText, const Value& nImage);
  Value MakeVisible();
  Value SetCheck(const Value& lOnOff);
  Value GetCheck();

private:
  Value treeHandle() const;
  void expand(int code);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(SCANITEMS)
XB_FUNC_DECL(SEARCHITEM)
