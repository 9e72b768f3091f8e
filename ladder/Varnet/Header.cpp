// The banner and the header box that open every LASM file.
#include "ladder/Varnet.hpp"

#include <ctime>

namespace Varnet {

// Builds the opening text of the LASM file as strings and writes nothing itself. convertLadder
// writes the banner first and the header box after it, with the date from creationDate passed in
// as plain text.
std::string banner() {
  std::string border = ";+" + std::string(77, '-') + "+\n";
  std::string title = std::string(";") + kBar + " <Pendrak Converter 2004>";
  // The text given to boxLine starts with a newline, but the border above already ends its line,
  // so the first character is dropped.
  return border + boxLine("\n" + title).substr(1) + "\n" + border;
}

std::string headerBox(const ConversionSettings& settings, const std::string& algorithm, const std::string& date) {
  const std::string bar(1, kBar);
  std::string box = boxBorder(false);
  box += boxLine("\n;" + bar);
  box += boxLine("\n;" + bar + " File Ladder               : \"" + fileNamePart(settings.sourceName) + "\"");
  box += boxLine("\n;" + bar + " File generated for brick  : " + settings.brick.name);
  box += boxLine("\n;" + bar + " Algorithm of conversion   : " + algorithm);
  box += boxLine("\n;" + bar + " Date of creation          : " + date);
  box += boxLine("\n;" + bar + " Brick hardware limitation : " + (settings.brickLimits ? "EN" : "DIS") + "ABLED");
  box += boxLine("\n;" + bar + " PLC hardware simulation   : " + (settings.plcSimulation ? "EN" : "DIS") + "ABLED");
  box += boxLine("\n;" + bar);
  box += boxBorder(true);
  return box;
}

std::string creationDate() {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts weekdays from Sunday as 0, months from 0 and years from 1900: tm_mon 1
  // with tm_year 104 reads "Feb" and 2004. The remainders keep both indexes inside their tables.
  return format("%s %s %02d %02d:%02d:%02d %d", days[local.tm_wday % 7], months[local.tm_mon % 12], local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

}  // namespace Varnet
