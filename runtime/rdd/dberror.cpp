/*
 * Gives each generic database code its runtime description and builds and throws DbError. raise
 * fills every field and throws; corrupt and unsupported are shorthands built on the same codes,
 * unsupported also setting the description that replaces the generic one. what() composes its
 * message on each call into a mutable member, so the pointer it answers lives as long as the error
 * or until what() is called again.
 */
#include "runtime/rdd/dberror.h"

namespace xb::rdd {

const char* dbDescription(int genCode) noexcept {
  switch (genCode) {
    case EG_CREATE: return "Create error";
    case EG_OPEN: return "Open error";
    case EG_CLOSE: return "Close error";
    case EG_READ: return "Read error";
    case EG_WRITE: return "Write error";
    case EG_UNSUPPORTED: return "Operation not supported";
    case EG_LIMIT: return "Limit exceeded";
    case EG_CORRUPTION: return "Corruption detected";
    case EG_DATATYPE: return "Data type error";
    case EG_DATAWIDTH: return "Data width error";
    case EG_NOTABLE: return "Workarea not in use";
    case EG_NOORDER: return "Workarea not indexed";
    case EG_SHARED: return "Exclusive required";
    case EG_UNLOCKED: return "Lock required";
    case EG_READONLY: return "Write not allowed";
    case EG_APPENDLOCK: return "Append lock failed";
    case EG_LOCK: return "Lock failure";
    default: return "Error";
  }
}

std::string DbError::description() const { return ownDescription.empty() ? dbDescription(genCode) : ownDescription; }

// Description, then ": detail", then " (file)", each part only when present: EG_OPEN with detail
// "x" on "a.dbf" reads "Open error: x (a.dbf)".
const char* DbError::what() const noexcept {
  try {
    text_ = description();
    if (!detail.empty()) text_ += ": " + detail;
    if (!fileName.empty()) text_ += " (" + fileName + ")";
  } catch (...) {
    return "database error";
  }
  return text_.c_str();
}

namespace {

// Leaves osCode at 0 and both canDefault and canRetry false; raise sets them after.
DbError error(int genCode, int subCode, const std::string& fileName, std::string detail) {
  DbError e;
  e.genCode = genCode;
  e.subCode = subCode;
  e.fileName = fileName;
  e.detail = std::move(detail);
  return e;
}

}  // namespace

void raise(int genCode, int subCode, const std::string& fileName, std::string detail, int osCode, bool canDefault,
           bool canRetry) {
  DbError e = error(genCode, subCode, fileName, std::move(detail));
  e.osCode = osCode;
  e.canDefault = canDefault;
  e.canRetry = canRetry;
  throw e;
}

void corrupt(const std::string& fileName, std::string detail) {
  raise(EG_CORRUPTION, EDBF_CORRUPT, fileName, std::move(detail));
}

void unsupported(const std::string& fileName, std::string description, std::string detail) {
  // Thrown with no OS code and neither default nor retry allowed.
  DbError e = error(EG_CORRUPTION, EDBF_CORRUPT, fileName, std::move(detail));
  e.ownDescription = std::move(description);
  throw e;
}

}  // namespace xb::rdd
