// The signature tables as values: rows printed back and expanded into their
// entries.
#include "frontend/Builtin.hpp"
#include "frontend/Builtin/notation.hpp"

namespace Builtin {

std::string printSignatureRow(const SignatureRow& row) {
  notation::RowNote parsed = notation::parseRow(row.names, row.overloads);
  return row.number + " | " + notation::printNames(parsed) + " | " + notation::printPieces(parsed) +
         " | " + std::to_string(notation::expandRow(parsed).size());
}

std::vector<std::pair<std::string, std::string>> expandSignatureRow(const SignatureRow& row) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, sig] : notation::expandRow(notation::parseRow(row.names, row.overloads)))
    entries.emplace_back(name, notation::printSignature(sig));
  return entries;
}

}  // namespace Builtin
