// A flat model file names its variables by dotted instance paths (a.b.c,
// a[1].b): the program read from it is rebuilt with every component
// reference it reaches turned into one identifier, so that the ordinary
// road can take it.
#include <functional>

#include "model/Dump.hpp"
#include "frontend/Session/traversal.hpp"
#include "interactive/Interactive.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

using Absyn::Exp;

// The last part's subscripts of a reference, and the reference without them.
std::vector<Absyn::Subscript> lastSubscripts(const Absyn::ComponentRef& cref) {
  // Only a chain of CREF_QUAL ending in CREF_IDENT gets through; any other form of reference
  // fails. For a[1].b[2] the result is the subscript 2, and the 1 is not looked at.
  const Absyn::ComponentRef* c = &cref;
  while (const auto* q = c->is<Absyn::CREF_QUAL>()) c = &q->componentRef;
  if (const auto* id = c->is<Absyn::CREF_IDENT>()) return id->subscripts;
  fail();
}

// Rebuilds the chain by recursion and empties only the last part: a[1].b[2] becomes a[1].b, with
// the inner subscript kept as part of the name to come.
Absyn::ComponentRef stripLastSubscripts(const Absyn::ComponentRef& cref) {
  if (const auto* id = cref.is<Absyn::CREF_IDENT>()) return Absyn::CREF_IDENT{id->name, {}};
  if (const auto* q = cref.is<Absyn::CREF_QUAL>())
    return Absyn::CREF_QUAL{q->name, q->subScripts, stripLastSubscripts(q->componentRef)};
  fail();
}

// The visitor that exp hands to traverseExp. The long beside the expression is only passed
// through, since the traversal carries a state and none is needed here.
ExpVisit<long> transformFlatExp(const ExpVisit<long>& in) {
  if (const auto* c = in.first.is<Absyn::CREF>()) {
    // A reference that cannot be turned into one identifier stays as it is, so a failure here does
    // not end the traversal. Code that calls transformFlatComponentRef directly, as for connectors
    // and assignment targets, lets the failure through.
    try {
      return {Absyn::CREF{transformFlatComponentRef(c->componentRef)}, in.second};
    } catch (const Failure&) {
    }
  }
  return in;
}

Exp exp(const Exp& e) { return Interactive::traverseExp(e, transformFlatExp, 0L).first; }

std::optional<Exp> exp(const std::optional<Exp>& e) {
  if (!e) return e;
  return exp(*e);
}

// A subscript without an expression, such as a bare colon, has nothing to rewrite.
Absyn::Subscript subscript(const Absyn::Subscript& s) {
  if (const auto* sub = s.is<Absyn::SUBSCRIPT>()) return Absyn::SUBSCRIPT{exp(sub->subScript)};
  return s;
}

Absyn::ArrayDim arrayDim(const Absyn::ArrayDim& dims) {
  Absyn::ArrayDim out;
  out.reserve(dims.size());
  for (const Absyn::Subscript& s : dims) out.push_back(subscript(s));
  return out;
}

// Declared ahead because modifiers nest: modification calls elementArg for each argument, and
// elementArg calls modification for what the argument holds.
Absyn::ElementArg elementArg(const Absyn::ElementArg& arg);

std::optional<Absyn::Modification> modification(const std::optional<Absyn::Modification>& mod) {
  if (!mod) return mod;
  std::vector<Absyn::ElementArg> args;
  args.reserve(mod->elementArgLst.size());
  for (const Absyn::ElementArg& a : mod->elementArgLst) args.push_back(elementArg(a));
  return Absyn::CLASSMOD{args, exp(mod->expOption)};
}

// The modified name is flattened as well as the value, so a.b = c.d ends with two plain
// identifiers. An argument that is not a MODIFICATION, such as a redeclaration, is returned
// unchanged.
Absyn::ElementArg elementArg(const Absyn::ElementArg& arg) {
  const auto* m = arg.is<Absyn::MODIFICATION>();
  if (!m) return arg;
  Absyn::MODIFICATION out = *m;
  out.componentRef = transformFlatComponentRef(m->componentRef);
  out.modification = modification(m->modification);
  return out;
}

