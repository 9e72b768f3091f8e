// Matrix construction [a, b; c, d]: elements promoted to a common number of
// dimensions, rows concatenated along the second dimension and stacked along
// the first; literal arrays are joined directly, anything else through cat.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;

long matrixConstrMaxDim(const std::vector<Types::Type>& types) {
  long n = 2;
  for (const Types::Type& t : types) n = std::max(n, Types::ndims(t));
  return n;
}

namespace {

void traceTimes(const std::string& text, size_t times) {
  if (!ZubOptions::debugFlag("failtrace")) return;
  for (size_t i = 0; i < times; ++i) Debug::fprint("failtrace", text);
}

// One element of a row, typed and promoted.
struct RowElement {
  DAE::Exp exp;
  Types::Properties props;
  Types::Type type;
  Types::ArrayDim d1;
  Types::ArrayDim d2;
  DAE::DAElist dae;
};

RowElement promoteRowElement(const DAE::Exp& e1, const Types::Properties& props, DAE::DAElist dae,
                             long maxDims) {
  const auto& p1 = props.as<Types::PROP>();
  auto [e2, p2] = promoteExp(e1, props, maxDims - Types::ndims(p1.type));
  const Types::Type t2 = p2.as<Types::PROP>().type;
  const auto dims = Types::flattenArrayTypeOpt(t2).second;
  if (dims.size() < 2) fail();
  return RowElement{std::move(e2), std::move(p2), t2, dims[0], dims[1], std::move(dae)};
}

// The j-th element of a row: typed here, or taken as the caller typed it.
RowElement rowElement(Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& row,
                      const TypedMatrixRow* typedRow, size_t j, bool impl,
                      const std::optional<Session::Symboltable>& st, long maxDims, bool doVect) {
  if (typedRow)
    return promoteRowElement(typedRow->exps[j], typedRow->props[j], typedRow->daes[j], maxDims);
  auto [c, e1, props, st2, dae] = elabExp(cache, env, row[j], impl, st, doVect);
  RowElement r = promoteRowElement(e1, props, std::move(dae), maxDims);
  cache = std::move(c);
  return r;
}

// The type with Real elements in place of its innermost element type.
Types::Type withRealElements(const Types::Type& t) {
  if (const auto* a = t.kind.is<Types::T_ARRAY>())
    return Types::Type{Types::T_ARRAY{a->dimension, withRealElements(a->elementType)}, t.path};
  return Types::Type{Types::T_REAL{{}}, std::nullopt};
}

// A part of a matrix whose elements are Real: converted to Real when its own
// are Integer, as a binding would be.
DAE::Exp asRealPart(const DAE::Exp& e, const Types::Properties& own, const Types::Properties& joined) {
  const Types::Type& t = Types::getPropType(own);
  if (!Types::isRealOrSubTypeReal(Types::arrayElementType(Types::getPropType(joined))) ||
      !Types::isIntegerOrSubTypeInteger(Types::arrayElementType(t)))
    return e;
  const Types::Properties expected = Types::PROP{withRealElements(t), Types::propAllConst(own)};
  return Exp::simplify(Types::matchProp(e, own, expected, true).first);
}

// Whether the elements of a row with this promoted type are scalars.
bool rowScalar(const Types::Type& t2) {
  return !Types::isArray(Types::unliftArray(Types::unliftArray(t2)));
}

std::string printRow(const std::vector<Absyn::Exp>& row) {
  return callsDetail::printAbsynExps(row, ", ");
}

// The type and scalar flag of a concatenation are those of its first part.
DAE::Exp concatArrays(const std::vector<DAE::Exp>& parts) {
  const auto& first = parts.front().as<DAE::ARRAY>();
  size_t n = 0;
  for (const DAE::Exp& p : parts) n += p.as<DAE::ARRAY>().elements.size();
  std::vector<DAE::Exp> elements;
  elements.reserve(n);
  for (const DAE::Exp& p : parts) {
    const auto& a = p.as<DAE::ARRAY>();
    elements.insert(elements.end(), a.elements.begin(), a.elements.end());
  }
  return DAE::ARRAY{first.type, first.scalar, std::move(elements)};
}

bool allArrays(const std::vector<DAE::Exp>& parts) {
  for (const DAE::Exp& p : parts)
    if (!p.is<DAE::ARRAY>()) return false;
  return true;
}

DAE::Exp catCall(long dim, const std::vector<DAE::Exp>& parts) {
  std::vector<DAE::Exp> args;
  args.reserve(parts.size() + 1);
  args.emplace_back(DAE::ICONST{dim});
  args.insert(args.end(), parts.begin(), parts.end());
  return builtinCall("cat", std::move(args), Exp::typeof(parts.front()));
}

MatrixResult commaRow(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& row,
                      const TypedMatrixRow* typedRow, bool impl,
                      const std::optional<Session::Symboltable>& symbolTable, bool hasReal,
                      long maxDims, bool doVect) {
  // Each element is typed once, left to right; the row is then joined from
  // its last element backwards. A failure is traced by its level and every
  // level in front of it.
  Env::Cache c = cache;
  std::vector<RowElement> elements;
  elements.reserve(row.size());
  for (size_t j = 0; j < row.size(); ++j) {
    try {
      elements.push_back(rowElement(c, env, row, typedRow, j, impl, symbolTable, maxDims, doVect));
    } catch (const Failure&) {
      traceTimes("- elabMatrixComma failed\n", elements.size() + 1);
      throw;
    }
  }
  if (elements.empty()) {
    traceTimes("- elabMatrixComma failed\n", 1);
    fail();
  }
  const RowElement& last = elements.back();
  Types::Properties props = last.props;
  Types::ArrayDim d2 = last.d2;
  for (size_t j = elements.size() - 1; j-- > 0;) {
    try {
      props = Types::matchWithPromote(elements[j].props, props, hasReal);
    } catch (const Failure&) {
      traceTimes("- elabMatrixComma failed\n", j + 1);
      throw;
    }
    d2 = Types::dimensionsAdd(elements[j].d2, d2);
  }
  std::vector<DAE::Exp> exps;
  exps.reserve(elements.size());
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (const RowElement& el : elements) {
    exps.push_back(asRealPart(el.exp, el.props, props));
    dae = DAEUtil::joinDaes(dae, el.dae);
  }
  DAE::Exp exp = DAE::ARRAY{Types::elabType(last.type), rowScalar(last.type), std::move(exps)};
  return MatrixResult{std::move(c), std::move(exp), std::move(props), last.d1, d2,
                      std::move(dae)};
}

MatrixResult semiRows(const Env::Cache& cache, const Env::Env& env,
                      const std::vector<std::vector<Absyn::Exp>>& rows, const TypedMatrix* typedRows,
                      bool impl, const std::optional<Session::Symboltable>& symbolTable,
                      bool hasReal, long maxDims, bool doVect) {
  // Each row is typed once, top to bottom; the rows are then stacked from
  // the last one upwards. The innermost join that fails reports the row it
  // could not join; a failure is traced by its level and every level above.
  Env::Cache c = cache;
  std::vector<MatrixResult> typed;
  typed.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    try {
      MatrixResult r = commaRow(c, env, rows[i], typedRows ? &typedRows->rows[i] : nullptr, impl,
                                symbolTable, hasReal, maxDims, doVect);
      r.properties.as<Types::PROP>();
      r.exp = elabMatrixCatTwoExp(r.exp);
      c = r.cache;
      typed.push_back(std::move(r));
    } catch (const Failure&) {
      traceTimes("- Static.elabMatrixSemi failed\n", typed.size() + 1);
      throw;
    }
  }
  if (typed.empty()) {
    traceTimes("- Static.elabMatrixSemi failed\n", 1);
    fail();
  }
  const MatrixResult& last = typed.back();
  Types::Properties props = last.properties;
  Types::ArrayDim d1 = last.dim1;
  // The rows below the current one: the last row's dimensions but the summed
  // first dimension.
  Types::ArrayDim restD2 = last.dim2;
  for (size_t j = typed.size() - 1; j-- > 0;) {
    const MatrixResult& r = typed[j];
    bool joined = Types::dimensionsEqual(r.dim2, restD2);
    Types::Properties p = props;
    if (joined) {
      try {
        p = Types::matchWithPromote(r.properties, props, hasReal);
      } catch (const Failure&) {
        joined = false;
      }
    }
    if (!joined) {
      traceTimes("- Static.elabMatrixSemi failed\n", j + 1);
      const Types::Type& t1 = r.properties.as<Types::PROP>().type;
      if (const auto* p2 = props.is<Types::PROP>())
        if (!(t1 == p2->type))
          Error::addMessage(Error::TYPE_MISMATCH_MATRIX_EXP,
                            {printRow(rows[j]), Types::unparseType(t1),
                             Types::unparseType(p2->type)});
      if (!Types::dimensionsEqual(r.dim2, restD2))
        Error::addMessage(Error::MATRIX_EXP_ROW_SIZE,
                          {"[" + printRow(rows[j]) + "]", Types::dimensionStr(r.dim2),
                           Types::dimensionStr(restD2)});
      fail();
    }
    props = std::move(p);
    d1 = Types::dimensionsAdd(r.dim1, d1);
    restD2 = r.dim2;
  }
  for (MatrixResult& r : typed) r.exp = asRealPart(r.exp, r.properties, props);
  // Stack the rows: literal arrays are joined, and from the lowest row that
  // is not one upwards each row is put in front through cat(1, row, rest).
  size_t k = typed.size();
  while (k > 0 && typed[k - 1].exp.is<DAE::ARRAY>()) --k;
  std::optional<DAE::Exp> exp;
  if (k < typed.size()) {
    std::vector<DAE::Exp> parts;
    parts.reserve(typed.size() - k);
    for (size_t j = k; j < typed.size(); ++j) parts.push_back(typed[j].exp);
    exp = concatArrays(parts);
  }
  for (size_t j = k; j-- > 0;)
    exp = exp ? catCall(1, {typed[j].exp, *exp}) : typed[j].exp;
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (const MatrixResult& r : typed) dae = DAEUtil::joinDaes(dae, r.dae);
  return MatrixResult{std::move(c), std::move(*exp), std::move(props), d1, typed.front().dim2,
                      std::move(dae)};
}

}  // namespace

