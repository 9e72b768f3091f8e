// Equalities of typed, prefixed sides: the two sides' types are reconciled,
// then the elements are built by the kind of the common type (scalar
// equations, definitions of enumeration references, array equations kept
// whole or split element by element, records field by field or as one
// complex equation, constant record values).
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorRetry.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

DAE::DAElist single(DAE::Element element) { return DAE::DAElist{{std::move(element)}, DAEUtil::avlTreeNew()}; }

bool isInitial(SCode::Initial initial) { return initial == SCode::Initial::INITIAL; }

// "lhs=rhs", the first token of the equation messages.
std::string equationText(const DAE::Exp& lhs, const DAE::Exp& rhs) {
  return Exp::printExpStr(lhs) + "=" + Exp::printExpStr(rhs);
}

[[noreturn]] void failEq2() {
  Debug::fprintln("failtrace", "- Inst.instEqEquation2 failed");
  fail();
}

DAE::DAElist instComplexTypeEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                                     const Types::T_COMPLEX& complex, const DAE::ElementSource& source,
                                     SCode::Initial initial) {
  // A class that extends a predefined or array type equates as that type.
  if (complex.baseType) {
    try {
      return instEqEquation2(lhs, rhs, *complex.baseType, source, initial);
    } catch (const Failure&) {
    }
  }
  const auto* c1 = lhs.is<DAE::CREF>();
  const auto* c2 = rhs.is<DAE::CREF>();
  if (c1 && c2) {
    if (complex.components.empty()) return DAEUtil::emptyDae;
    // The first field, then the record of the remaining fields: one equation
    // per field in declaration order. The field references keep the type of
    // the whole record on their CREF.
    try {
      const Types::Var& v = complex.components.front();
      DAE::ExpType et = Types::elabType(v.type);
      DAE::ComponentRef f1 = Exp::extendCref(c1->componentRef, et, v.name, {});
      DAE::ComponentRef f2 = Exp::extendCref(c2->componentRef, et, v.name, {});
      DAE::DAElist d1 = instEqEquation2(DAE::CREF{f1, c1->type}, DAE::CREF{f2, c2->type}, v.type, source, initial);
      Types::T_COMPLEX rest = complex;
      rest.components.erase(rest.components.begin());
      DAE::DAElist d2 = instEqEquation2(lhs, rhs, Types::Type{rest, type.path}, source, initial);
      return DAEUtil::joinDaes(d1, d2);
    } catch (const Failure&) {
    }
  }
  // A record constructor call of the record's own type: its value, field by
  // field. In an initial section the equations are initial equations. A call
  // without a value stays one equation, and what its evaluation said goes.
  if (c1) {
    if (const auto* call = rhs.is<DAE::CALL>()) {
      try {
        if (Exp::equalTypes(Types::elabType(type), call->type)) {
          const Values::Value value = ErrorQueue::dropMessagesOnFailure([&] {
            return std::get<1>(Ceval::ceval(Env::emptyCache(), Env::emptyEnv, rhs, false, std::nullopt,
                                            std::nullopt, Ceval::ReportMode::REPORT));
          });
          return DAE::DAElist{assignComplexConstantConstruct(value, c1->componentRef, source, initial),
                              DAEUtil::avlTreeNew()};
        }
      } catch (const Failure&) {
      }
    }
  }
  return instComplexEquation(lhs, rhs, type, source, initial);
}

}  // namespace

DAE::DAElist makeDaeEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::ElementSource& source,
                             SCode::Initial initial) {
  if (isInitial(initial)) return single(DAE::INITIALEQUATION{lhs, rhs, source});
  return single(DAE::EQUATION{lhs, rhs, source});
}

DAE::DAElist makeDaeDefine(const DAE::ComponentRef& cref, const DAE::Exp& exp, const DAE::ElementSource& source,
                           SCode::Initial initial) {
  if (isInitial(initial)) return single(DAE::INITIALDEFINE{cref, exp, source});
  return single(DAE::DEFINE{cref, exp, source});
}

DAE::DAElist makeComplexDaeEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::ElementSource& source,
                                    SCode::Initial initial) {
  if (isInitial(initial)) return single(DAE::INITIAL_COMPLEX_EQUATION{lhs, rhs, source});
  return single(DAE::COMPLEX_EQUATION{lhs, rhs, source});
}

