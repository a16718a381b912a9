// The icon control: a 32 x 32 child window that draws an icon from an icon
// file or resource and can be clicked; without a parent it is the icon
// holder that windows and dialogs keep in oIcon.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TIcon : public TControl {
  XB_OBJECT(TIcon)
public:
  const ControlKind& kind() const override;
  Value cIcoFile, cResName, hIcon{0};

  // New(nRow, nCol, cResName, cIcoFile, lBorder, bLClicked, oWnd, lUpdate,
  //     bWhen, nClrFore, nClrBack); rows are 14 pixels, columns 8.
  Value New(Args& a) override;
  // ReDefine(nId, cResName, cIcoFile, bLClicked, lUpdate, oWnd, bWhen).
  Value ReDefine(Args& a);
  Value Paint() override;
  Value Destroy() override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value SetName(const Value& cName);
  Value SetFile(const Value& cFile);
  Value Initiate(const Value& hDlg) override;
  Value End() override;

private:
  // The icon of the file, replaced by the resource's when one is named.
  void loadIcon();
  void dropIcon();
};

}  // namespace xb
