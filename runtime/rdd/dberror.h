// Failures of the storage layer. The work-area layer turns a DbError into
// the runtime error (through the error block); the storage layer itself
// never writes anything after detecting one.
#pragma once
#include <exception>
#include <string>

#include "runtime/error.h"

namespace xb::rdd {

// The drivers' subcodes.
enum DbSubCode : int {
  EDBF_UNSUPPORTED = 1000, EDBF_OPEN_DBF = 1001, EDBF_OPEN_MEMO = 1002, EDBF_OPEN_INDEX = 1003, EDBF_CREATE_DBF = 1004,
  EDBF_CREATE_MEMO = 1005, EDBF_CREATE_INDEX = 1006, EDBF_READ = 1010, EDBF_WRITE = 1011,
  EDBF_CORRUPT = 1012, EDBF_DATATYPE = 1020, EDBF_DATAWIDTH = 1021, EDBF_UNLOCKED = 1022,
  EDBF_SHARED = 1023, EDBF_APPENDLOCK = 1024, EDBF_READONLY = 1025, EDBF_INVALIDKEY = 1026, EDBF_LIMITEXCEEDED = 1027,
  EDBF_LOCKED = 1038,
  EDBF_MEMO_UNNAMED = 1056, EDBF_NOTINDEXED = 1201,
};

struct DbError : std::exception {
  int genCode = 0;
  int subCode = 0;
  int osCode = 0;
  std::string fileName;
  std::string detail;  // what exactly was wrong, for the operator
  bool canDefault = false;
  bool canRetry = false;
  // Said in place of the generic code's description when that would
  // mislead: a table in a format this runtime does not read is not damaged.
  std::string ownDescription;

  // The runtime's description of the generic code ("Open error"...), or
  // the error's own.
  std::string description() const;
  const char* what() const noexcept override;

private:
  mutable std::string text_;
};

// The description the runtime gives a generic code of the database errors.
const char* dbDescription(int genCode) noexcept;

[[noreturn]] void raise(int genCode, int subCode, const std::string& fileName, std::string detail = {},
                        int osCode = 0, bool canDefault = false, bool canRetry = false);
// A damaged file: EG_CORRUPTION with the reason.
[[noreturn]] void corrupt(const std::string& fileName, std::string detail);
// A sound file this runtime does not read: the corruption error's codes,
// as the reference raises them, with a description that says so.
[[noreturn]] void unsupported(const std::string& fileName, std::string description, std::string detail);

}  // namespace xb::rdd
