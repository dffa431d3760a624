// The kind is looked at twice: before the open, so that a device is never opened at all (opening
// some has effects of its own), and on the open file, in case the path changed in between. The
// open is non-blocking, which keeps a FIFO put there in that moment from holding the run.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/paths.h"
#include "platform/run_scope.h"

namespace platform {
namespace {

bool MeansMissing(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR || error_number == ENAMETOOLONG;
}

}  // namespace

InputFile InputFile::Open(std::string_view stored) {
  InputFile file;
  // A path holding a zero byte would be cut there by the system and reach another file.
  if (stored.empty() || stored.find('\0') != std::string_view::npos) {
    file.fault_ = Fault::kMissing;
    file.error_number_ = ENOENT;
    return file;
  }
  const std::string native = NativePath(stored);
  auto fail = [&file](int error_number) {
    file.fault_ = MeansMissing(error_number) ? Fault::kMissing : Fault::kUnreadable;
    file.error_number_ = error_number;
    return std::move(file);
  };
  auto not_regular = [&file](mode_t mode) {
    file.fault_ = Fault::kNotRegular;
    file.mode_ = mode;
    return std::move(file);
  };
  struct stat info;
  if (stat(native.c_str(), &info) != 0) return fail(errno);
  // A folder is reported as the system reports reading one.
  if (S_ISDIR(info.st_mode)) return fail(EISDIR);
  if (!S_ISREG(info.st_mode)) return not_regular(info.st_mode);
  const int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  file.fd_ = fd;
  if (fstat(fd, &info) != 0) return fail(errno);
  if (!S_ISREG(info.st_mode)) return not_regular(info.st_mode);
  file.size_ = static_cast<uint64_t>(info.st_size);
  NoteInputFile(stored, FileIdentity{info.st_dev, info.st_ino});
  return file;
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      fault_(other.fault_),
      size_(other.size_),
      mode_(other.mode_),
      error_number_(other.error_number_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    fault_ = other.fault_;
    size_ = other.size_;
    mode_ = other.mode_;
    error_number_ = other.error_number_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

std::string InputFile::Reason() const {
  if (fault_ == Fault::kNotRegular) {
    return "is " + std::string(FileKindName(mode_)) + ", not a regular file";
  }
  return std::strerror(error_number_);
}

Error InputFile::Failure(std::string_view path) const {
  if (fault_ == Fault::kNotRegular) return NotRegularFileError(path, mode_);
  return UnreadableFileError(path, error_number_);
}

std::string_view FileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISREG(mode)) return "a regular file";
  return "a special file";
}

Error NotRegularFileError(std::string_view path, mode_t mode) {
  std::string message(path);
  message.append(" is ").append(FileKindName(mode)).append(", not a regular file");
  return Error(message);
}

Error UnreadableFileError(std::string_view path, int error_number) {
  std::string message = "Unable to read ";
  message.append(path).append(": ").append(std::strerror(error_number));
  return Error(message);
}

}  // namespace platform
