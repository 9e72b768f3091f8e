// Array constructors {a, b, c} and their iterator form {e for i in r}: the
// element-level checks and conversions and the unrolling over iterators.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

// Succeeds when some element, typed on its own, has the element kind.
template <class Kind>
void hasElementKind(const Env::Cache& cache, const Env::Env& env,
                    const std::vector<Absyn::Exp>& exps, bool impl,
                    const std::optional<Session::Symboltable>& symbolTable, bool doVect) {
  for (const Absyn::Exp& e : exps) {
    try {
      auto [c, te, props, st, dae] = elabExp(cache, env, e, impl, symbolTable, doVect);
      const auto* p = props.is<Types::PROP>();
      if (p && Types::arrayElementType(p->type).kind.is<Kind>()) return;
    } catch (const Failure&) {
    }
  }
  fail();
}

}  // namespace

void elabArrayHasInt(const Env::Cache& cache, const Env::Env& env,
                     const std::vector<Absyn::Exp>& exps, bool impl,
                     const std::optional<Session::Symboltable>& symbolTable, bool doVect) {
  hasElementKind<Types::T_INTEGER>(cache, env, exps, impl, symbolTable, doVect);
}

void elabArrayHasReal(const Env::Cache& cache, const Env::Env& env,
                      const std::vector<Absyn::Exp>& exps, bool impl,
                      const std::optional<Session::Symboltable>& symbolTable, bool doVect) {
  hasElementKind<Types::T_REAL>(cache, env, exps, impl, symbolTable, doVect);
}

Types::Type elabArrayFirstPropsReal(const std::vector<Types::Properties>& props) {
  for (const Types::Properties& p : props)
    if (const auto* prop = p.is<Types::PROP>())
      if (Types::arrayElementType(prop->type).kind.is<Types::T_REAL>()) return prop->type;
  fail();
}

Types::Const elabArrayConst(const std::vector<Types::Properties>& props) {
  // A failure is traced once by every level down to the failing entry.
  Types::Const c = Types::Const::C_CONST;
  for (size_t i = 0; i < props.size(); ++i) {
    const auto* p = props[i].is<Types::PROP>();
    if (!p) {
      for (size_t k = 0; k <= i; ++k) Debug::fprint("failtrace", "-elabArrayConst failed\n");
      fail();
    }
    c = Types::constAnd(c, p->constness);
  }
  if (props.empty()) {
    Debug::fprint("failtrace", "-elabArrayConst failed\n");
    fail();
  }
  return c;
}

std::pair<std::vector<DAE::Exp>, Types::Type> elabArrayReal2(const std::vector<DAE::Exp>& exps,
                                                            const std::vector<Types::Type>& types,
                                                            const Types::Type& target) {
  if (exps.size() != types.size()) fail();
  // Elements of the target type stay; the others are converted. The result
  // type is that of the first conversion. A failed conversion is reported
  // for its element and once for every element in front of it.
  std::vector<DAE::Exp> out;
  out.reserve(exps.size());
  std::optional<Types::Type> resultType;
  for (size_t i = 0; i < exps.size(); ++i) {
    if (Types::equivtypes(types[i], target)) {
      out.push_back(exps[i]);
      continue;
    }
    try {
      auto [e2, t2] = Types::matchType(exps[i], types[i], target, true);
      out.push_back(std::move(e2));
      if (!resultType) resultType = std::move(t2);
    } catch (const Failure&) {
      for (size_t k = i + 1; k-- > 0;) {
        print("elab_array_real2 failed\n");
        print("exp = ");
        print(Exp::printExpStr(exps[k]));
        print(" type:");
        print(Types::unparseType(types[k]));
        print("\n");
        print(" to type :");
        print(Types::unparseType(target));
        print("\n");
      }
      throw;
    }
  }
  return {std::move(out), resultType ? *resultType : target};
}