DAE::DAElist instEqEquation(const DAE::Exp& lhs, const Types::Properties& lprop, const DAE::Exp& rhs,
                            const Types::Properties& rprop, const DAE::ElementSource& source,
                            SCode::Initial initial) {
  const auto* lp = lprop.is<Types::PROP>();
  const auto* rp = rprop.is<Types::PROP>();
  if (lp && rp) {
    // The left side converted to the right side's type, else the right side
    // to the left's.
    try {
      auto [e1, p] = Types::matchProp(lhs, lprop, rprop, false);
      if (const auto* pp = p.is<Types::PROP>()) return instEqEquation2(e1, rhs, pp->type, source, initial);
    } catch (const Failure&) {
    }
    try {
      auto [e2, p] = Types::matchProp(rhs, rprop, lprop, true);
      if (const auto* pp = p.is<Types::PROP>()) return instEqEquation2(lhs, e2, pp->type, source, initial);
    } catch (const Failure&) {
    }
    // Two record references are equated even when their types differ.
    if (lp->type.kind.is<Types::T_COMPLEX>() && rp->type.kind.is<Types::T_COMPLEX>() && lhs.is<DAE::CREF>()) {
      try {
        return instEqEquation2(lhs, rhs, rp->type, source, initial);
      } catch (const Failure&) {
      }
    }
    std::string s1 = equationText(lhs, rhs);
    std::string s2 = Types::unparseType(lp->type) + "=" + Types::unparseType(rp->type);
    Error::addMessage(Error::EQUATION_TYPE_MISMATCH_ERROR, {s1, s2});
    Debug::fprintln("failtrace", "- Inst.instEqEquation failed with type mismatch in equation: " + s1 + " tys: " + s2);
    fail();
  }
  const auto* lt = lprop.is<Types::PROP_TUPLE>();
  const auto* rt = rprop.is<Types::PROP_TUPLE>();
  if (lt && rt) {
    try {
      auto [e1, p] = Types::matchProp(lhs, lprop, rprop, false);
      if (const auto* pp = p.is<Types::PROP_TUPLE>()) return instEqEquation2(e1, rhs, pp->type, source, initial);
    } catch (const Failure&) {
    }
    try {
      auto [e2, p] = Types::matchProp(rhs, rprop, lprop, true);
      if (const auto* pp = p.is<Types::PROP_TUPLE>()) return instEqEquation2(lhs, e2, pp->type, source, initial);
    } catch (const Failure&) {
    }
    // The outputs of a call cannot be converted one by one as a tuple of
    // values is: each output is matched to its target as a tuple assignment
    // does, so that an Integer output may stand for a Real target whether or
    // not the call is evaluated.
    const auto* ltt = lt->type.kind.is<Types::T_TUPLE>();
    const auto* rtt = rt->type.kind.is<Types::T_TUPLE>();
    if (ltt && rtt && lhs.is<DAE::TUPLE>() && rhs.is<DAE::CALL>()) {
      try {
        Types::matchTypeTupleCall(rhs, rtt->elementTypes, ltt->elementTypes);
        return instEqEquation2(lhs, rhs, lt->type, source, initial);
      } catch (const Failure&) {
      }
    }
  }
  // Tuples that do not match, or a tuple against a single value (the result
  // of a function with several outputs bound to one variable): reported too,
  // so that the failure does not go unexplained.
  std::string s1 = equationText(lhs, rhs);
  std::string s2 = Types::unparseType(Types::getPropType(lprop)) + "=" + Types::unparseType(Types::getPropType(rprop));
  Error::addMessage(Error::EQUATION_TYPE_MISMATCH_ERROR, {s1, s2});
  Debug::fprintln("failtrace", "- Inst.instEqEquation failed with type mismatch in equation: " + s1 + " tys: " + s2);
  fail();
}

