// Accelerator tables: items of key, flags and command that become the
// single table the message loop translates keys against.
#pragma once
#include "runtime/object.h"

namespace xb {

class TAccTable : public HBObject {
  XB_OBJECT(TAccTable)
public:
  Value nHandle, aItems;

  Value New();
  Value Activate();
  Value Add(const Value& nKey, const Value& nFlags, const Value& nCmd);
  Value DeActivate();
  Value Del(const Value& nKey, const Value& nFlags);
  Value End();
};

}  // namespace xb
