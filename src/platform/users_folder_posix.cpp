/*
 * Works out the folder path from the environment alone, without looking at the disk or creating
 * anything; an unset variable and an empty one are treated alike.
 */
#include "platform/users_folder.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

std::string UsersMapsFolder() {
  const std::string data = Environment("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data + "/orbelin-atlas";
  const std::string home = Environment("HOME");
  if (home.empty()) return "";
  return home + "/.local/share/orbelin-atlas";
}

std::string WhyNoUsersMapsFolder() { return "neither XDG_DATA_HOME nor HOME is set"; }
