// Path, argument, file and command helpers.
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Util {

std::string replaceSlashWithPathDelimiter(const std::string& str) {
  return System::stringReplace(str, "/", System::pathDelimiter());
}

std::pair<std::string, std::string> getAbsoluteDirectoryAndFile(const std::string& filename) {
  const std::string name = replaceSlashWithPathDelimiter(filename);
  const std::string delimiter = System::pathDelimiter();
  const std::vector<std::string> parts = stringSplitAtChar(name, delimiter);
  // A bare file name lives in the current directory.
  if (parts.size() == 1) return {System::pwd(), name};
  // Otherwise let the system make the directory part absolute.
  const std::string file = parts.back();
  const std::string dir = stringDelimitList(listStripLast(parts), delimiter);
  const std::string saved = System::pwd();
  if (System::cd(dir) == 0) {
    const std::string absolute = System::pwd();
    if (System::cd(saved) == 0) return {absolute, file};
  }
  Debug::fprint("failtrace", "- Util.getAbsoluteDirectoryAndFile failed");
  fail();
}

std::string linuxDotSlash() { return System::os() == "linux" ? "./" : ""; }

std::string flagValue(const std::string& flag, const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (System::strcmp(flag, arguments[i]) != 0) continue;
    return i + 1 < arguments.size() ? arguments[i + 1] : std::string();
  }
  return "";
}

void systemCallWithErrorMsg(const std::string& command, const std::string& errorText) {
  if (System::systemCall(command) == 0) return;
  PrintBuffer::appendError(errorText);
  fail();
}

void writeFileOrErrorMsg(const std::string& filename, const std::string& text) {
  try {
    System::writeFile(filename, text);
  } catch (const Failure&) {
    PrintBuffer::appendError("# Cannot write to file: " + filename + ".");
  }
}

}  // namespace Util
