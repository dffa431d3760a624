// The disassembler's files: the text files it reads whole, the compiled input, read as far as the
// disassembler can use it, and the part files the disassembly writes, each created when its part
// begins and removed again if the run stops before it ends.
//
// Every file read must be a regular file: a FIFO would hold the run, and a device never ends. A
// part file is always a new regular file: whatever stands at its path is removed first (a link
// goes, its target stays), and a FIFO, device, socket or folder there stops the run before
// anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mavren/byte_reader.h"
#include "mavren/writer.h"
#include "platform/error.h"
#include "platform/input_file.h"
#include "platform/progress_line.h"

namespace mavren {

// A file's bytes, in memory that the system maps in one piece when it is taken, so that a large
// input is not faulted in page by page.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  ~FileBytes();

  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(data_), size_};
  }
  std::string_view text() const { return {data_, size_}; }

 private:
  friend FileBytes ReadWholeFile(const std::string& path, std::string_view what);
  friend class ScriptFile;
  // Room for |capacity| bytes, the bytes held kept. Throws std::bad_alloc.
  void Reserve(size_t capacity);
  // Reads the open |file| up to |limit| bytes. Throws platform::Error.
  void ReadFrom(const platform::InputFile& file, uint64_t limit, const std::string& path,
                std::string_view what);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The bytes of the file at |path| (a stored path), read in one go. Throws platform::Error
// "PATH: unable to read the WHAT: REASON" when it is missing or cannot be read, and "PATH: the
// WHAT is a FIFO, not a regular file" for anything but a regular file.
FileBytes ReadWholeFile(const std::string& path, std::string_view what);

// The compiled input. No instruction can begin past kMaxLabelOffset, so only the bytes up to there
// and one instruction more are read at once; a larger file has its length from the file system,
// and the bytes past those are read only where the header or a part's walk leads.
class ScriptFile : public ImageTail {
 public:
  // Opens and reads the file at |path| (a stored path); throws platform::Error as ReadWholeFile.
  explicit ScriptFile(const std::string& path);

  ScriptImage image() { return {head_.bytes(), size_, this}; }

  const uint8_t* Fetch(int64_t offset, int64_t count) override;

 private:
  // A block of the file past the head: two of them, so that loading one leaves the bytes of the
  // other where a fetch just before left them.
  struct Block {
    int64_t start = 0;
    int64_t filled = 0;
    std::unique_ptr<uint8_t[]> bytes;
  };

  std::string path_;
  platform::InputFile file_;
  FileBytes head_;
  int64_t size_ = 0;
  Block blocks_[2];
  int last_ = 0;  // the block the last fetch used
};

// The program's PartSink: every part to its own file; the progress bar's maximum is the input's
// length and its value, after each part, the offset the part's walk stopped at.
struct PartFileRules {
  // Stop before the first part is written when any part's file exists already, so a run never
  // replaces a person's edited sources by accident.
  bool keep_existing = false;
  std::string create_folder;     // made, with the folders above it, before the first part
  std::FILE* written = nullptr;  // where the path of each file written is listed, one a line
};

class PartFiles : public PartSink {
 public:
  // |progress| may be null.
  explicit PartFiles(platform::ProgressLine* progress, PartFileRules rules = {})
      : progress_(progress), rules_(std::move(rules)) {}
  PartFiles(const PartFiles&) = delete;
  PartFiles& operator=(const PartFiles&) = delete;
  // Removes the file of a part that was begun and not ended.
  ~PartFiles() override;

  // Stops the run, with platform::Error, before anything is written: when something other than a
  // file or a symbolic link stands at a part's path, when the file there is an input of the run,
  // when existing files are kept and a part's file exists; and when the folder cannot be made.
  void Start(int64_t input_length, const std::vector<std::string>& paths) override;
  // Removes the file or link at |path| and creates a new file there. Throws platform::Error when
  // that fails.
  void BeginPart(const std::string& path) override;
  // Throws platform::Error, after removing the file, when a write fails.
  void Write(std::string_view text) override;
  void EndPart(int64_t read_offset) override;

 private:
  // Closes and removes the file being written.
  void Abandon();
  platform::Error Failure(std::string_view action) const;
  // Prepare for the path as the file system knows it.
  void Check(const std::string& path, const std::string& native_path) const;

  platform::ProgressLine* progress_;
  PartFileRules rules_;
  int64_t input_length_ = 0;
  int fd_ = -1;
  std::string path_;         // as stored, for messages
  std::string native_path_;  // as created
};

}  // namespace mavren