Absyn::FunctionArgs functionArgs(const Absyn::FunctionArgs& args) {
  const auto* fa = args.is<Absyn::FUNCTIONARGS>();
  if (!fa) return args;
  Absyn::FUNCTIONARGS out{{}, {}};
  for (const Exp& a : fa->args) out.args.push_back(exp(a));
  // The argument name belongs to the called function, not to the instance tree, so only its value
  // is rewritten.
  for (const Absyn::NamedArg& n : fa->argNames) out.argNames.push_back(Absyn::NAMEDARG{n.argName, exp(n.argValue)});
  return out;
}

// One iterator with a range, else the transformation fails.
std::vector<Absyn::ForIterator> iterators(const std::vector<Absyn::ForIterator>& its) {
  // The failure goes up through the enclosing class, so one loop over i and j together is enough
  // to make transformFlatProgram fail as a whole.
  if (its.size() != 1 || !its.front().second) fail();
  return {{its.front().first, exp(*its.front().second)}};
}

std::vector<Absyn::EquationItem> equationItems(const std::vector<Absyn::EquationItem>& items);

// Each known kind is rebuilt with its nested equations, through the mutual recursion with
// equationItems. A kind without a branch fails rather than passing through with its references
// unflattened.
Absyn::Equation equation(const Absyn::Equation& eq) {
  if (const auto* e = eq.is<Absyn::EQ_IF>()) {
    Absyn::EQ_IF out{exp(e->ifExp), equationItems(e->equationTrueItems), {}, equationItems(e->equationElseItems)};
    for (const auto& [c, items] : e->elseIfBranches) out.elseIfBranches.emplace_back(exp(c), equationItems(items));
    return out;
  }
  if (const auto* e = eq.is<Absyn::EQ_EQUALS>()) return Absyn::EQ_EQUALS{exp(e->leftSide), exp(e->rightSide)};
  if (const auto* e = eq.is<Absyn::EQ_CONNECT>())
    return Absyn::EQ_CONNECT{transformFlatComponentRef(e->connector1), transformFlatComponentRef(e->connector2)};
  if (const auto* e = eq.is<Absyn::EQ_FOR>()) return Absyn::EQ_FOR{iterators(e->iterators), equationItems(e->forEquations)};
  if (const auto* e = eq.is<Absyn::EQ_WHEN_E>()) {
    Absyn::EQ_WHEN_E out{exp(e->whenExp), equationItems(e->whenEquations), {}};
    for (const auto& [c, items] : e->elseWhenEquations) out.elseWhenEquations.emplace_back(exp(c), equationItems(items));
    return out;
  }
  if (const auto* e = eq.is<Absyn::EQ_NORETCALL>()) return Absyn::EQ_NORETCALL{e->functionName, functionArgs(e->functionArgs)};
  fail();
}

std::vector<Absyn::EquationItem> equationItems(const std::vector<Absyn::EquationItem>& items) {
  std::vector<Absyn::EquationItem> out;
  out.reserve(items.size());
  for (const Absyn::EquationItem& item : items) {
    if (const auto* e = item.is<Absyn::EQUATIONITEM>()) out.push_back(Absyn::EQUATIONITEM{equation(e->equation_), e->comment});
    else out.push_back(item);
  }
  return out;
}

std::vector<Absyn::AlgorithmItem> algorithmItems(const std::vector<Absyn::AlgorithmItem>& items);

