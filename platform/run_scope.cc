// The open scope is a plain pointer: both tools run on one thread, and a scope lives on the stack
// of the run it belongs to.
#include "platform/run_scope.h"

#include <sys/stat.h>

#include "platform/text.h"

namespace platform {
namespace {

RunScope* open_scope = nullptr;

std::optional<FileIdentity> IdentityAt(const std::string& native) {
  struct stat info;
  if (stat(native.empty() ? "." : native.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Where a native path's file is or would be: its identity, its folder's and its entry's name.
RunScope::Input Locate(std::string name, const std::string& native) {
  RunScope::Input input;
  input.name = std::move(name);
  input.file = IdentityAt(native);
  input.folder = IdentityAt(std::string(FolderPart(native)));
  input.entry = std::string(FileNamePart(native));
  return input;
}

}  // namespace

RunScope::RunScope() : previous_(open_scope) { open_scope = this; }

RunScope::~RunScope() { open_scope = previous_; }

RunScope* RunScope::Current() { return open_scope; }

const RunScope::Listing* RunScope::FindListing(const std::string& folder) const {
  const auto found = listings_.find(folder);
  return found == listings_.end() ? nullptr : &found->second;
}

void RunScope::KeepListing(const std::string& folder, Listing listing) {
  listings_[folder] = std::move(listing);
}

void NoteInput(std::string_view stored) {
  if (RunScope* scope = RunScope::Current()) {
    scope->AddInput(Locate(std::string(stored), NativePath(stored)));
  }
}

void NoteInputFile(std::string_view stored, FileIdentity identity) {
  if (RunScope* scope = RunScope::Current()) {
    scope->AddInput({std::string(stored), identity, std::nullopt, {}});
  }
}

std::optional<std::string> InputNamedBy(std::string_view stored) {
  const RunScope* scope = RunScope::Current();
  if (scope == nullptr || stored.empty()) return std::nullopt;
  const RunScope::Input output = Locate({}, NativePath(stored));
  for (const RunScope::Input& input : scope->inputs()) {
    if (input.file && output.file && *input.file == *output.file) return input.name;
    // An input that was not there when noted is found by its place: the same entry of the same
    // folder, as the case-insensitive look-up would find it.
    if (!input.file && input.folder && input.folder == output.folder &&
        EqualsIgnoringAsciiCase(input.entry, output.entry)) {
      return input.name;
    }
  }
  return std::nullopt;
}

void ForgetFolderListings() {
  if (RunScope* scope = RunScope::Current()) scope->ForgetListings();
}

}  // namespace platform
