// Memo files: DBT (512-byte blocks, a memo ends at 0x1A) and FPT (a block
// size of its own, each memo with a big-endian type and length in front,
// binary-safe). A memo is found by the block number stored in its field.
//
// Blocks are reused as the runtime reuses them: in an FPT a rewritten memo
// that fits its old blocks stays where it was, and a longer one also stays
// when its blocks are the last of the file; otherwise, and always in a
// DBT, it goes to the next free block.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/os.h"
#include "runtime/rdd/dbf.h"

namespace xb::rdd {

class MemoFile {
public:
  // The memo file of a table: its name with the memo type's extension.
  static std::string pathFor(const std::string& tablePath, MemoType type);
  static std::unique_ptr<MemoFile> open(const std::string& path, MemoType type, bool shared, bool readOnly);
  static void create(const std::string& path, MemoType type, int blockSize);

  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  MemoType type() const { return type_; }
  const std::string& path() const { return path_; }
  std::uint32_t blockSize() const { return blockSize_; }

  // The memo stored at `block`; `text` tells whether it is text (an FPT
  // block of type 1, any DBT memo) or binary. A DBT block past the end of
  // the file reads as empty; an FPT one raises the read error.
  std::string read(std::uint32_t block, bool* text = nullptr);
  // Stores `data` in place of the memo at oldBlock (0: none) and answers
  // the block to put in the field, 0 for an empty memo.
  std::uint32_t write(std::uint32_t oldBlock, std::string_view data);
  // The bytes a variant field keeps past its own width: `n` of them from
  // `block` on, as they are, with no memo header. A new run of them always
  // goes to the next free block.
  std::string readRaw(std::uint32_t block, std::size_t n);
  std::uint32_t writeRaw(std::string_view data);
  // Drops every memo: the file keeps its header, whose next free block is
  // the first after it again.
  void zap();
  // Asks the system to put what was written on the disk.
  void commit();

private:
  MemoFile() = default;
  std::uint32_t readNextFree();
  bool leftAtEnd(std::uint32_t next);
  void writeNextFree(std::uint32_t next);
  std::uint32_t blocksFor(std::uint64_t bytes) const;
  std::uint64_t storedLength(std::uint32_t block);
  [[noreturn]] void ioError(int genCode, int subCode, const char* what) const;

  std::string path_;
  os::File file_;
  MemoType type_ = MemoType::Dbt;
  bool shared_ = false;
  bool readOnly_ = false;
  std::uint32_t blockSize_ = 512;
  std::uint32_t firstBlock_ = 1;  // blocks before it hold the header
  bool flexFile_ = false;         // an FPT with the FlexFile header after its own
  std::uint64_t fileSize_ = 0;
  bool unsynced_ = false;  // written since the last commit
};

inline constexpr int kDefaultFptBlockSize = 64;

// The memo file's lock in shared use, as the reference runtime takes it
// around each memo write: the first byte, write-locked with a wait.
inline constexpr std::uint64_t kMemoLockOffset = 0;
inline constexpr std::uint64_t kMemoLockLength = 1;

}  // namespace xb::rdd
