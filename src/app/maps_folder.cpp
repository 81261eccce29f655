#include "app/maps_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_names.h"
#include "platform/program_folder.h"
#include "platform/safe_files.h"

namespace {

constexpr size_t kExampleFileCap = 16u << 20;   // far above the three files of a map

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// The plain files of a folder, as the editor's file lists show them: no
// hidden ones, no folders. Sorted.
std::vector<std::string> PlainFilesIn(const std::string& folder) {
  std::vector<std::string> names, files;
  if (!Fs().ListFolder(folder, names, nullptr)) return files;
  for (const std::string& name : names) {
    if (name[0] != '.' && Fs().Inspect(folder + "/" + name, true).kind == FsKind::kRegular)
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool HoldsMapDataFile(const std::string& folder) {
  for (const std::string& name : PlainFilesIn(folder)) {
    const std::string lower = Lower(name);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".bin") == 0) return true;
  }
  return false;
}

// Each missing folder of the path is made, private to the user as the data
// folders of a user's own are.
bool MakeFolders(const std::string& folder, std::string& error) {
  const FsKind kind = Fs().Inspect(folder, true).kind;
  if (kind == FsKind::kFolder) return true;
  const size_t slash = folder.find_last_of(kFolderSeparators);
  if (kind == FsKind::kMissing && slash != std::string::npos && slash > 0 &&
      !MakeFolders(folder.substr(0, slash), error)) {
    return false;
  }
  FsError e;
  if (kind == FsKind::kMissing && Fs().MakeFolder(folder, &e)) return true;
  error = "cannot make the folder " + folder + ": " +
          (kind == FsKind::kMissing ? e.text : "something else is in the way");
  return false;
}

}  // namespace

std::string ExampleMapFolder() {
  const std::string chosen = Environment("ORBELIN_ATLAS_EXAMPLES");
  if (!chosen.empty()) return chosen;
  std::string bin = ProgramFolder();
  if (bin.empty()) return "";
  // The Windows zip keeps the example map in examples beside the programs.
  if (Fs().Inspect(bin + "examples", true).kind == FsKind::kFolder) return bin + "examples";
  // PREFIX/bin/ gives PREFIX/share/...; a program elsewhere looks beside its folder.
  const std::string binFolder = "/bin/";
  const bool inBin = bin.size() >= binFolder.size() &&
                     bin.compare(bin.size() - binFolder.size(), binFolder.size(), binFolder) == 0;
  bin = inBin ? bin.substr(0, bin.size() - binFolder.size() + 1) : bin + "../";
  return bin + "share/orbelin-atlas/examples";
}

bool PrepareMapsFolder(const std::string& folder, const std::string& examples, std::string& note,
                       std::string& error) {
  note.clear();
  if (!MakeFolders(folder, error)) return false;
  if (HoldsMapDataFile(folder)) return true;
  const std::vector<std::string> sources = PlainFilesIn(examples);
  if (sources.empty()) {
    note = folder + " holds no map, and there is no example map in " + examples;
    return true;
  }
  for (const std::string& name : sources) {
    std::vector<uint8_t> bytes;
    bool taken = false;
    if (ReadFileCapped(examples + "/" + name, kExampleFileCap, bytes, &error) != ReadFault::kNone ||
        !WriteNewFile(folder + "/" + name, bytes, taken, &error)) {
      return false;
    }
  }
  note = folder + " held no map: seeded it with the example map";
  return true;
}
