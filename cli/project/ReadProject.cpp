// A project file from disk, then each present node's DCF.
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "cli/dcf/TextFile.h"
#include "cli/files/Utf8Path.h"
#include "cli/project/DcfLocation.h"
#include "cli/project/Project.h"

namespace cli::project {

namespace {

std::string FolderOf(const std::string& path) {
    const std::u8string folder = PathFromUtf8(path).parent_path().generic_u8string();
    return std::string(folder.begin(), folder.end());
}

std::string At(const Project& project, int line) { return project.path + ":" + std::to_string(line) + ": "; }

// DCFBaseName, taken relative to the project's folder; the project's folder without it, or when it
// is a Windows path that cannot be opened here.
std::string DcfFolder(Project& project, const std::string& projectFolder) {
    if (project.dcfBaseName.empty()) return projectFolder;
    const DcfLocation base = LocateIn(projectFolder, project.dcfBaseName, projectFolder);
    if (!base.byFileName) return base.path;
    project.warnings.push_back(At(project, project.dcfBaseNameLine) + "DCFBaseName=" + project.dcfBaseName +
                               " is a Windows path that cannot be opened here: the DCFs are looked up in the "
                               "project file's folder");
    return projectFolder;
}

}  // namespace

ProjectRead ReadProject(const std::string& path, int net) {
    const dcf::FileText file = dcf::ReadTextFile(path);
    if (!file.problem.empty()) return ProjectError{ProjectFault::File, path, 0, file.problem};
    ProjectRead parsed = ParseProject(file.text, path, net);
    if (!std::holds_alternative<Project>(parsed)) return parsed;
    Project& project = std::get<Project>(parsed);

    const std::string projectFolder = FolderOf(path);
    const std::string folder = DcfFolder(project, projectFolder);
    for (ProjectNode& node : project.nodes) {
        if (!node.present) continue;
        const std::string key = "Node" + std::to_string(node.id) + "DCFName=" + node.dcf;
        DcfLocation location = LocateIn(folder, node.dcf, projectFolder);
        if (location.byFileName)
            project.warnings.push_back(At(project, node.dcfLine) + key +
                                       " is a Windows path that cannot be opened here: read " + location.path);
        std::error_code unknown;
        if (!std::filesystem::exists(PathFromUtf8(location.path), unknown))
            if (const std::optional<std::string> other = SameNameInOtherCase(location.path)) {
                project.warnings.push_back(At(project, node.dcfLine) + key + ": no " + location.path +
                                           ", read " + *other + ", whose name differs in letter case only");
                location.path = *other;
            }
        auto read = dcf::ReadDeviceFile(location.path);
        if (auto* error = std::get_if<dcf::FileError>(&read))
            return ProjectError{ProjectFault::Dcf, path, node.dcfLine, key + ": " + error->text};
        node.device = std::move(std::get<dcf::DeviceFile>(read));
    }
    return parsed;
}

}  // namespace cli::project
