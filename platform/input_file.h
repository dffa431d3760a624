// Opening the files the tools read. An input must be a regular file once symbolic links are
// followed: a FIFO would keep a reader waiting for a writer that never comes, and a device such as
// /dev/zero never ends. Opening never waits, and the kind is checked before anything is read.
// Every file opened joins the inputs of the open run scope (see run_scope.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

class InputFile {
 public:
  enum class Fault {
    kNone,
    kMissing,     // nothing at the path (or a link to nothing)
    kNotRegular,  // a FIFO, device or socket
    kUnreadable,  // there, but the system refuses it (no permission, an input/output error), or
                  // a folder (EISDIR)
  };

  // Opens the file at |stored| (a stored path text, see paths.h) for reading.
  static InputFile Open(std::string_view stored);

  InputFile() = default;  // holds no file

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  ~InputFile();  // closes the file

  Fault fault() const { return fault_; }
  int fd() const { return fd_; }
  // Of a regular file, as the file system gives it.
  uint64_t size() const { return size_; }
  // The file's mode, for kNotRegular.
  mode_t mode() const { return mode_; }
  // The system's error number, for kUnreadable.
  int error_number() const { return error_number_; }
  // Why the file cannot be read, for kNotRegular and kUnreadable: "is a FIFO, not a regular
  // file", or the system's text ("Permission denied").
  std::string Reason() const;
  // The failure as the assembler words it, for kNotRegular and kUnreadable: "PATH is a FIFO, not
  // a regular file", "Unable to read PATH: Permission denied".
  Error Failure(std::string_view path) const;

 private:
  int fd_ = -1;
  Fault fault_ = Fault::kNone;
  uint64_t size_ = 0;
  mode_t mode_ = 0;
  int error_number_ = 0;
};

// What a file of |mode| is, for messages: "a folder", "a FIFO", "a character device", ...
std::string_view FileKindName(mode_t mode);

// "PATH is a FIFO, not a regular file".
Error NotRegularFileError(std::string_view path, mode_t mode);
// "Unable to read PATH: REASON", with the system's text for |error_number|.
Error UnreadableFileError(std::string_view path, int error_number);

}  // namespace platform
