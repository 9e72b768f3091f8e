// A plot as the viewer and the plot script draw it: curves over a common
// horizontal axis, with the options of the plot streams, and shapes drawn
// in data coordinates; rendered into a PNG.
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

namespace PlotViewer {

struct Curve {
  QString name;
  QVector<double> x, y;
  QColor color;  // invalid or white: a colour of the palette
};

struct Shape {
  enum Kind { line, rect, ellipse } kind = line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  QColor lineColor, fillColor;
};

struct Plot {
  QString title, xLabel, yLabel, interpolation = "linear", range;
  bool legend = true, grid = true, logX = false, logY = false, points = false;
  QVector<Curve> curves;
  QVector<Shape> shapes;
};

// Builds the curves of a plot from columns: the first column is the
// horizontal axis, every further one a curve named after it.
void addColumns(Plot& plot, const QVector<QString>& names, const QVector<QVector<double>>& columns);

// Draws the plot and writes it as a PNG at path (replacing a file there
// without following a link); false with the reason in *error.
bool writePng(const Plot& plot, const QString& path, QString* error);

// Reads a plot file (the plot text format: "TitleText:", "XLabel:",
// "YLabel:", "DataSet: name" and "x,y" lines); false with the reason.
bool readPlotFile(const QString& path, Plot& plot, QString* error);

// Chooses the offscreen platform when there is no display.
void chooseHeadlessPlatform();

}  // namespace PlotViewer
