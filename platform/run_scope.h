// What one run of a tool remembers about the file system while it lasts:
// - the files it reads (and those it is going to read, such as a result file it edits at the
//   end), so that it can refuse to write over any of them, whatever path names them;
// - the listings of the folders it searched for a name in another letter case, so that a folder
//   is read once per run however many names are looked up in it.
//
// A tool opens one scope for its run; the platform's readers and path look-ups use the scope that
// is open. Without one nothing is remembered and every look-up lists its folder again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"

namespace platform {

class RunScope {
 public:
  RunScope();  // opens the scope; a scope opened while another is open replaces it until closed
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // The open scope, or null.
  static RunScope* Current();

  // Folder listing for case-insensitive look-up: the names of a folder by their upper-cased
  // spelling, each the first in byte order among those that upper-case alike.
  using Listing = std::unordered_map<std::string, std::string>;
  // The listing of |folder| (a native path, "" for the current directory) taken earlier in the
  // run, or null.
  const Listing* FindListing(const std::string& folder) const;
  void KeepListing(const std::string& folder, Listing listing);
  // Listings go stale when the run itself adds or removes names; it forgets them then.
  void ForgetListings() { listings_.clear(); }

  // A file the run reads: the file it is, when it exists, and the folder entry that names it.
  struct Input {
    std::string name;  // the path as the run names it, for messages
    std::optional<FileIdentity> file;
    std::optional<FileIdentity> folder;
    std::string entry;  // the name in |folder|, as the file system spells it
  };
  const std::vector<Input>& inputs() const { return inputs_; }
  void AddInput(Input input) { inputs_.push_back(std::move(input)); }

 private:
  RunScope* previous_;
  std::unordered_map<std::string, Listing> listings_;
  std::vector<Input> inputs_;
};

// Notes the file at |stored| (see paths.h) as an input of the open scope's run, whether it exists
// yet or not: a tool calls it for its own executable and for files it reads only at the end. Does
// nothing without a scope.
void NoteInput(std::string_view stored);
// Notes the file a reader has just opened: |identity| is that of the open file.
void NoteInputFile(std::string_view stored, FileIdentity identity);

// The name of the run's input that |stored| names, the same file by identity (so links and other
// spellings are caught) or, for an input that does not exist yet, the same folder entry, letter
// case aside. None when it names no input, or without a scope.
std::optional<std::string> InputNamedBy(std::string_view stored);

// Forgets the open scope's folder listings; for code that creates, removes or renames files.
void ForgetFolderListings();

}  // namespace platform