MatrixResult elabMatrixComma(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& row, bool impl,
                             const std::optional<Session::Symboltable>& symbolTable,
                             bool hasReal, long maxDims, bool doVect) {
  return commaRow(cache, env, row, nullptr, impl, symbolTable, hasReal, maxDims, doVect);
}

MatrixResult elabMatrixSemi(const Env::Cache& cache, const Env::Env& env,
                            const std::vector<std::vector<Absyn::Exp>>& rows, bool impl,
                            const std::optional<Session::Symboltable>& symbolTable,
                            bool hasReal, long maxDims, bool doVect) {
  return semiRows(cache, env, rows, nullptr, impl, symbolTable, hasReal, maxDims, doVect);
}

MatrixResult elabMatrixSemiTyped(const Env::Env& env, const std::vector<std::vector<Absyn::Exp>>& rows,
                                 const TypedMatrix& typedRows, bool impl,
                                 const std::optional<Session::Symboltable>& symbolTable,
                                 bool hasReal, long maxDims, bool doVect) {
  return semiRows(typedRows.cache, env, rows, &typedRows, impl, symbolTable, hasReal, maxDims, doVect);
}

DAE::Exp elabMatrixCatOne(const std::vector<DAE::Exp>& parts) {
  if (parts.empty()) fail();
  if (allArrays(parts)) return parts.size() == 1 ? parts.front() : concatArrays(parts);
  return catCall(1, parts);
}

