// The plot data sender: streams plot data sets, live simulation results and
// drawing commands to the external plot viewer over TCP on the loopback
// address, and reads the data-set names of plot files. It is linked into the
// compiler and, as lib/libsendData.a, into generated simulations.
//
// Nothing here fails its caller: problems are reported on standard error and
// the operation returns. Texts are 8-bit (Latin-1) as they come.
#pragma once

#include <string>

namespace SendData {

// --- Connection to the viewer -------------------------------------------

// The installation's viewer program, VORAZAZOVAV + "/bin/ext"; throws
// NoInstallation when VORAZAZOVAV is unset or empty.
struct NoInstallation {
  std::string message = "Could not find environment variable VORAZAZOVAV";
};
std::string plot_viewer_path();
// Starts the viewer in the temporary directory, its output in
// "Kestova-PlotViewer.log" there; true when it runs. Throws NoInstallation.
bool start_plot_viewer();
// The data port: sendDataPort when the environment has it, else the port
// set here (7778 at first). The command port: the data port + 1 when
// sendDataPort is set, else 7779.
void set_data_port(int port);
int data_port();
int command_port();

// --- Plot streams of the compiler ---------------------------------------

// Streams a plot text (the data sets in the plot file format) with its
// options; true when a viewer was reached and every message was written.
bool send_ptolemy_plot(const std::string& text, const std::string& title, const std::string& xLabel,
                       const std::string& yLabel, const std::string& interpolation, int legend, int grid,
                       int logX, int logY, int points, const std::string& range);
// The folder the viewer that received the last plot of send_ptolemy_plot
// writes its images in, when that is not this process's temporary
// directory (the viewer of another session listening on the port); empty
// otherwise, or when the viewer did not say.
std::string foreign_plot_folder();
// The folder the image of the last plot of send_ptolemy_plot cannot be
// written in, with why ("the folder cannot be written" or "the folder does
// not exist": the viewer that received the plot said so, the latter of a
// folder removed while it ran; "it is not a folder", "the folder does not
// exist" or "the folder cannot be entered": no viewer could be started
// there); empty folder otherwise.
struct UnwritableFolder {
  std::string folder, why;
};
UnwritableFolder unwritable_plot_folder();
// Streams a plot text with a label text first (the visualisation variant).
bool send_ptolemy_plot2(const std::string& label, const std::string& text);

// The path of a plot file: the name in the current directory, else under
// the installation's "tmp" folder; "" when neither exists. An absolute
// name stands for itself.
std::string resolve_plot_file(const std::string& name);
// The buffer size the data-set names of a plot file need: the sum over the
// lines beginning with "DataSet: " of their length minus 8; 0 when the file
// is not found or has none.
long count_ptolemy_variable_names(const std::string& name);
// Writes the names separated by single blanks, NUL-terminated, into buffer
// (count + 1 bytes); 1 when the file was found, else 0 and the buffer is
// left alone.
int read_ptolemy_variable_names(const std::string& name, char* buffer);

// --- Simulation side ------------------------------------------------------

// The live stream of a simulation: opened once with the names of the
// states, their derivatives and the algebraic variables, one row per output
// step ("time 0.5 x 1.25 ..."), closed at the end. The port and the filter
// come from the environment (sendDataPort, sendDataFilter).
void open_simulation_stream(int nx, int ny, const char* const* stateNames, const char* const* derivativeNames,
                            const char* const* algebraicNames);
void send_simulation_row(const std::string& row);
void set_send_filter(const std::string& filter);
void close_simulation_stream();

// A matrix of values (row by row) as a plot with columns "1", "2", ...;
// 1 when sent, 0 when no viewer was reached.
int stream_value_matrix(const double* values, int rows, int columns);

// A colour as the streams carry it (8-bit components).
struct Color {
  int red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const Color& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};
// The RGB colour with each component limited to 0..255, or the colour of
// the name when all three are -1.
Color make_color(const std::string& name, int red, int green, int blue);
// The colour of a name (case-insensitive), black for an unknown one.
Color color_from_name(const std::string& name);

// Drawing commands on the command port; each answers 1.
int send_hold(int flag);
int send_draw_line(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                   int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen, int fillBlue);
int send_draw_rect(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                   int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen, int fillBlue);
int send_draw_ellipse(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                      int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen,
                      int fillBlue);

// Plots one variable of a result file (the current simulation's when the
// file name is empty) with send_ptolemy_plot; answers 1.
int plot_result_variable(const std::string& variable, const std::string& fileName, const std::string& title,
                         const std::string& xLabel, const std::string& yLabel, bool legend, bool grid, bool logX,
                         bool logY, const std::string& interpolation, bool points, const std::string& range);

void set_send_enabled(int value);
bool send_enabled();
int sleep_ms(int milliseconds);

}  // namespace SendData
