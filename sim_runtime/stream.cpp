// The live stream of a run to the plot viewer: opened at the start when the
// environment has enableSendData=1, one row per output point, closed at the
// end.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "senddata/SendData.hpp"
#include "sim_internal.hpp"

namespace sim {

namespace {

// Set only once openStream has opened the stream; while false, streamRow and closeStream return at
// once.
bool streaming = false;

// Adds a space, the name, a space and the value, so x at 0.5 extends the row by " x 0.5". With no
// precision given, to_chars writes the shortest text that reads back as the same double, which
// fits in 32 characters.
void append(std::string& row, const char* name, double value) {
  char buf[32];
  row += ' ';
  row += name;
  row += ' ';
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so r.ptr marks the end.
  row.append(buf, r.ptr);
}

}  // namespace

void openStream(DATA* d) {
  const char* enabled = std::getenv("enableSendData");
  if (!enabled || std::strcmp(enabled, "1") != 0) return;
  const std::vector<std::string> names = resultNames(d);
  std::vector<const char*> table;
  // The table borrows the characters of names, which must stay unchanged while it is used.
  for (const std::string& n : names) table.push_back(n.c_str());
  const int nx = (int)d->nStates, ny = (int)d->nAlgebraic;
  // Entry 0 is skipped; states, derivatives and algebraics follow. With nx = 2 they start at 1, 3
  // and 5.
  SendData::open_simulation_stream(nx, ny, table.data() + 1, table.data() + 1 + nx, table.data() + 1 + 2 * nx);
  streaming = true;
}

void streamRow(DATA* d, const std::vector<std::string>& names) {
  if (!streaming) return;
  std::string row = "time";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d->timeValue);
  row += ' ';
  row.append(buf, r.ptr);
  // The names must follow the order openStream uses, with at least 1 + 2 * nStates + nAlgebraic
  // entries, since the index is unchecked.
  size_t k = 1;
  for (long i = 0; i < d->nStates; ++i) append(row, names[k++].c_str(), d->states[i]);
  for (long i = 0; i < d->nStates; ++i) append(row, names[k++].c_str(), d->statesDerivatives[i]);
  for (long i = 0; i < d->nAlgebraic; ++i) append(row, names[k++].c_str(), d->algebraics[i]);
  SendData::send_simulation_row(row);
}

void closeStream() {
  if (!streaming) return;
  SendData::close_simulation_stream();
  streaming = false;
}

}  // namespace sim
