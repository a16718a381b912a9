/*
 * Wraps the Windows clipboard for script code, acting through the runtime's clipboard functions.
 * New fixes the data format and the window that opens the clipboard. The private put and take do
 * the usual open, act and close sequence for a single format, and the text, bitmap and metafile
 * methods are built on them. IsEmpty and Clear follow the same sequence themselves.
 */
#include "source/classes/clipboard.h"

#include <windows.h>

#include "native/clipboard.h"
#include "native/loop.h"
#include "native/native.h"
#include "runtime/functions.h"
#include "source/classes/bitmap.h"
#include "source/classes/members.h"
#include "source/classes/window.h"

namespace xb {

XB_CLASS(TClipBoard, HBObject) {
  c.data("nFormat", &TClipBoard::nFormat)
      .data("oWnd", &TClipBoard::oWnd)
      .method<&TClipBoard::New>("New")
      .method<&TClipBoard::Clear>("Clear")
      .method<&TClipBoard::Open>("Open")
      .method<&TClipBoard::Empty>("Empty")
      .method<&TClipBoard::Close>("Close")
      .method<&TClipBoard::IsEmpty>("IsEmpty")
      .method<&TClipBoard::SetData>("SetData")
      .method<&TClipBoard::GetData>("GetData")
      .method<&TClipBoard::SetText>("SetText")
      .method<&TClipBoard::GetBitmap>("GetBitmap")
      .method<&TClipBoard::SetBitmap>("SetBitmap")
      .method<&TClipBoard::SetMetaFile>("SetMetaFile")
      .method<&TClipBoard::GetMeta>("GetMetaFile")
      .method<&TClipBoard::GetText>("GetText")
      .method<&TClipBoard::End>("End");
}

Value TClipBoard::New(const Value& nFormatArg, const Value& oWndArg) {
  // A nil format falls back to CF_TEXT, so New() with no arguments makes a text clipboard.
  nFormat = nFormatArg.isNil() ? Value(CF_TEXT) : nFormatArg;
  if (!oWndArg.isNil()) {
    oWnd = oWndArg;
  } else {
    // With no window given, the object for the message loop's main window handle is looked up;
    // when that is not an object, the default window opens the clipboard.
    const Value main = fn::OWNDFROMHWND(native::handleValue(native::loopState().mainWindow));
    oWnd = main.isObject() ? main : defaultWindow();
  }
  return Value(this);
}

Value TClipBoard::Clear() {
  Open();
  Empty();
  return Close();
}

Value TClipBoard::Open() {
  auto* owner = as<TWindow>(oWnd);
  // When oWnd is not a TWindow, a nil handle is passed to OPENCLIPBOARD.
  return fn::OPENCLIPBOARD(owner ? owner->hWnd : Value());
}
Value TClipBoard::Empty() { return fn::EMPTYCLIPBOARD(); }
Value TClipBoard::Close() { return fn::CLOSECLIPBOARD(); }

Value TClipBoard::IsEmpty() {
  // If the clipboard cannot be opened, it is reported as empty and Close is not called, since
  // nothing was opened.
  if (!Open().asLogical()) return Value(true);
  bool empty = true;
  // A non-numeric format is treated as 0. That case, and any format other than these three, keeps
  // empty at true.
  switch (nFormat.isNumber() ? nFormat.asInt() : 0) {
    case CF_TEXT: empty = fn::GETCLPDATA(CF_TEXT).asString().empty(); break;
    // Bitmaps are only tested for availability, and their data is never fetched.
    case CF_BITMAP: empty = !IsClipboardFormatAvailable(CF_BITMAP); break;
    case CF_ENHMETAFILE: empty = fn::GETCLPDATA(CF_ENHMETAFILE).asInt() == 0; break;
    default: break;
  }
  Close();
  return Value(empty);
}

// SetData and GetData use nFormat and neither open nor close the clipboard here, so the caller
// brackets them with Open and Close.
Value TClipBoard::SetData(const Value& xData) { return fn::SETCLIPBOARDDATA(nFormat, xData); }
Value TClipBoard::GetData() { return fn::GETCLPDATA(nFormat); }

Value TClipBoard::put(int format, const Value& data) {
  // When opening fails, the clipboard is left untouched and false is returned.
  if (!Open().asLogical()) return Value(false);
  Empty();
  const bool set = fn::SETCLIPBOARDDATA(format, data).asLogical();
  // Close runs even when setting failed, so a failed set never leaves the clipboard open.
  const bool closed = Close().asLogical();
  return Value(set && closed);
}

Value TClipBoard::take(int format, const Value& whenClosed) {
  // whenClosed is what the caller gets when the clipboard cannot be opened: "" for text and 0 for
  // bitmaps and metafiles.
  if (!Open().asLogical()) return whenClosed;
  const Value data = fn::GETCLPDATA(format);
  Close();
  return data;
}

// Text that is not a string becomes "", so the clipboard is still emptied and gets empty text.
Value TClipBoard::SetText(const Value& cText) { return put(CF_TEXT, cText.isString() ? cText : Value("")); }
Value TClipBoard::GetBitmap() { return take(CF_BITMAP, Value(0)); }
Value TClipBoard::SetBitmap(const Value& oBitmap) {
  auto* bitmap = as<TBitmap>(oBitmap);
  // Anything that is not a TBitmap puts a nil handle.
  return put(CF_BITMAP, bitmap ? bitmap->hBitmap : Value());
}
// The clipboard takes no metafile through the native layer: the format is
// emptied and nothing set, whatever the metafile object holds.
Value TClipBoard::SetMetaFile(const Value&) { return put(CF_ENHMETAFILE, Value()); }
Value TClipBoard::GetMeta() { return take(CF_ENHMETAFILE, Value(0)); }
Value TClipBoard::GetText() { return take(CF_TEXT, Value("")); }
Value TClipBoard::End() { return Close(); }

}  // namespace xb