DAE::DAElist instEqEquation2(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                             const DAE::ElementSource& source, SCode::Initial initial) {
  const Types::TType& kind = type.kind;
  try {
    if (kind.is<Types::T_INTEGER>() || kind.is<Types::T_REAL>() || kind.is<Types::T_STRING>() ||
        kind.is<Types::T_BOOL>() || kind.is<Types::T_TUPLE>())
      return makeDaeEquation(lhs, rhs, source, initial);
    if (kind.is<Types::T_ENUM>()) {
      if (const auto* c = lhs.is<DAE::CREF>()) return makeDaeDefine(c->componentRef, rhs, source, initial);
      fail();
    }
    if (kind.is<Types::T_ARRAY>()) {
      // Kept whole when a side calls a function with an array result. The
      // flat model has no initial array equation: in an initial section the
      // equation is split element by element as any other, so that it stays
      // an initial equation.
      try {
        if (!isInitial(initial) && (Exp::containVectorFunctioncall(lhs) || Exp::containVectorFunctioncall(rhs)))
          return single(DAE::ARRAY_EQUATION{Types::getDimensionSizes(type), Exp::simplify(lhs), Exp::simplify(rhs),
                                            source});
      } catch (const Failure&) {
      }
      return instArrayEquation(lhs, rhs, type, source, initial);
    }
    if (kind.is<Types::T_LIST>() || kind.is<Types::T_METATUPLE>() || kind.is<Types::T_METAOPTION>() ||
        kind.is<Types::T_UNIONTYPE>()) {
      if (ZubOptions::acceptTarskGrammar()) return makeDaeEquation(lhs, rhs, source, initial);
      fail();
    }
    if (const auto* complex = kind.is<Types::T_COMPLEX>())
      return instComplexTypeEquation(lhs, rhs, type, *complex, source, initial);
  } catch (const Failure&) {
  }
  failEq2();
}

DAE::DAElist instArrayEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                               const DAE::ElementSource& source, SCode::Initial initial) {
  try {
    const auto& array = type.kind.as<Types::T_ARRAY>();
    if (array.dimension) return instArrayElEq(lhs, rhs, array.elementType, 1, *array.dimension, source, initial);
    Error::addMessage(Error::INST_ARRAY_EQ_UNKNOWN_SIZE, {equationText(lhs, rhs)});
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instArrayEquation failed");
  fail();
}

DAE::DAElist instArrayElEq(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& elementType, long start,
                           long stop, const DAE::ElementSource& source, SCode::Initial initial) {
  if (start > stop) return DAEUtil::emptyDae;
  std::vector<DAE::DAElist> parts;
  parts.reserve(static_cast<size_t>(stop - start + 1));
  for (long i = start; i <= stop; ++i) {
    try {
      DAE::Exp index = DAE::ICONST{i};
      DAE::Exp li = Exp::simplify(DAE::ASUB{lhs, {index}});
      DAE::Exp ri = Exp::simplify(DAE::ASUB{rhs, {index}});
      parts.push_back(instEqEquation2(li, ri, elementType, source, initial));
    } catch (const Failure&) {
      // One line for each index from the start to the failing one, as each
      // step of the walk over the indices gives up in turn.
      for (long k = start; k <= i; ++k) Debug::fprintln("failtrace", "- Inst.instArrayElEq failed");
      fail();
    }
  }
  return DAEUtil::joinDaeLst(parts);
}

DAE::DAElist instComplexEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                                 const DAE::ElementSource& source, SCode::Initial initial) {
  if (Types::isRecord(type)) return makeComplexDaeEquation(lhs, rhs, source, initial);
  // An equality between external objects yields no element.
  if (Types::isExternalObject(type)) return DAEUtil::emptyDae;
  return makeComplexDaeEquation(lhs, rhs, source, initial);
}

namespace {

void printFailureToAssign(const DAE::ComponentRef& cref, const Values::Value& value) {
  ::print(" failure to assign: " + Exp::printComponentRefStr(cref) + " to " + ValuesUtil::valString(value) + "\n");
}

// The record value of the fields from position j on, as each step of the
// walk over the fields sees it.
Values::Value recordFrom(const Values::RECORD& rec, size_t j) {
  Values::RECORD part = rec;
  part.values.erase(part.values.begin(), part.values.begin() + static_cast<long>(std::min(j, rec.values.size())));
  part.names.erase(part.names.begin(), part.names.begin() + static_cast<long>(std::min(j, rec.names.size())));
  return part;
}

// A failure at the field j: every step from it back to the first field
// reports the fields it was given.
[[noreturn]] void failRecordFrom(const Values::RECORD& rec, size_t j, const DAE::ComponentRef& cref) {
  for (size_t k = j + 1; k-- > 0;) printFailureToAssign(cref, recordFrom(rec, k));
  fail();
}

}  // namespace

