#include "app/maps_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/program_folder.h"
#include "platform/safe_files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kExampleFileCap = 16u << 20;   // far above the three files of a map

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

bool Hidden(const fs::path& p) { return p.filename().string().rfind('.', 0) == 0; }

// The editor's file lists show plain files only, so only those count.
bool HoldsMapDataFile(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bin" && !Hidden(it->path()) && it->is_regular_file(ec)) return true;
  }
  return false;
}

// Each missing folder of the path is made private to the user, as data
// folders of a user's own are.
bool MakeFolders(const fs::path& folder, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (folder.has_parent_path() && folder.parent_path() != folder &&
      !MakeFolders(folder.parent_path(), error)) {
    return false;
  }
  if (!fs::create_directory(folder, ec) && !fs::is_directory(folder)) {
    error = "cannot make the folder " + folder.string() + ": " +
            (ec ? ec.message() : "a file of that name is in the way");
    return false;
  }
  fs::permissions(folder, fs::perms::owner_all, ec);
  return true;
}

std::vector<fs::path> ExampleFiles(const fs::path& examples) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(examples, ec), end; !ec && it != end; it.increment(ec)) {
    if (!Hidden(it->path()) && it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string UsersMapsFolder() {
  const std::string data = Environment("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data + "/orbelin-atlas";
  const std::string home = Environment("HOME");
  if (home.empty()) return "";
  return home + "/.local/share/orbelin-atlas";
}

std::string ExampleMapFolder() {
  const std::string chosen = Environment("ORBELIN_ATLAS_EXAMPLES");
  if (!chosen.empty()) return chosen;
  const std::string bin = ProgramFolder();
  if (bin.empty()) return "";
  return (fs::path(bin) / ".." / "share" / "orbelin-atlas" / "examples").lexically_normal().string();
}

bool PrepareMapsFolder(const std::string& folder, const std::string& examples, std::string& note,
                       std::string& error) {
  note.clear();
  if (!MakeFolders(folder, error)) return false;
  if (HoldsMapDataFile(folder)) return true;
  const std::vector<fs::path> sources = ExampleFiles(examples);
  if (sources.empty()) {
    note = folder + " holds no map, and there is no example map in " + examples;
    return true;
  }
  for (const fs::path& source : sources) {
    std::vector<uint8_t> bytes;
    bool taken = false;
    if (ReadFileCapped(source.string(), kExampleFileCap, bytes, &error) != ReadFault::kNone ||
        !WriteNewFile((fs::path(folder) / source.filename()).string(), bytes, taken, &error)) {
      return false;
    }
  }
  note = folder + " held no map: seeded it with the example map";
  return true;
}