DAE::Exp elabMatrixCatTwoExp(const DAE::Exp& row) {
  const auto* a = row.is<DAE::ARRAY>();
  if (!a || a->elements.empty()) {
    Debug::fprint("failtrace", "-elab_matrix_cat_one failed\n");
    fail();
  }
  return elabMatrixCatTwo(a->elements);
}

DAE::Exp elabMatrixCatTwo(const std::vector<DAE::Exp>& parts) {
  if (parts.empty()) fail();
  if (parts.size() == 1) return parts.front();
  // Literal parts with the same number of rows are joined row by row; each
  // joined row keeps the type and scalar flag of the first part's row.
  if (allArrays(parts)) {
    const auto& first = parts.front().as<DAE::ARRAY>();
    const size_t nrows = first.elements.size();
    bool ok = true;
    for (const DAE::Exp& p : parts) {
      const auto& a = p.as<DAE::ARRAY>();
      if (a.elements.size() != nrows) ok = false;
      for (const DAE::Exp& r : a.elements)
        if (!r.is<DAE::ARRAY>()) ok = false;
      if (!ok) break;
    }
    if (ok) {
      std::vector<DAE::Exp> rows;
      rows.reserve(nrows);
      for (size_t i = 0; i < nrows; ++i) {
        std::vector<DAE::Exp> row;
        for (const DAE::Exp& p : parts) row.push_back(p.as<DAE::ARRAY>().elements[i]);
        rows.push_back(concatArrays(row));
      }
      return DAE::ARRAY{first.type, first.scalar, std::move(rows)};
    }
  }
  return catCall(2, parts);
}

