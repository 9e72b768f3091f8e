/*
 * Draws a plot into a fixed-size image and saves it as a PNG, and fills plots from columns or from
 * a text file. For each axis, fit() picks a range from the range text or the data, ticks() chooses
 * round values in it, and Axis::at() turns a value into a fraction that writePng() scales to
 * pixels. Grid, curves and shapes share that mapping, so they line up. Values an axis cannot show
 * are left out of the range and break the curve.
 */
#include "plotviewer/Plot.hpp"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace PlotViewer {

namespace {

const int width = 800, height = 600;

const QColor palette[] = {QColor(0, 0, 200),   QColor(200, 0, 0),  QColor(0, 140, 0),   QColor(200, 0, 200),
                          QColor(230, 130, 0), QColor(0, 160, 160), QColor(100, 60, 20), QColor(90, 90, 90)};

// An invalid, fully transparent or white colour would not show on the white image, so the palette
// steps in. It repeats after eight curves: index 8 gets the colour of index 0. The legend passes
// the same index and so matches the curve.
QColor curveColor(const Curve& c, int index) {
  if (c.color.isValid() && c.color.alpha() > 0 && c.color != QColor(Qt::white)) return c.color;
  return palette[index % (int)(sizeof palette / sizeof palette[0])];
}

// One axis: its range and how values map onto it.
struct Axis {
  double lo = 0, hi = 1;
  bool log = false;
  double value(double v) const { return log ? std::log10(v) : v; }
  // Rejects NaN and infinities, and on a logarithmic axis also zero and negative values, which
  // have no logarithm.
  bool usable(double v) const { return std::isfinite(v) && (!log || v > 0); }
  // The position in [0, 1].
  double at(double v) const { return (value(v) - value(lo)) / (value(hi) - value(lo)); }
};

// The range of the values on an axis, widened when it is a single value.
void fit(Axis& a, const QVector<const QVector<double>*>& series, double fixedLo, double fixedHi) {
  // A NaN bound makes the comparison false, so a missing range falls through to the data. So does
  // a range from 0 on a logarithmic axis.
  if (fixedLo < fixedHi && a.usable(fixedLo) && a.usable(fixedHi)) {
    a.lo = fixedLo, a.hi = fixedHi;
    return;
  }
  // Starting from an inverted infinite range, lo <= hi stays false when no usable value turns up,
  // and the default range is taken.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const QVector<double>* s : series)
    for (double v : *s)
      if (a.usable(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (!(lo <= hi)) lo = a.log ? 1 : 0, hi = a.log ? 10 : 1;
  // at() divides by the width of the range, which must not be 0. A single 5 becomes 4.5 to 5.5, a
  // single 0 becomes -1 to 1, and 100 on a logarithmic axis becomes 10 to 1000.
  if (lo == hi) {
    if (a.log)
      lo /= 10, hi *= 10;
    else {
      const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
      lo -= pad, hi += pad;
    }
  }
  a.lo = lo, a.hi = hi;
}

// Tick values: 1-2-5 steps for a linear axis, decades for a logarithmic one.
QVector<double> ticks(const Axis& a) {
  QVector<double> t;
  if (a.log) {
    // Decades; 2 and 5 times them as well when the range holds few decades.
    const bool few = std::log10(a.hi) - std::log10(a.lo) < 2;
    // For 3 to 200 the exponents run from 0 to 3 and the range is under two decades, which gives
    // 5, 10, 20, 50, 100 and 200.
    for (double e = std::floor(std::log10(a.lo)); e <= std::ceil(std::log10(a.hi)) && t.size() < 40; ++e)
      for (double m : {1.0, 2.0, 5.0}) {
        const double v = m * std::pow(10.0, e);
        // The small tolerance keeps a tick at the very end of the range despite rounding in pow().
        if ((m == 1.0 || few) && v >= a.lo * (1 - 1e-12) && v <= a.hi * (1 + 1e-12)) t << v;
      }
    return t;
  }
  // Aims at about six intervals and rounds the step up to 1, 2, 5 or 10 times a power of ten. For
  // 0 to 10, raw is 1.67 and mag 1, so the step is 2.
  const double raw = (a.hi - a.lo) / 6;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * mag) {
      step = m * mag;
      break;
    }
  // Starts at the first multiple of step inside the range. Rounding errors add up along the way,
  // hence the slack at the end and the snapping of near-zero values to 0, which would otherwise
  // get a label like 1e-17.
  for (double v = std::ceil(a.lo / step) * step; v <= a.hi + step * 1e-9 && t.size() < 40; v += step)
    t << (std::fabs(v) < step * 1e-9 ? 0.0 : v);
  return t;
}

// The four numbers of a range text (xmin, xmax, ymin, ymax), NaN where it
// has fewer.
QVector<double> rangeNumbers(const QString& text) {
  QVector<double> n;
  static const QRegularExpression number("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?");
  // Whatever lies between the numbers is skipped. "0,5" gives 0, 5, NaN, NaN: a fixed horizontal
  // range and a vertical one taken from the data.
  for (auto it = number.globalMatch(text); it.hasNext();) n << it.next().captured(0).toDouble();
  while (n.size() < 4) n << std::numeric_limits<double>::quiet_NaN();
  return n;
}

}  // namespace

void addColumns(Plot& plot, const QVector<QString>& names, const QVector<QVector<double>>& columns) {
  if (columns.isEmpty()) return;
  if (plot.xLabel.isEmpty() && !names.isEmpty()) plot.xLabel = names[0];
  for (qsizetype j = 1; j < columns.size() && j < names.size(); ++j) {
    Curve c;
    c.name = names[j];
    // Cuts both columns to the shorter length, since drawing reads y at each index of x.
    const qsizetype n = std::min(columns[0].size(), columns[j].size());
    c.x = columns[0].mid(0, n);
    c.y = columns[j].mid(0, n);
    plot.curves << c;
  }
}

bool writePng(const Plot& plot, const QString& path, QString* error) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  const QFontMetrics fm(font);

