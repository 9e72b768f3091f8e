// The plot script: doPlot FILE draws the data sets of a plot file into a PNG
// beside it (the file's name with ".png" in place of ".plt") and prints the
// image's path on standard output.
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#include "plotviewer/Plot.hpp"

using namespace PlotViewer;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: doPlot FILE\n");
    return 2;
  }
  chooseHeadlessPlatform();
  QGuiApplication app(argc, argv);
  const QString file = QFile::decodeName(argv[1]);
  Plot plot;
  QString error;
  if (!readPlotFile(file, plot, &error)) {
    std::fprintf(stderr, "doPlot: cannot read %s: %s\n", argv[1], error.toLocal8Bit().constData());
    return 1;
  }
  const QFileInfo info(file);
  QString image = info.absoluteFilePath();
  if (image.endsWith(".plt")) image.chop(4);
  image += ".png";
  if (!writePng(plot, image, &error)) {
    std::fprintf(stderr, "doPlot: cannot write %s: %s\n", QFile::encodeName(image).constData(),
                 error.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s\n", QFile::encodeName(image).constData());
  return 0;
}
