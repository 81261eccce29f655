// The map's base name: the rule it keeps, and "default.map".
#include "files/map_name.h"

#include <cstdint>
#include <vector>

#include "platform/dos_helpers.h"
#include "platform/safe_files.h"

namespace {

constexpr size_t kLongestName = 8;           // what the name dialog keeps
const char* const kLetterOrDigit =
    "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789";

}  // namespace

// The name is joined to extensions in the current folder, so it is held to
// what the name dialog makes: letters and digits, 8 at most, blanks at the
// end (not part of the file names). No path, wildcard, control character or
// leading dot (a hidden file the next start would not find) gets through.
std::string WhyNotAMapName(const std::string& name) {
  const size_t last = name.find_last_not_of(' ');
  if (last == std::string::npos) return "it names no map";
  const std::string core = name.substr(0, last + 1);
  if (core.size() > kLongestName) return "it is longer than 8 characters";
  if (core[0] == '.') return "it starts with a dot";
  if (core.find_first_not_of(kLetterOrDigit) != std::string::npos)
    return "it holds more than letters and digits";
  return "";
}

std::string ReadTextItem(const std::string& line) {
  size_t at = line.find_first_not_of(" \t\n");
  if (at == std::string::npos) return "";
  if (line[at] == '"') {
    size_t close = line.find('"', at + 1);
    return line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  }
  size_t end = line.find_first_of(",\r\n", at);
  std::string item = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t last = item.find_last_not_of(' ');
  return last == std::string::npos ? "" : item.substr(0, last + 1);
}

DefaultsName ReadDefaultsName() {
  if (!FileExists(kDefaultsFile)) return {kBuiltInName, "", ""};
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(kDefaultsFile, kDefaultsFileLimit, bytes, nullptr) != ReadFault::kNone) {
    return {kBuiltInName, "", "it could not be read"};
  }
  std::string name = ReadTextItem(std::string(bytes.begin(), bytes.end()));
  std::string why = WhyNotAMapName(name);
  if (!why.empty()) return {kBuiltInName, name, why};
  return {name, "", ""};
}

bool WriteDefaultsName(const std::string& name, std::string* error) {
  std::string line = name + "\r\n";
  return WriteFileSafely(kDefaultsFile, std::vector<uint8_t>(line.begin(), line.end()), error);
}
