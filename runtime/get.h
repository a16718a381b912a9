// The Get class: masked editing of one variable through its set/get block.
//
// While focused (SetFocus .. KillFocus) the Get holds the variable's value
// formatted by its picture in `buffer`, a cursor `pos` (1-based) that only
// rests on editable positions of the template, and the state flags of the
// edit. The methods move the cursor and edit the buffer; Assign converts
// the buffer back to the variable's type (unTransform) and stores it.
//
// Library classes subclass it in C++: every method is virtual and is
// registered by name, so that an override (a Display that shows the buffer
// elsewhere, for example) is what the other methods and messages reach.
// Assigning `buffer`, `pos` or `picture` by message (_buffer, _pos,
// _picture) goes through assignBuffer, assignPos and assignPicture, which
// keep the edit state consistent (C++ code calls them for the same
// effect); the other DATA are plain.
#pragma once
#include <string>

#include "runtime/object.h"
#include "runtime/transform.h"

namespace xb {

class Get : public HBObject {
  XB_OBJECT(Get)
public:
  Value block, name, row{0}, col{0}, picture, colorSpec, cargo;
  Value buffer, pos{0}, original, type{"U"}, changed{false}, rejected{false}, typeOut{false}, clear{false},
      hasFocus{false}, badDate{false}, decPos{0};

  // GETNEW(nRow, nCol, bBlock, cName, cPicture, cColor); answers the Get.
  virtual Value New(const Value& nRow, const Value& nCol, const Value& bBlock, const Value& cName,
                    const Value& cPicture, const Value& cColor);

  virtual Value SetFocus();
  virtual Value KillFocus();
  virtual Value Assign();        // the variable takes unTransform()
  virtual Value UpdateBuffer();  // the buffer is rebuilt from the variable
  virtual Value Reset();         // the same, and the cursor goes home
  virtual Value VarGet();
  virtual Value VarPut(const Value& x);
  virtual Value unTransform();   // the buffer as a value of the variable's type
  virtual Value Display();       // shows the Get; this runtime has no console, so it shows nothing

  virtual Value Home();
  virtual Value End();
  virtual Value Left();
  virtual Value Right();
  virtual Value WordLeft();
  virtual Value WordRight();
  virtual Value ToDecPos();
  virtual Value BackSpace();
  virtual Value Delete();
  virtual Value DelEnd();
  virtual Value Insert(const Value& cChar);
  virtual Value OverStrike(const Value& cChar);

  virtual Value assignBuffer(const Value& v);
  virtual Value assignPos(const Value& v);
  virtual Value assignPicture(const Value& v);

protected:
  bool isEditable(size_t p) const;  // 1-based position of the buffer
  size_t firstEditable() const;     // 0 when there is none
  size_t lastEditable() const;

private:
  void parse(const Value& v);
  std::string putMask(const Value& v, bool blankZero) const;
  void deleteAll();
  char input(char c);  // the character as it goes into the buffer, 0 when rejected
  bool isBadDate() const;
  void setBuffer(std::string s);
  void setPosition(size_t p) { pos = static_cast<int64_t>(p); }
  size_t position() const { return pos.asInt() > 0 ? static_cast<size_t>(pos.asInt()) : 0; }
  void typeChar(const Value& cChar, bool insert);
  void updateDecPos();

  Picture pic_;
  std::string mask_;        // the editing template, one character per buffer position
  std::string dateFormat_;  // a date's display format
  size_t pointAt_ = 0;      // a number's decimal point in the template, 1-based; 0 when none
  char kind_ = 'U';         // C N D L, or U for a value the Get cannot edit
};

}  // namespace xb
