// The flat declaration of a variable: one VAR element, or nothing for a
// component that is no flat variable (a record outside functions, an
// enumeration literal, a type no case accepts).
#include "frontend/Inst.hpp"

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

// Everything of the declaration that the chain passes down unchanged.
struct DeclareArgs {
  // The reference members point at the arguments of daeDeclare, so the struct is valid only during
  // that call and must not be stored.
  const DAE::ComponentRef& cref;
  DAE::Flow flow;
  DAE::Stream stream;
  DAE::VarKind kind;
  DAE::VarDirection direction;
  DAE::VarProtection protection;
  const std::optional<DAE::Exp>& binding;
  const InstDims& instDims;
  const std::optional<SCode::Comment>& comment;
  Absyn::InnerOuter innerOuter;
  bool finalPrefix;
  const DAE::ElementSource& source;
  // Read only for records: without it a record yields no element.
  bool declareComplex;
};

// Writes the attributes exactly as given; a caller that wants the final flag in them must go
// through declareWithType.
DAE::DAElist makeVar(const DeclareArgs& a, const Types::Type& type,
                     const std::optional<DAE::VariableAttributes>& attributes) {
  std::vector<DAE::Subscript> dims;
  // The dimensions of all levels are joined into one list, outer level first: levels {3} and {2,
  // 4} become 3, 2, 4.
  for (const auto& level : a.instDims) dims.insert(dims.end(), level.begin(), level.end());
  DAE::Element var = DAE::VAR{a.cref,      a.kind,       a.direction, a.protection, type,
                              a.binding,   std::move(dims), a.flow,   a.stream,     a.source,
                              attributes,  a.comment,    a.innerOuter};
  return DAE::DAElist{{std::move(var)}, DAEUtil::avlTreeNew()};
}

// The common construction: the final flag goes into the attributes.
DAE::DAElist declareWithType(const DeclareArgs& a, const Types::Type& type,
                             const std::optional<DAE::VariableAttributes>& varAttr) {
  return makeVar(a, type, DAEUtil::setFinalAttr(varAttr, a.finalPrefix));
}

Types::Type plain(Types::TType kind) { return Types::Type{std::move(kind), std::nullopt}; }

// Strips array levels until the kind decides. Real[2, 3] passes two T_ARRAY levels, then reaches
// T_REAL and gives one VAR of type Real. Leaving the loop by break means no case accepted the
// type, and the boxed type check after it has the last word.
DAE::DAElist daeDeclare4(const DeclareArgs& a, const Types::Type& type,
                         const std::optional<DAE::VariableAttributes>& varAttr) {
  // An array is declared once, with its element type; its sizes are in dims.
  // The walk over nested levels is a loop.
  const Types::Type* t = &type;
  while (true) {
    const Types::TType& kind = t->kind;
    // The basic types are declared with a fresh type that holds no attribute list; the attributes
    // travel in varAttr instead.
    if (kind.is<Types::T_INTEGER>()) return declareWithType(a, plain(Types::T_INTEGER{{}}), varAttr);
    if (kind.is<Types::T_REAL>()) return declareWithType(a, plain(Types::T_REAL{{}}), varAttr);
    if (kind.is<Types::T_STRING>()) return declareWithType(a, plain(Types::T_STRING{{}}), varAttr);
    if (kind.is<Types::T_BOOL>()) return declareWithType(a, plain(Types::T_BOOL{{}}), varAttr);
    if (auto e = kind.is<Types::T_ENUM>()) {
      // An index marks a literal of the enumeration, which is a constant and not a variable.
      // Without one, the type is kept whole so that its literals stay known.
      if (e->index) return DAEUtil::emptyDae;
      return declareWithType(a, *t, varAttr);
    }
    if (auto c = kind.is<Types::T_COMPLEX>()) {
      // Tested before the base type, so an external object is declared with its own class type.
      if (c->state.is<ClassInf::EXTERNAL_OBJ>()) return declareWithType(a, *t, varAttr);
      if (c->baseType) {
        try {
          // For a class that extends a basic type the attributes are computed afresh from the base
          // type, with no modifier and no indices, and these replace varAttr. If this fails, the
          // class is still tried as a record below.
          auto [cache, attr0] = instDaeVariableAttributes(Env::emptyCache(), Env::emptyEnv,
                                                          Types::NOMOD{}, *c->baseType, {});
          return daeDeclare4(a, *c->baseType, DAEUtil::setFinalAttr(attr0, a.finalPrefix));
        } catch (const Failure&) {
        }
      }
      if (c->state.is<ClassInf::RECORD>() && a.declareComplex) return makeVar(a, *t, varAttr);
      break;
    }
    if (auto arr = kind.is<Types::T_ARRAY>()) {
      if (arr->dimension) {
        // The pointer moves into the caller's type, so nothing is copied and the type must outlive
        // the walk.
        t = &arr->elementType;
        continue;
      }
      // An unknown size is reported but does not fail: the walk ends and normally the result is
      // empty.
      Error::addMessage(Error::DIMENSION_NOT_KNOWN, {Exp::printComponentRefStr(a.cref)});
      break;
    }
    if (kind.is<Types::T_FUNCTION>()) {
      try {
        // The type's path is replaced by one made from the component's name. If the reference
        // cannot be turned into a path, the function is treated like a type no case accepts.
        return declareWithType(a, Types::Type{kind, Exp::crefToPath(a.cref)}, varAttr);
      } catch (const Failure&) {
      }
    }
    break;
  }
  // Here t is the type the walk stopped at, which for an array of known sizes is its element type.
  if (ZubOptions::acceptTarskGrammar() && Types::isBoxedType(*t))
    return declareWithType(a, *t, varAttr);
  return DAEUtil::emptyDae;
}