Absyn::Algorithm algorithm(const Absyn::Algorithm& alg) {
  // The target must be a reference or a tuple. For a tuple such as (a.x, b.y) the traversal
  // reaches the references inside it; any other target fails.
  if (const auto* a = alg.is<Absyn::ALG_ASSIGN>()) {
    if (const auto* c = a->assignComponent.is<Absyn::CREF>())
      return Absyn::ALG_ASSIGN{Absyn::CREF{transformFlatComponentRef(c->componentRef)}, exp(a->value)};
    if (a->assignComponent.is<Absyn::TUPLE>()) return Absyn::ALG_ASSIGN{exp(a->assignComponent), exp(a->value)};
    fail();
  }
  if (const auto* a = alg.is<Absyn::ALG_IF>()) {
    Absyn::ALG_IF out{exp(a->ifExp), algorithmItems(a->trueBranch), {}, algorithmItems(a->elseBranch)};
    for (const auto& [c, items] : a->elseIfAlgorithmBranch) out.elseIfAlgorithmBranch.emplace_back(exp(c), algorithmItems(items));
    return out;
  }
  if (const auto* a = alg.is<Absyn::ALG_FOR>()) return Absyn::ALG_FOR{iterators(a->iterators), algorithmItems(a->forBody)};
  if (const auto* a = alg.is<Absyn::ALG_WHILE>()) return Absyn::ALG_WHILE{exp(a->boolExpr), algorithmItems(a->whileBody)};
  if (const auto* a = alg.is<Absyn::ALG_WHEN_A>()) {
    // Starts from a full copy, so the loop below writes through its references into out and leaves
    // the input statement untouched.
    Absyn::ALG_WHEN_A out = *a;
    out.boolExpr = exp(a->boolExpr);
    out.whenBody = algorithmItems(a->whenBody);
    for (auto& [c, items] : out.elseWhenAlgorithmBranch) {
      c = exp(c);
      items = algorithmItems(items);
    }
    return out;
  }
  if (const auto* a = alg.is<Absyn::ALG_NORETCALL>())
    return Absyn::ALG_NORETCALL{transformFlatComponentRef(a->functionCall), functionArgs(a->functionArgs)};
  // These two hold no expression, so they can be returned as they are; other statements without a
  // branch fail.
  if (alg.is<Absyn::ALG_RETURN>() || alg.is<Absyn::ALG_BREAK>()) return alg;
  fail();
}

std::vector<Absyn::AlgorithmItem> algorithmItems(const std::vector<Absyn::AlgorithmItem>& items) {
  std::vector<Absyn::AlgorithmItem> out;
  out.reserve(items.size());
  for (const Absyn::AlgorithmItem& item : items) {
    if (const auto* a = item.is<Absyn::ALGORITHMITEM>()) out.push_back(Absyn::ALGORITHMITEM{algorithm(a->algorithm_), a->comment});
    else out.push_back(item);
  }
  return out;
}

// Declared ahead because elementItem meets nested class definitions and hands them back to it.
Absyn::Class transformFlatClass(const Absyn::Class& cls);

Absyn::ElementItem elementItem(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  if (!ei) return item;
  if (ei->element.is<Absyn::TEXT>()) return item;
  const auto* el = ei->element.is<Absyn::ELEMENT>();
  // TEXT has been returned just above, so this fails for element kinds that are neither TEXT nor
  // ELEMENT.
  if (!el) fail();
  Absyn::ELEMENT out = *el;
  if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) {
    out.specification = Absyn::CLASSDEF{cd->replaceable_, transformFlatClass(cd->class_)};
  } else if (const auto* ex = el->specification.is<Absyn::EXTENDS>()) {
    Absyn::EXTENDS e = *ex;
    for (Absyn::ElementArg& a : e.elementArg) a = elementArg(a);
    out.specification = e;
  } else if (const auto* comps = el->specification.is<Absyn::COMPONENTS>()) {
    Absyn::COMPONENTS c = *comps;
    // The loop changes the copy c in place: dimensions and modifiers are rewritten, while the
    // declared name and the type stay as they are.
    for (Absyn::ComponentItem& ci : c.components) {
      ci.component.arrayDim = arrayDim(ci.component.arrayDim);
      ci.component.modification = modification(ci.component.modification);
    }
    out.specification = c;
  }
  return Absyn::ELEMENTITEM{out};
}