  // The wide right margin holds the legend. With legend and title the area is 800 - 80 - 170 = 550
  // wide and 600 - 44 - 56 = 500 high.
  const int left = 80, right = plot.legend ? 170 : 24, top = plot.title.isEmpty() ? 24 : 44, bottom = 56;
  const QRect area(left, top, width - left - right, height - top - bottom);

  Axis ax, ay;
  // Has to be set before fit(), which uses it to decide which values count.
  ax.log = plot.logX, ay.log = plot.logY;
  QVector<const QVector<double>*> xs, ys;
  for (const Curve& c : plot.curves) xs << &c.x, ys << &c.y;
  const QVector<double> r = rangeNumbers(plot.range);
  fit(ax, xs, r[0], r[1]);
  fit(ay, ys, r[2], r[3]);
  auto px = [&](double v) { return area.left() + ax.at(v) * area.width(); };
  // Pixel rows grow downwards, so the vertical position is subtracted from the bottom edge.
  auto py = [&](double v) { return area.bottom() - ay.at(v) * area.height(); };

  // Grid and ticks.
  p.setPen(Qt::black);
  for (double v : ticks(ax)) {
    const double x = px(v);
    if (plot.grid) {
      p.setPen(QColor(220, 220, 220));
      p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    p.setPen(Qt::black);
    p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
    const QString label = QString::number(v, 'g', 6);
    p.drawText(QPointF(x - fm.horizontalAdvance(label) / 2.0, area.bottom() + 6 + fm.ascent()), label);
  }
  for (double v : ticks(ay)) {
    const double y = py(v);
    if (plot.grid) {
      p.setPen(QColor(220, 220, 220));
      p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    p.setPen(Qt::black);
    p.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
    const QString label = QString::number(v, 'g', 6);
    p.drawText(QPointF(area.left() - 8 - fm.horizontalAdvance(label), y + fm.ascent() / 2.0 - 1), label);
  }
  p.setPen(Qt::black);
  // Drawn after the grid, so that grid lines do not cover the frame.
  p.drawRect(area);

  // Curves, clipped to the area.
  p.save();
  // One pixel wider on each side, because QRect::right() is left + width - 1: with a legend the
  // highest x maps to 630 while area.right() is 629.
  p.setClipRect(area.adjusted(-1, -1, 1, 1));
  for (qsizetype i = 0; i < plot.curves.size(); ++i) {
    const Curve& c = plot.curves[i];
    const QColor color = curveColor(c, (int)i);
    p.setPen(QPen(color, 1.5));
    QPainterPath path;
    // Tells whether there is a previous point to connect to. An unusable value clears it, so the
    // values 1, NaN, 3 leave a gap instead of a line across it.
    bool pen = false;
    QPointF last;
    for (qsizetype k = 0; k < c.x.size(); ++k) {
      if (!ax.usable(c.x[k]) || !ay.usable(c.y[k])) {
        pen = false;
        continue;
      }
      const QPointF at(px(c.x[k]), py(c.y[k]));
      if (!pen)
        path.moveTo(at);
      else if (plot.interpolation == "constant")
        path.lineTo(at.x(), last.y()), path.lineTo(at);
      else
        path.lineTo(at);
      pen = true;
      last = at;
      if (plot.points) p.drawEllipse(at, 2.5, 2.5);
    }
    if (plot.interpolation != "none") p.drawPath(path);
  }
  // Shapes use the axes fitted to the curves and do not widen them; with neither curves nor a
  // range text, linear axes run from 0 to 1.
  for (const Shape& s : plot.shapes) {
    p.setPen(QPen(s.lineColor, 1.5));
    p.setBrush(s.kind == Shape::line ? Qt::NoBrush : QBrush(s.fillColor));
    const QPointF a(px(s.x1), py(s.y1)), b(px(s.x2), py(s.y2));
    if (s.kind == Shape::line)
      p.drawLine(a, b);
    else if (s.kind == Shape::rect)
      p.drawRect(QRectF(a, b).normalized());
    else
      p.drawEllipse(QRectF(a, b).normalized());
  }
  // Lifts the clipping, which would cut off the title, labels and legend drawn outside the area.
  p.restore();

  // Title, labels and legend.
  QFont big = font;
  big.setPixelSize(16);
  big.setBold(true);
  p.setFont(big);
  if (!plot.title.isEmpty()) p.drawText(QRect(0, 8, width, 28), Qt::AlignHCenter | Qt::AlignVCenter, plot.title);
  p.setFont(font);
  p.drawText(QRect(area.left(), height - 24, area.width(), 20), Qt::AlignHCenter, plot.xLabel);
  p.save();
  // Moves the origin to the middle of the left margin and turns it, so the label reads upwards and
  // its rectangle, as long as the area is high, is centred on the axis.
  p.translate(16, area.center().y());
  p.rotate(-90);
  p.drawText(QRect(-area.height() / 2, -8, area.height(), 20), Qt::AlignHCenter, plot.yLabel);
  p.restore();
  if (plot.legend) {
    int y = area.top() + 8;
    // Entries are 18 pixels apart and stop at the bottom of the area: with a title, y runs from 52
    // and stays below 543, which leaves room for 28 names.
    for (qsizetype i = 0; i < plot.curves.size() && y < area.bottom(); ++i, y += 18) {
      p.setPen(QPen(curveColor(plot.curves[i], (int)i), 3));
      p.drawLine(area.right() + 12, y + 6, area.right() + 36, y + 6);
      p.setPen(Qt::black);
      p.drawText(QRect(area.right() + 42, y, right - 46, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(plot.curves[i].name, Qt::ElideRight, right - 46));
    }
  }
  // The painter has to finish before the image it draws on is saved.
  p.end();

  // Written beside and renamed over the name: a link there is replaced,
  // never followed.
  QSaveFile file(path);
  // The steps stop at the first failure. Without a successful commit() the file already at path
  // stays as it was.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool readPlotFile(const QString& path, Plot& plot, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  plot.xLabel.clear();
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith("TitleText:")) {
      // The count passed to mid() is the length of the keyword with its colon and has to change
      // with it.
      plot.title = line.mid(10).trimmed();
    } else if (line.startsWith("XLabel:")) {
      plot.xLabel = line.mid(7).trimmed();
    } else if (line.startsWith("YLabel:")) {
      plot.yLabel = line.mid(7).trimmed();
    } else if (line.startsWith("DataSet:")) {
      Curve c;
      c.name = line.mid(8).trimmed();
      plot.curves << c;
    } else {
      const QStringList parts = line.split(',');
      if (parts.size() < 2) continue;
      // Points ahead of the first DataSet line go into a curve without a name.
      if (plot.curves.isEmpty()) plot.curves << Curve{};
      // Takes the first and the last field, so "1,2,3" is the point (1, 3). x and y grow together,
      // as writePng() needs.
      plot.curves.back().x << parts.front().trimmed().toDouble();
      plot.curves.back().y << parts.back().trimmed().toDouble();
    }
  }
  return true;
}

// Has to run before the QGuiApplication is created, which reads the variable. An empty variable
// counts as unset, and a platform already chosen by the user is kept.
void chooseHeadlessPlatform() {
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace PlotViewer