DAE::VarKind varKind(SCode::Variability v) {
  switch (v) {
    case SCode::Variability::VAR: return DAE::VarKind::VARIABLE;
    case SCode::Variability::DISCRETE: return DAE::VarKind::DISCRETE;
    case SCode::Variability::PARAM: return DAE::VarKind::PARAM;
    case SCode::Variability::CONST: return DAE::VarKind::CONST;
  }
  // Reached only by a value outside the enumeration; there is no default in the switch.
  fail();
}

DAE::VarDirection varDirection(Absyn::Direction d) {
  switch (d) {
    case Absyn::Direction::INPUT: return DAE::VarDirection::INPUT;
    case Absyn::Direction::OUTPUT: return DAE::VarDirection::OUTPUT;
    case Absyn::Direction::BIDIR: return DAE::VarDirection::BIDIR;
  }
  fail();
}

}  // namespace

DAE::VarProtection makeDaeProt(bool protected_) {
  return protected_ ? DAE::VarProtection::PROTECTED : DAE::VarProtection::PUBLIC;
}

// Translates the prefixes into their flat forms, gathers them in DeclareArgs and lets daeDeclare4
// choose by type. An empty result is a normal answer and not a failure, so callers must not expect
// exactly one element.
DAE::DAElist daeDeclare(const DAE::ComponentRef& cref, const ClassInf::State& ciState,
                        const Types::Type& type, const SCode::Attributes& attr, bool protected_,
                        const std::optional<DAE::Exp>& binding, const InstDims& instDims,
                        const std::optional<DAE::Exp>& /*start: never part of the result*/,
                        const std::optional<DAE::VariableAttributes>& varAttr,
                        const std::optional<SCode::Comment>& comment,
                        Absyn::InnerOuter innerOuter, bool finalPrefix,
                        const DAE::ElementSource& source, bool declareComplex) {
  // A binding holds as an equation does.
  if (binding) checkComputedPositions(*binding);
  // The binding check above runs before this try, so its failure passes on without the trace lines
  // below.
  try {
    DAE::Flow flow = DAEUtil::toFlow(attr.flowPrefix, ciState);
    DAE::Stream stream = DAEUtil::toStream(attr.streamPrefix, ciState);
    try {
      // The initialiser is positional and must follow the field order of DeclareArgs.
      DeclareArgs args{cref,    flow,     stream,     varKind(attr.variability),
                       varDirection(attr.direction), makeDaeProt(protected_),
                       binding, instDims, comment,    innerOuter,
                       finalPrefix, source, declareComplex};
      return daeDeclare4(args, type, varAttr);
    } catch (const Failure&) {
      Debug::fprintln("failtrace", "- Inst.daeDeclare2 failed");
      // Rethrown so that the outer handler adds its own line: a failure in this block traces
      // twice, one in the flow or stream prefix once.
      throw;
    }
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Inst.daeDeclare failed");
    fail();
  }
}

}  // namespace Inst