DAE::Exp elabMatrixToMatrixExp(const DAE::Exp& exp) {
  const auto* a = exp.is<DAE::ARRAY>();
  // An array without elements has no rows: {} is a vector of size 0, not a
  // matrix (whose text would read as one empty row).
  if (!a || a->elements.empty()) return exp;
  std::vector<std::vector<DAE::MatrixEntry>> rows;
  rows.reserve(a->elements.size());
  for (const DAE::Exp& r : a->elements) {
    const auto* row = r.is<DAE::ARRAY>();
    if (!row) return exp;
    std::vector<DAE::MatrixEntry> entries;
    entries.reserve(row->elements.size());
    // A matrix holds scalars: an array of three dimensions or more stays a
    // nested array (the rows of a matrix are extended by trailing
    // dimensions, the elements of a nested array by leading ones).
    for (const DAE::Exp& e : row->elements) {
      const DAE::ExpType t = Exp::typeof(e);
      if (t.is<DAE::ET_ARRAY>()) return exp;
      // An enumeration literal is a scalar too (held as its ordinal).
      entries.emplace_back(e, Exp::typeBuiltin(t) || t.is<DAE::ET_ENUM>());
    }
    rows.push_back(std::move(entries));
  }
  return DAE::MATRIX{a->type, static_cast<long>(rows.size()), std::move(rows)};
}

DAE::Exp tryToConvertArrayToMatrix(const DAE::Exp& exp) {
  try {
    return elabMatrixToMatrixExp(exp);
  } catch (const Failure&) {
    return exp;
  }
}

std::pair<std::vector<Types::ArrayDim>, bool> extractDimensionOfChild(const DAE::Exp& exp) {
  if (exp.is<DAE::CREF>()) return {{}, true};
  const auto& a = exp.as<DAE::ARRAY>();
  if (const auto* t = a.type.is<DAE::ET_ARRAY>()) return {t->dimensions, a.scalar};
  const long n = static_cast<long>(a.elements.size());
  if (!a.elements.empty() && a.elements.front().is<DAE::ARRAY>()) {
    try {
      auto [dims, s] = extractDimensionOfChild(a.elements.front());
      dims.insert(dims.begin(), n);
      return {std::move(dims), false};
    } catch (const Failure&) {
    }
  }
  return {{n}, true};
}

DAE::Exp removeDoubleEmptyArrays(const DAE::Exp& exp) {
  const auto* a = exp.is<DAE::ARRAY>();
  if (!a || a->elements.empty() || !a->elements.front().is<DAE::ARRAY>()) return exp;
  if (a->elements.size() == 1 && a->elements.front().as<DAE::ARRAY>().elements.empty())
    return a->elements.front();
  std::vector<DAE::Exp> elements;
  elements.reserve(a->elements.size());
  for (const DAE::Exp& e : a->elements) elements.push_back(removeDoubleEmptyArrays(e));
  return DAE::ARRAY{a->type, a->scalar, std::move(elements)};
}

}  // namespace Static
