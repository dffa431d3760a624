// POSIX file access for the disassembler. Every path goes through platform::NativePath, so "\"
// separates like "/" and letter case is matched the way the paths of the system expect.
#include "mavren/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "platform/config_search.h"
#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/paths.h"
#include "platform/run_scope.h"

namespace mavren {
namespace {

// The bytes the disassembler can use: an instruction that begins at the last offset a label can
// mark, and everything before it.
constexpr int64_t kHeadSize = kMaxLabelOffset + 1 + kMaxInstructionSize;
// A block of the file past the head, read when a fetch leads there.
constexpr int64_t kBlockSize = int64_t{1} << 20;
constexpr int64_t kBlockAlignment = 4096;

platform::Error ReadFailure(const std::string& path, std::string_view what, int error) {
  return platform::Error(path + ": unable to read the " + std::string(what) + ": " +
                         std::strerror(error));
}

// The open file at |path|; throws for one that is missing, unreadable or no regular file.
platform::InputFile OpenInput(const std::string& path, std::string_view what,
                              platform::InputFile file) {
  switch (file.fault()) {
    case platform::InputFile::Fault::kNone:
      return file;
    case platform::InputFile::Fault::kNotRegular:
      throw platform::Error(path + ": the " + std::string(what) + " " + file.Reason());
    default:
      throw ReadFailure(path, what, file.error_number());
  }
}

}  // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

FileBytes::~FileBytes() {
  if (data_) munmap(data_, capacity_);
}

void FileBytes::Reserve(size_t capacity) {
  void* memory = data_ ? mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                       : mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(memory);
  capacity_ = capacity;
}

void FileBytes::ReadFrom(const platform::InputFile& file, uint64_t limit, const std::string& path,
                         std::string_view what) {
  // One byte more than the file's size, so that the read that finds the end needs no growth; a
  // file that grows meanwhile gets more room, up to |limit|.
  Reserve(std::min<uint64_t>(file.size(), limit) + 1);
  while (size_ < limit) {
    if (size_ == capacity_) Reserve(std::min<uint64_t>(capacity_ * 2, limit));
    const ssize_t count = read(file.fd(), data_ + size_, capacity_ - size_);
    if (count < 0 && errno == EINTR) {
      platform::CheckInterrupt();
      continue;
    }
    if (count < 0) throw ReadFailure(path, what, errno);
    if (count == 0) break;
    size_ += count;
  }
}

FileBytes ReadWholeFile(const std::string& path, std::string_view what) {
  const platform::InputFile file = OpenInput(path, what, platform::InputFile::Open(path));
  FileBytes bytes;
  bytes.ReadFrom(file, std::numeric_limits<uint64_t>::max(), path, what);
  return bytes;
}

ScriptFile::ScriptFile(const std::string& path)
    : path_(path), file_(OpenInput(path, "input file", platform::InputFile::Open(path))) {
  head_.ReadFrom(file_, kHeadSize, path, "input file");
  size_ = std::max<int64_t>(static_cast<int64_t>(file_.size()), head_.size_);
}

const uint8_t* ScriptFile::Fetch(int64_t offset, int64_t count) {
  for (const int b : {last_, 1 - last_}) {
    const Block& block = blocks_[b];
    if (offset >= block.start && offset + count <= block.start + block.filled) {
      last_ = b;
      return block.bytes.get() + (offset - block.start);
    }
  }
  // The block the last fetch did not use is loaded, from just before |offset| on.
  last_ = 1 - last_;
  Block& block = blocks_[last_];
  if (!block.bytes) block.bytes = std::make_unique<uint8_t[]>(kBlockSize);
  block.start = offset / kBlockAlignment * kBlockAlignment;
  block.filled = 0;
  while (block.filled < kBlockSize) {
    const ssize_t got = pread(file_.fd(), block.bytes.get() + block.filled,
                              kBlockSize - block.filled, block.start + block.filled);
    if (got < 0 && errno == EINTR) {
      platform::CheckInterrupt();
      continue;
    }
    if (got < 0) throw ReadFailure(path_, "input file", errno);
    if (got == 0) break;
    block.filled += got;
  }
  if (offset + count > block.start + block.filled) return nullptr;  // the file has shrunk
  return block.bytes.get() + (offset - block.start);
}

PartFiles::~PartFiles() { Abandon(); }

void PartFiles::Start(int64_t input_length, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) Check(path, platform::NativePath(path));
  if (rules_.keep_existing) {
    for (const std::string& path : paths) {
      struct stat status;
      if (lstat(platform::NativePath(path).c_str(), &status) == 0) {
        throw platform::Error(path + ": the file exists; --force replaces it");
      }
    }
  }
  if (!rules_.create_folder.empty()) platform::CreateFolders(rules_.create_folder, 0777);
  input_length_ = input_length;
  if (progress_) progress_->SetMaximum(input_length);
}

void PartFiles::Check(const std::string& path, const std::string& native_path) const {
  struct stat status;
  if (lstat(native_path.c_str(), &status) != 0) return;  // nothing there: the file will be new
  if (S_ISLNK(status.st_mode)) return;                   // the link goes, its target stays
  if (!S_ISREG(status.st_mode)) {
    throw platform::Error(path + ": " + std::string(platform::FileKindName(status.st_mode)) +
                          " stands at the part file's path");
  }
  if (const std::optional<std::string> input = platform::InputNamedBy(native_path)) {
    throw platform::Error("Output " + path + " is also an input of this run (" + *input + ")");
  }
}

void PartFiles::BeginPart(const std::string& path) {
  Abandon();
  path_ = path;
  native_path_ = platform::NativePath(path);
  Check(path, native_path_);
  // Whatever stands at the path is removed, not written through: a link's target and a hard
  // link's twin may lie anywhere, and are no files of this run. (Removing also spares the cost a
  // truncated file can have: a file system may flush its new content when it is closed.) The new
  // file is then created where nothing is, and never through a link put there meanwhile.
  if (unlink(native_path_.c_str()) != 0 && errno != ENOENT) throw Failure("replace");
  platform::ForgetFolderListings();
  fd_ = open(native_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) throw Failure("create");
}

void PartFiles::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = write(fd_, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = ENOSPC;
      const platform::Error error = Failure("write");
      Abandon();
      throw error;
    }
    text.remove_prefix(count);
  }
}

void PartFiles::EndPart(int64_t read_offset) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    const platform::Error error = Failure("write");
    unlink(native_path_.c_str());
    throw error;
  }
  if (rules_.written) std::fprintf(rules_.written, "%s\n", path_.c_str());
  if (progress_) progress_->SetValue(std::clamp<int64_t>(read_offset, 0, input_length_));
}

void PartFiles::Abandon() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(native_path_.c_str());
}

platform::Error PartFiles::Failure(std::string_view action) const {
  return platform::Error(path_ + ": unable to " + std::string(action) +
                         " the file: " + std::strerror(errno));
}

}  // namespace mavren
