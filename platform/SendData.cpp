#include "platform/SendData.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The path of the plot viewer program of the installation.
std::string viewerPath() {
  const char* home = std::getenv("VORAZAZOVAV");
  return home ? std::string(home) + "/bin/ext" : std::string();
}

void reportNoViewer() {
  std::string msg = "simulation runtime: error, could not connect to Plot Viewer socket!\n"
                    "simulation runtime: please try to run the Plot Viewer manually: " +
                    viewerPath() + "\n";
  std::fputs(msg.c_str(), stderr);
  std::fflush(stderr);
}

// The names (each with its leading blank) of the "DataSet: " lines of a file.
std::vector<std::string> dataSetNames(const std::string& file) {
  std::vector<std::string> names;
  if (file.empty()) return names;
  std::ifstream in(file, std::ios::binary);
  if (!in) return names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 9, "DataSet: ") == 0) names.push_back(line.substr(8));
  }
  return names;
}

}  // namespace

// No plot viewer is reached yet: every plot reports that and is not
// delivered.
bool send_ptolemy_plot(const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, long, long, long, long, long,
                       const std::string&) {
  reportNoViewer();
  return false;
}

bool send_ptolemy_plot2(const std::string&, const std::string&) {
  reportNoViewer();
  return false;
}

long count_ptolemy_variable_names(const std::string& file) {
  long n = 0;
  for (const std::string& name : dataSetNames(file)) n += static_cast<long>(name.size());
  return n;
}

std::string read_ptolemy_variable_names(const std::string& file) {
  std::string out;
  for (const std::string& name : dataSetNames(file)) out += name;
  return out;
}