std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArray2(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps, bool impl,
    const std::optional<Session::Symboltable>& symbolTable, bool doVect) {
  if (exps.empty())
    return {cache, {}, Types::PROP{callsDetail::realType(), Types::Const::C_CONST},
            DAEUtil::emptyDae};
  auto failed = [&](size_t levels) {
    if (!ZubOptions::acceptTarskGrammar())
      for (size_t k = 0; k < levels; ++k) Debug::fprint("failtrace", "elab_array failed\n");
  };
  // The elements are typed left to right; the types are then compared from
  // the end: each element with the type of the elements after it.
  Env::Cache c = cache;
  std::vector<DAE::Exp> typed;
  std::vector<Types::Properties> props;
  DAE::DAElist dae = DAEUtil::emptyDae;
  typed.reserve(exps.size());
  props.reserve(exps.size());
  for (size_t i = 0; i < exps.size(); ++i) {
    try {
      auto [c2, e, p, st, d] = elabExp(c, env, exps[i], impl, symbolTable, doVect);
      c = std::move(c2);
      typed.push_back(std::move(e));
      props.push_back(std::move(p));
      dae = DAEUtil::joinDaes(dae, d);
    } catch (const Failure&) {
      failed(i + 1);
      throw;
    }
  }
  Types::Properties whole = props.back();
  for (size_t i = exps.size() - 1; i-- > 0;) {
    const auto* p1 = props[i].is<Types::PROP>();
    const auto* p2 = whole.is<Types::PROP>();
    if (!p1 || !p2) {
      failed(i + 1);
      fail();
    }
    if (!Types::equivtypes(p1->type, p2->type)) {
      Error::addMessage(
          Error::TYPE_MISMATCH_ARRAY_EXP,
          {Dump::printExpStr(exps[i]), Types::unparseType(p1->type),
           "[" +
               callsDetail::printAbsynExps(
                   std::vector<Absyn::Exp>(exps.begin() + static_cast<long>(i) + 1, exps.end()),
                   ",") +
               "]",
           Types::unparseType(p2->type)});
      failed(i + 1);
      fail();
    }
    whole = Types::PROP{p1->type, Types::constAnd(p1->constness, p2->constness)};
  }
  return {std::move(c), std::move(typed), std::move(whole), std::move(dae)};
}

ArrayIteratorsResult elabArrayIterators(const Env::Cache& cache, const Env::Env& env,
                                        const std::vector<Absyn::ForIterator>& iterators,
                                        bool impl,
                                        const std::optional<Session::Symboltable>& symbolTable,
                                        bool doVect) {
  ArrayIteratorsResult r{cache,
                         Env::openScope(env, false, std::string("$for loop scope$")),
                         Types::Const::C_CONST,
                         {},
                         {},
                         callsDetail::noType(),
                         DAEUtil::emptyDae,
                         {}};
  r.values.resize(iterators.size());
  r.names.resize(iterators.size());
  r.elementTypes.resize(iterators.size(), callsDetail::noType());
  std::vector<Types::ArrayDim> dimensions(iterators.size());
  // From the last iterator to the first; every range is typed in the
  // caller's environment, so no range can refer to an iterator.
  for (size_t i = iterators.size(); i-- > 0;) {
    const auto& [name, range] = iterators[i];
    if (!range) fail();
    auto [c, e, props, st, dae] = elabExp(r.cache, env, *range, impl, symbolTable, doVect);
    const auto& p = props.as<Types::PROP>();
    const auto& arr = p.type.kind.as<Types::T_ARRAY>();
    // A range over variables has no values to expand: it is not evaluated,
    // so the attempt says nothing of the values it cannot have.
    if (!Types::isParameterOrConstant(p.constness)) fail();
    auto [c2, value, st2] = Ceval::ceval(c, env, e, impl, std::nullopt, std::nullopt,
                                         Ceval::ReportMode::REPORT);
    const auto& values = value.as<Values::ARRAY>();
    // Literals of an enumeration evaluate to their positions.
    r.env = Env::extendFrameForIterator(r.env, name,
                                        enumerationRangeIteratorType(arr.elementType).value_or(arr.elementType),
                                        Types::UNBOUND{}, SCode::Variability::VAR);
    r.constness = Types::constAnd(r.constness, p.constness);
    r.dae = DAEUtil::joinDaes(dae, r.dae);
    r.values[i] = values.elements;
    r.names[i] = name;
    r.elementTypes[i] = arr.elementType;
    dimensions[i] = arr.dimension;
    r.cache = std::move(c2);
  }
  // The last iterator gives the first dimension, the first the last.
  for (const Types::ArrayDim& d : dimensions)
    r.skeleton = Types::Type{Types::T_ARRAY{d, r.skeleton}, std::nullopt};
  return r;
}

