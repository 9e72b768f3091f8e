// The data-set names of a plot file, for the scripting commands.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "senddata/SendData.hpp"

namespace SendData {

namespace {

bool isFile(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string currentDirectory() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// The "DataSet: " lines of the file, each without its line end; none when
// it is not found or cannot be read.
std::vector<std::string> dataSetLines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string path = resolve_plot_file(name);
  if (path.empty()) return lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("DataSet: ", 0) == 0) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string resolve_plot_file(const std::string& name) {
  if (name.empty()) return "";
  // An absolute name (a result kept in the temporary directory) is found
  // where it is.
  if (name[0] == '/') return isFile(name) ? name : "";
  const std::string here = currentDirectory() + "/" + name;
  if (isFile(here)) return here;
  const char* home = std::getenv("VORAZAZOVAV");
  const std::string installed = std::string(home && *home ? home : ".") + "/tmp/" + name;
  return isFile(installed) ? installed : "";
}

long count_ptolemy_variable_names(const std::string& name) {
  long size = 0;
  for (const std::string& line : dataSetLines(name)) size += (long)line.size() - 8;
  return size;
}

int read_ptolemy_variable_names(const std::string& name, char* buffer) {
  if (resolve_plot_file(name).empty()) return 0;
  std::string names;
  for (const std::string& line : dataSetLines(name)) names += line.substr(8);
  const char* blanks = " \t\r\n\v\f";
  const size_t first = names.find_first_not_of(blanks);
  names = first == std::string::npos ? "" : names.substr(first, names.find_last_not_of(blanks) - first + 1);
  std::memcpy(buffer, names.c_str(), names.size() + 1);
  return 1;
}

}  // namespace SendData
