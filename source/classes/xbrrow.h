// A snapshot of one row of an extended browse: the values of its columns
// as they were when taken, changed by the columns' headers used as
// messages (oRow:Name, oRow:_Name), and written back together by Save.
#pragma once
#include <string>

#include "runtime/object.h"

namespace xb {

class TXbrRow : public HBObject {
  XB_OBJECT(TXbrRow)
public:
  Value oBrw, nRecNo, nKeyNo, aHeaders, aOriginals, aValues, bSave;

  // New(oBrw, uBookMark, nKeyNo, aHeaders, aValues): the headers and the
  // original values are copies; aValues is kept as given.
  Value New(Args& a);
  Value Save();
  Value Undo();
  Value Modified();
  // A header read or assigned by its name, in any letter case.
  Value headerMessage(const std::string& message, Args& a);
};

}  // namespace xb