Types::Type constructArrayType(const Types::Type& skeleton, const Types::Type& elementType) {
  if (skeleton.kind.is<Types::T_NOTYPE>()) return elementType;
  const auto& a = skeleton.kind.as<Types::T_ARRAY>();
  return Types::Type{Types::T_ARRAY{a.dimension, constructArrayType(a.elementType, elementType)},
                     skeleton.path};
}

std::vector<DAE::Exp> elabCallReduction2(const DAE::Exp& exp,
                                         const std::vector<Values::Value>& values,
                                         const std::string& name) {
  const DAE::Exp ref = DAE::CREF{DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  std::vector<DAE::Exp> out;
  out.reserve(values.size());
  for (const Values::Value& v : values) {
    DAE::Exp c;
    if (const auto* i = v.is<Values::INTEGER>())
      c = DAE::ICONST{i->integer};
    else
      c = DAE::RCONST{v.as<Values::REAL>().real};
    out.push_back(Exp::replaceExp(exp, ref, c).first);
  }
  return out;
}

namespace {

// An element whose positions became constants reads the array as the same
// reference written with them does: x[i] with i = 2 as x[2], x's part
// keeping x's type.
DAE::Exp positionsAsReferences(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    const auto* a = p.first.is<DAE::ASUB>();
    const auto* c = a ? a->array.is<DAE::CREF>() : nullptr;
    if (c == nullptr) return p;
    try {
      for (const DAE::Subscript& s : Exp::crefLastSubs(c->componentRef))
        if (!s.is<DAE::INDEX>()) return p;
      std::vector<DAE::Subscript> subs;
      for (const DAE::Exp& x : a->subscripts) {
        DAE::Exp k = Exp::simplify(x);
        if (!k.is<DAE::ICONST>()) return p;
        subs.push_back(DAE::INDEX{std::move(k)});
      }
      DAE::ExpType type = Exp::unliftArrayX(c->type, static_cast<long>(subs.size()));
      return {DAE::CREF{Exp::subscriptCref(c->componentRef, subs), std::move(type)}, p.second};
    } catch (const Failure&) {
      return p;
    }
  };
  return Exp::traverseExp(e, visit, 0).first;
}

}  // namespace

DAE::Exp expandArray(const DAE::Exp& exp, const std::vector<std::vector<Values::Value>>& values,
                     const std::vector<std::string>& names, bool scalar,
                     const DAE::ExpType& type) {
  if (values.size() != names.size()) fail();
  if (values.empty()) return exp;
  const std::vector<std::vector<Values::Value>> restValues(values.begin(), values.end() - 1);
  const std::vector<std::string> restNames(names.begin(), names.end() - 1);
  std::vector<DAE::Exp> elements = elabCallReduction2(exp, values.back(), names.back());
  // {e for i in r, j in s} is {{e for i in r} for j in s}: the last
  // iterator gives the outermost level, whose elements are the arrays of the
  // levels inside, each of the type with one dimension less.
  for (DAE::Exp& e : elements)
    e = restValues.empty() ? positionsAsReferences(e)
                           : expandArray(e, restValues, restNames, scalar, Exp::unliftArray(type));
  return DAE::ARRAY{type, restValues.empty() && scalar, std::move(elements)};
}

}  // namespace Static
