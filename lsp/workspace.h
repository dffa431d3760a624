// The projects behind the open documents. Each open document belongs to one project, found when it
// is opened (project_discovery.h) unless the client names the project for all; a project is
// built again when a document it reads changes, and its diagnostics are handed out file by file,
// only where they changed. Builds wait until the server is idle or needs an answer, so a burst of
// changes costs one build.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/documents.h"
#include "lsp/project_build.h"

namespace lsp {

struct WorkspaceSettings {
  std::string project;  // the project file for every document, canonical; empty: discover
  BuildSettings build;
};

class Workspace {
 public:
  // |documents| must outlive the workspace.
  Workspace(WorkspaceSettings settings, const Documents& documents)
      : settings_(std::move(settings)), documents_(documents) {}

  // The open document at |path| was opened, changed (or saved) or closed.
  void Opened(const std::string& path);
  void Changed(const std::string& path);
  void Closed(const std::string& path);
  // Files on disk may have changed: every project is built again.
  void FilesChanged();

  struct Publication {
    std::string path;
    std::vector<FileDiagnostic> diagnostics;
  };
  // Builds every project that is out of date. Returns the files whose diagnostics changed (an
  // empty list clears them), and every document opened or changed since the last refresh.
  std::vector<Publication> Refresh();
  bool stale() const;

  // The analysis of |path|'s project, built afresh when out of date; none when no project reads
  // it (a document that is not open, or one that was never opened).
  const ProjectAnalysis* AnalysisFor(const std::string& path);
  // Every project's analysis, each up to date.
  std::vector<const ProjectAnalysis*> Analyses();

  // The text of a file: the open document's, else the file's on disk (empty when it cannot be
  // read). Valid until the next refresh or change.
  std::string_view TextOf(const std::string& path);

 private:
  struct Project {
    std::unique_ptr<ProjectAnalysis> analysis;
    bool stale = true;
    std::map<std::string, std::vector<FileDiagnostic>> published;  // by file
  };

  // Finds the project of |path| and makes it the document's owner.
  void Discover(const std::string& path);
  Project& Built(const std::string& operand);
  void Build(const std::string& operand, Project& project);
  // Drops the projects that own no open document; their diagnostics are cleared.
  void DropUnowned(std::vector<Publication>* publications);
  // The projects whose file is gone; their documents are found a project again.
  void Rediscover();

  WorkspaceSettings settings_;
  const Documents& documents_;
  std::map<std::string, Project> projects_;        // by operand
  std::map<std::string, std::string> owners_;      // open document to its project's operand
  std::set<std::string> touched_;                  // documents opened or changed since the refresh
  std::map<std::string, std::string> disk_texts_;  // files read for their lines, until refresh
  std::vector<Publication> dropped_;  // clearings of dropped projects, for the next refresh
};

}  // namespace lsp
