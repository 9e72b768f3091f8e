// SimulationResults: reading simulation result files in plot format
// ("_res.plt"): the interval size, the data-set names and the data sets.
//
// Lines may be of any length. Lines ending in a carriage return are read as
// if it were not there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Values.hpp"

namespace SimulationResults {

void initModule();

// INTEGER of the interval size; INTEGER 0 when the file cannot be opened or
// the size is missing or 0.
Values::Value readPtolemyplotDatasetSize(const std::string& file);
// The data-set names that begin with one of the prefixes (one per line of
// prefixes; each cut at its first "," and followed by "."), in reverse file
// order. Fails when the file cannot be opened.
std::vector<std::string> readPtolemyplotVariables(const std::string& file,
                                                  const std::string& prefixes);
// The data-set name under which the file holds the variable of a name: the
// name itself, but for a quoted derivative ('der(x)') that the file does not
// hold so, the derivative's own data set (der(x)).
std::string datasetName(const std::string& file, const std::string& name);
// ARRAY of one ARRAY of REAL per name, in the order of the names, each in file
// order. Fails when the file cannot be opened, a size other than 0 does not
// match the file's, a name has no data set, or the file does not hold its
// rows whole: cut short, a data set shorter or longer than the interval
// size, a row that is no finite number (after its comma, or the whole line
// without one; a blank row but one blank last line of the file), a data set
// named twice, times that fall back, or no rows at all (an interval size of
// 0) unless noRowsAllowed (the file of a run that stopped at its start).
Values::Value readPtolemyplotDataset(const std::string& file, const std::vector<std::string>& names, long size,
                                     bool noRowsAllowed = false);
// Why the last readPtolemyplotDataset failed, as the reader wrote it on
// standard error (a line); empty after one that succeeded.
std::string datasetReadFailure();

}  // namespace SimulationResults

// The readers behind the externals. Their messages go to standard error and
// the error buffer.
long read_ptolemy_dataset_size(const std::string& file);
std::optional<std::vector<std::string>> read_ptolemy_variables(const std::string& file,
                                                               const std::string& prefixes);
// Both levels of the result are in reverse order (last name first, last value
// first); ValuesUtil::reverseMatrix puts them in order.
std::optional<Values::Value> read_ptolemy_dataset(const std::string& file,
                                                  const std::vector<std::string>& names,
                                                  long size, bool noRowsAllowed = false);