Absyn::ClassPart classPart(const Absyn::ClassPart& part) {
  try {
    auto elements = [](const std::vector<Absyn::ElementItem>& items) {
      std::vector<Absyn::ElementItem> out;
      out.reserve(items.size());
      for (const Absyn::ElementItem& i : items) out.push_back(elementItem(i));
      return out;
    };
    if (const auto* p = part.is<Absyn::PUBLIC>()) return Absyn::PUBLIC{elements(p->contents)};
    if (const auto* p = part.is<Absyn::PROTECTED>()) return Absyn::PROTECTED{elements(p->contents)};
    if (const auto* p = part.is<Absyn::EQUATIONS>()) return Absyn::EQUATIONS{equationItems(p->contents)};
    if (const auto* p = part.is<Absyn::INITIALEQUATIONS>()) return Absyn::INITIALEQUATIONS{equationItems(p->contents)};
    if (const auto* p = part.is<Absyn::ALGORITHMS>()) return Absyn::ALGORITHMS{algorithmItems(p->contents)};
    if (const auto* p = part.is<Absyn::INITIALALGORITHMS>()) return Absyn::INITIALALGORITHMS{algorithmItems(p->contents)};
    return part;
  } catch (const Failure&) {
    print("Interactive.transformFlatPart failed\n");
    // Rethrown so that each level adds its message: a failing equation prints the part message,
    // then the class definition message, then the class message, and for a nested class the three
    // follow again for the class around it.
    throw;
  }
}

Absyn::Class transformFlatClass(const Absyn::Class& cls) {
  RuntimeOptions::enter("Interactive.transformFlatClass");
  try {
    Absyn::CLASS out = cls.as<Absyn::CLASS>();
    try {
      // A body of another kind, such as a short definition, is left alone and the class is
      // returned as copied.
      if (const auto* p = cls->body.is<Absyn::PARTS>()) {
        Absyn::PARTS b = *p;
        for (Absyn::ClassPart& part : b.classParts) part = classPart(part);
        out.body = b;
      } else if (const auto* ce = cls->body.is<Absyn::CLASS_EXTENDS>()) {
        Absyn::CLASS_EXTENDS b = *ce;
        for (Absyn::ClassPart& part : b.parts) part = classPart(part);
        out.body = b;
      }
    } catch (const Failure&) {
      print("Interactive.transformFlatClassDef failed\n");
      throw;
    }
    return out;
  } catch (const Failure&) {
    print("Interactive.transformFlatClass failed\n");
    throw;
  }
}

}  // namespace

Absyn::ComponentRef transformFlatComponentRef(const Absyn::ComponentRef& cref) {
  // Taken from the whole reference, since the name is printed without them: a[1].b[2] becomes the
  // identifier a[1].b with the subscript 2, so the last subscripts still index the variable
  // instead of becoming part of its name.
  std::vector<Absyn::Subscript> subs = lastSubscripts(cref);
  return Absyn::CREF_IDENT{Dump::printComponentRefStr(stripLastSubscripts(cref)), std::move(subs)};
}

Absyn::Program transformFlatProgram(const Absyn::Program& program) {
  // A class that cannot be transformed would be dropped by the walk: the
  // transformation fails instead, so that the program is kept as parsed.
  bool failed = false;
  auto visit = [&failed](const ClassVisit<long>& v) -> ClassVisit<long> {
    try {
      return {transformFlatClass(std::get<0>(v)), std::get<1>(v), std::get<2>(v)};
    } catch (const Failure&) {
      // Set before rethrowing because the walk drops the class instead of passing the failure on;
      // the flag is what the test after the walk relies on.
      failed = true;
      throw;
    }
  };
  auto [out, path, extra] = traverseClasses(program, std::nullopt, visit, 0L, true);
  if (failed) fail();
  return out;
}

}  // namespace Interactive
