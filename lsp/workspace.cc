/*
 * Keeps the owner project of each open document and builds projects only when asked. The event
 * methods (Opened, Changed, Closed, FilesChanged) only record state: documents in touched_,
 * projects marked stale, and clearings queued in dropped_. The building happens in Refresh, or
 * through Built when AnalysisFor or Analyses needs a result. Discover picks an owner: the
 * configured project, else the first candidate whose analysis reads the document, else the
 * document itself. Refresh builds, finds owners again for orphaned documents, builds once more,
 * then compares each project's diagnostics with those it last published.
 */
#include "lsp/workspace.h"

#include <iterator>

#include "lsp/file_paths.h"
#include "lsp/project_discovery.h"
#include "platform/paths.h"

namespace lsp {
namespace {

constexpr size_t kMaxDiskText = size_t{256} << 20;

}  // namespace

void Workspace::Opened(const std::string& path) {
  // A touched document is published at the next Refresh even when its diagnostics did not change.
  touched_.insert(path);
  Discover(path);
}

void Workspace::Changed(const std::string& path) {
  touched_.insert(path);
  // TextOf then reads the file again.
  disk_texts_.erase(path);
  // Every project that reads the file sees the change, not only its owner.
  for (auto& [operand, project] : projects_) {
    // A project with no analysis was never built, so what it reads is unknown and it is marked
    // stale to be safe. The operand test catches the document that is itself the project file.
    if (project.analysis == nullptr || project.analysis->Reads(path) || operand == path) {
      project.stale = true;
    }
  }
  if (const auto owner = owners_.find(path); owner != owners_.end()) {
    projects_[owner->second].stale = true;
  }
}

void Workspace::Closed(const std::string& path) {
  owners_.erase(path);
  touched_.erase(path);
  // Removing the owner can leave its project owning nothing; the clearings for that project wait
  // in dropped_ until Refresh.
  DropUnowned(&dropped_);
}

void Workspace::FilesChanged() {
  disk_texts_.clear();
  for (auto& [operand, project] : projects_) project.stale = true;
}

bool Workspace::stale() const {
  // Queued clearings or touched documents call for a Refresh even when no project needs a build.
  if (!touched_.empty() || !dropped_.empty()) return true;
  for (const auto& [operand, project] : projects_) {
    if (project.stale) return true;
  }
  return false;
}

void Workspace::Build(const std::string& operand, Project& project) {
  Overlay overlay;
  // The open documents' texts go into the overlay, so a build sees edits that are not yet saved.
  for (const auto& [path, document] : documents_.all()) overlay.emplace(path, document.text);
  project.analysis =
      std::make_unique<ProjectAnalysis>(BuildProject(operand, settings_.build, overlay));
  project.stale = false;
}

Workspace::Project& Workspace::Built(const std::string& operand) {
  // operator[] creates a missing project, whose stale flag starts true, so a new operand is always
  // built here.
  Project& project = projects_[operand];
  if (project.stale) Build(operand, project);
  return project;
}

void Workspace::Discover(const std::string& path) {
  std::string owner = settings_.project;
  if (owner.empty()) {
    for (const std::string& candidate : CandidateProjects(path)) {
      // Built adds each candidate it tries to projects_. Those that own no document are removed by
      // the DropUnowned call at the end.
      if (Built(candidate).analysis->Reads(path)) {
        owner = candidate;
        break;
      }
    }
  }
  if (owner.empty()) owner = path;  // built alone, as a main part
  owners_[path] = owner;
  // Creates the project when the document owns itself, a case Built never reached.
  projects_[owner].stale = true;
  DropUnowned(&dropped_);
}

// Gathers the operands still in use. For every other project, each file it published with
// diagnostics gets an empty publication so that the client clears it, and the project is erased.
void Workspace::DropUnowned(std::vector<Publication>* publications) {
  std::set<std::string> owning;
  for (const auto& [document, operand] : owners_) owning.insert(operand);
  for (auto project = projects_.begin(); project != projects_.end();) {
    if (owning.count(project->first) != 0) {
      ++project;
      continue;
    }
    for (const auto& [file, diagnostics] : project->second.published) {
      if (!diagnostics.empty()) publications->push_back({file, {}});
    }
    project = projects_.erase(project);
  }
}

void Workspace::Rediscover() {
  if (!settings_.project.empty()) return;  // the client's project serves every document
  std::vector<std::string> orphans;
  for (const auto& [document, operand] : owners_) {
    const Project& project = projects_[operand];
    // Documents that are their own project, and projects not yet built, are left as they are.
    if (operand == document || project.analysis == nullptr) continue;
    // A project file that is gone, or that no longer reads the document.
    if (!platform::FileExists(operand) || !project.analysis->Reads(document)) {
      orphans.push_back(document);
    }
  }
  // Done after the loop, because Discover changes owners_ and projects_, which the loop walks.
  for (const std::string& document : orphans) Discover(document);
}

std::vector<Workspace::Publication> Workspace::Refresh() {
  std::vector<Publication> publications = std::move(dropped_);
  // A moved-from vector is left in an unspecified state, so it is cleared to be certainly empty.
  dropped_.clear();
  // Views that TextOf handed out become invalid from here on.
  disk_texts_.clear();
  for (auto& [operand, project] : projects_) {
    // This first pass makes each Reads answer current for Rediscover. New owners that Rediscover
    // marks or creates are built by the second pass.
    if (project.stale) Build(operand, project);
  }
  Rediscover();
  for (auto& [operand, project] : projects_) {
    if (project.stale) Build(operand, project);
  }

  for (auto& [operand, project] : projects_) {
    std::map<std::string, std::vector<FileDiagnostic>> now;
    for (FileDiagnostic& diagnostic : project.analysis->Diagnostics()) {
      const std::string path = diagnostic.place.path;
      now[path].push_back(std::move(diagnostic));
    }
    // A document is reported on by the project it belongs to only.
    for (auto file = now.begin(); file != now.end();) {
      const auto owner = owners_.find(file->first);
      // A file that another project owns is dropped from this project's list; a file that no one
      // owns stays. For example, if project A reads b.gsr and B owns it, only B publishes for
      // b.gsr.
      file = owner != owners_.end() && owner->second != operand ? now.erase(file) : std::next(file);
    }
    for (const auto& [file, before] : project.published) {
      // A file that had diagnostics and now has none is cleared.
      if (now.count(file) == 0 && !before.empty()) publications.push_back({file, {}});
    }
    for (const auto& [file, diagnostics] : now) {
      const auto before = project.published.find(file);
      // A file is published when it is new, when its diagnostics differ, or when it was opened or
      // changed since the last Refresh.
      if (before == project.published.end() || before->second != diagnostics ||
          touched_.count(file) != 0) {
        publications.push_back({file, diagnostics});
      }
    }
    for (const auto& [document, owner] : owners_) {
      // A touched document with no diagnostics still gets a publication, an empty one.
      if (owner == operand && touched_.count(document) != 0 && now.count(document) == 0) {
        publications.push_back({document, {}});
      }
    }
    project.published = std::move(now);
  }
  // Cleared only after every project, since each project checks touched_.
  touched_.clear();
  return publications;
}

const ProjectAnalysis* Workspace::AnalysisFor(const std::string& path) {
  const auto owner = owners_.find(path);
  if (owner == owners_.end()) return nullptr;
  return Built(owner->second).analysis.get();
}

std::vector<const ProjectAnalysis*> Workspace::Analyses() {
  std::vector<const ProjectAnalysis*> analyses;
  for (auto& [operand, project] : projects_) analyses.push_back(Built(operand).analysis.get());
  return analyses;
}

std::string_view Workspace::TextOf(const std::string& path) {
  if (const Document* document = documents_.Find(path)) return document->text;
  const auto [cached, is_new] = disk_texts_.try_emplace(path);
  // An unreadable file is cached as empty and is not read again until the next change or refresh.
  if (is_new) cached->second = SmallFileText(path, kMaxDiskText).value_or("");
  return cached->second;
}

}  // namespace lsp