std::vector<DAE::Element> assignComplexConstantConstruct(const Values::Value& value, const DAE::ComponentRef& cref,
                                                         const DAE::ElementSource& source, SCode::Initial initial) {
  auto equation = [&](DAE::Exp lhs, DAE::Exp rhs) -> std::vector<DAE::Element> {
    if (isInitial(initial)) return {DAE::INITIALEQUATION{std::move(lhs), std::move(rhs), source}};
    return {DAE::EQUATION{std::move(lhs), std::move(rhs), source}};
  };
  if (const auto* b = value.is<Values::BOOL>()) return equation(DAE::CREF{cref, DAE::ET_BOOL{}}, DAE::BCONST{b->boolean});
  if (const auto* s = value.is<Values::STRING>())
    return equation(DAE::CREF{cref, DAE::ET_STRING{}}, DAE::SCONST{s->string});
  if (const auto* r = value.is<Values::REAL>()) return equation(DAE::CREF{cref, DAE::ET_REAL{}}, DAE::RCONST{r->real});
  if (const auto* n = value.is<Values::INTEGER>())
    return equation(DAE::CREF{cref, DAE::ET_INT{}}, DAE::ICONST{n->integer});
  const auto* rec = value.is<Values::RECORD>();
  if (!rec) {
    printFailureToAssign(cref, value);
    fail();
  }
  size_t n = std::min(rec->values.size(), rec->names.size());
  // Each step over the fields says so for a nested record before the
  // fields after it are assigned; a nested record is then assigned as any
  // field.
  for (size_t j = 0; j < n; ++j)
    if (rec->values[j].is<Values::RECORD>())
      ::print(" implement assignComplexConstantConstruct for records of records\n");
  // Value and name lists of different lengths: the step where one ends.
  if (rec->values.size() != rec->names.size()) failRecordFrom(*rec, n, cref);
  // The fields from the last to the first: each field's equations come after
  // those of the fields that follow it.
  std::vector<DAE::Element> out;
  for (size_t j = n; j-- > 0;) {
    const Values::Value& v = rec->values[j];
    const std::string& name = rec->names[j];
    std::vector<DAE::Element> more;
    if (const auto* a = v.is<Values::ARRAY>()) {
      DAE::ComponentRef field = Exp::crefAppend(cref, DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}});
      try {
        more = assignComplexConstantConstructToArray(a->elements, field, source, 1, initial);
      } catch (const Failure&) {
        // The array, tried once more as a single value, cannot be assigned.
        printFailureToAssign(Exp::crefAppend(cref, DAE::CREF_IDENT{name, DAE::ET_INT{}, {}}), v);
        failRecordFrom(*rec, j, cref);
      }
    } else {
      try {
        more = assignComplexConstantConstruct(v, Exp::crefAppend(cref, DAE::CREF_IDENT{name, DAE::ET_INT{}, {}}),
                                              source, initial);
      } catch (const Failure&) {
        failRecordFrom(*rec, j, cref);
      }
    }
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

std::vector<DAE::Element> assignComplexConstantConstructToArray(const std::vector<Values::Value>& values,
                                                                const DAE::ComponentRef& cref,
                                                                const DAE::ElementSource& source, long index,
                                                                SCode::Initial initial) {
  // The highest index first, as every step puts the rest before its own
  // element. A failing element fails the whole array at once: trying the
  // same rest again could only fail again.
  std::vector<DAE::Element> out;
  for (size_t k = values.size(); k-- > 0;) {
    DAE::ComponentRef element = Exp::addSubscriptsLast(cref, index + static_cast<long>(k));
    std::vector<DAE::Element> more;
    if (const auto* a = values[k].is<Values::ARRAY>()) {
      try {
        more = assignComplexConstantConstructToArray(a->elements, element, source, 1, initial);
      } catch (const Failure&) {
        printFailureToAssign(element, values[k]);
        fail();
      }
    } else
      more = assignComplexConstantConstruct(values[k], element, source, initial);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace Inst
