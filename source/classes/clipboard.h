// The clipboard object: text and bitmaps to and from the Windows clipboard
// (enhanced metafiles can be read). Each operation opens the clipboard for
// the object's window, does its work and closes it again.
#pragma once
#include "runtime/object.h"

namespace xb {

class TClipBoard : public HBObject {
  XB_OBJECT(TClipBoard)
public:
  Value nFormat, oWnd;

  // New([nFormat], [oWnd]): text by default; the main window, else the
  // default window, opens the clipboard.
  Value New(const Value& nFormatArg, const Value& oWndArg);
  Value Clear();
  Value Open();
  Value Empty();
  Value Close();
  Value IsEmpty();
  Value SetData(const Value& xData);
  Value GetData();
  Value SetText(const Value& cText);
  Value GetBitmap();
  Value SetBitmap(const Value& oBitmap);
  Value SetMetaFile(const Value& oMetaFile);
  // GetMetaFile().
  Value GetMeta();
  Value GetText();
  Value End();

private:
  // Empties the open clipboard, puts the data on it in that format and
  // closes it; true when both the setting and the closing succeeded.
  Value put(int format, const Value& data);
  // The data of that format from the open clipboard, which is closed after.
  Value take(int format, const Value& whenClosed);
};

}  // namespace xb
