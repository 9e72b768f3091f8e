// The plot data sender as the System externals reach it: streaming plot data
// sets to the plot viewer, and reading the data-set names of a plot file.
//
// The streaming functions answer whether a plot viewer received the plot;
// they are a stand-in that reports that no viewer could be reached (and so
// never delivers). The reading functions are complete.
#pragma once

#include <string>

// Streams a plot (data text first, then title, x label, y label,
// interpolation, the flags legend, grid, logX, logY, points, and the range).
bool send_ptolemy_plot(const std::string& data, const std::string& title,
                       const std::string& xLabel, const std::string& yLabel,
                       const std::string& interpolation, long legend, long grid, long logX,
                       long logY, long points, const std::string& range);
// Streams the data sets of a plot text with a second text.
bool send_ptolemy_plot2(const std::string& data, const std::string& text);

// The sum over the lines beginning with "DataSet: " of their length minus 8
// (each name plus one blank); 0 when the file is unreadable, the name empty or
// there is no such line.
long count_ptolemy_variable_names(const std::string& file);
// The concatenation of " " + name over those lines, in file order.
std::string read_ptolemy_variable_names(const std::string& file);
