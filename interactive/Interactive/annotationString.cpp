// Annotation elaboration to text: one annotation modification instantiated
// as its record class of the annotation program, with the bindings of the
// flat model's variables as the text (for Icon and Diagram followed by the
// elaborated graphics list); and the searches of class, component,
// connection, extends-map and connector annotations that use it.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Interactive/query.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace Interactive {

namespace {

// Matches only a modification whose component reference is a single identifier; a redeclaration or
// a dotted name gives null. Without a name it accepts whichever identifier is there, which
// getAnnotationString relies on. The pointer returned refers into arg, so arg must outlive it.
const Absyn::MODIFICATION* namedModification(const Absyn::ElementArg& arg, const char* name = nullptr) {
  const auto* m = arg.is<Absyn::MODIFICATION>();
  const auto* id = m ? m->componentRef.is<Absyn::CREF_IDENT>() : nullptr;
  if (!id || (name && id->name != name)) return nullptr;
  return m;
}

// The flat model of the record class instantiated with the arguments as its
// modifier, in the environment and with the cache given; its variable
// bindings as text.
std::string bindingsOf(Env::Cache cache, const Env::Env& env, const SCode::Class& cls,
                       const std::vector<Absyn::ElementArg>& args, bool impl, Env::Cache* after = nullptr) {
  // The arguments are wrapped as a modification without a "=" value, as if written N(args),
  // because the elaborator takes one modifier rather than a list of arguments.
  const SCode::Mod mod =
      SCodeUtil::translateMod(Absyn::Modification{args, std::nullopt}, false, Absyn::Each::NON_EACH);
  // The cache is threaded on: elaborating the modifier yields cache2, and the instantiation must
  // start from that one.
  auto [cache2, elaborated, dae] = Mod::elabMod(cache, env, Prefix::NOPRE{}, mod, impl);
  const Inst::ClassInstanceResult r =
      Inst::instClass(cache2, env, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore, elaborated,
                      Prefix::NOPRE{}, Connect::emptySet, cls, {}, false, Inst::CallingScope::TOP_LEVEL_CALL,
                      ConnectionGraph::EMPTY);
  // Handed back so that elaborate can go on with the graphics expression from the state the
  // instantiation left; placementsOfItems has no further step and passes nothing.
  if (after) *after = r.cache;
  return DAEUtil::getVariableBindingsStr(DAEUtil::daeElements(r.dae));
}

// The procedure that elaborates one annotation class N with arguments A.
std::string elaborate(const Absyn::Program& annotationProgram, const std::string& name,
                      const std::vector<Absyn::ElementArg>& args, bool simpleEnv, bool impl,
                      const std::optional<Absyn::Exp>& graphics) {
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(annotationProgram);
  // Only the Icon attempts in getAnnotationString ask for the simple environment; Diagram and the
  // general attempt build the full one.
  auto [cache, env] = simpleEnv ? Inst::makeSimpleEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{name})
                                : Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{name});
  // The record class comes from the annotation program, not from the user's program, so name must
  // be one of its classes.
  const SCode::Class cls = SCodeUtil::translateClass(getClassInProgram(name, annotationProgram));
  Env::Cache after = cache;
  // This has to run before the graphics expression is elaborated, since it fills the cache used
  // there.
  const std::string bindings = bindingsOf(cache, env, cls, args, impl, &after);
  if (!graphics) {
    // Reached only on success. A Failure leaves the function earlier, with the error buffer as it
    // stands.
    PrintBuffer::clearError();
    return bindings;
  }
  auto [cache3, exp, props] = Static::elabGraphicsExp(after, env, *graphics, false);
  PrintBuffer::clearError();
  // The graphics text is always the last field: bindings "a,b" and an expression printed as "{c}"
  // give "a,b,{c}".
  return bindings + "," + Exp::printExpStr(exp);
}

// The graphics expression of a separated graphics argument, if written
// with "=".
std::optional<Absyn::Exp> graphicsExpression(const std::vector<Absyn::ElementArg>& graphics) {
  // The split yields either no graphics argument or exactly one; with none, the caller falls back
  // to an attempt without graphics.
  if (graphics.size() != 1) return std::nullopt;
  const auto* m = graphics.front().is<Absyn::MODIFICATION>();
  // An entry written as graphics(...) has a modification but no expression, so it counts as having
  // none.
  if (!m || !m->modification || !m->modification->expOption) return std::nullopt;
  return m->modification->expOption;
}

// The annotation program is chosen by the version option on each call. Pass exactly one
// modification, since getAnnotationString fails for an empty or longer list.
std::string annotationText(const std::vector<Absyn::ElementArg>& args) {
  return getAnnotationString(modelicaAnnotationProgram(ZubOptions::getAnnotationVersion()), args);
}

}  // namespace

// Separates the first graphics entry from the rest and keeps the order of the others: {a,
// graphics=g, b} gives {a, b} and {graphics=g}. Without such an entry the second list is empty and
// the first holds all the arguments.
std::pair<std::vector<Absyn::ElementArg>, std::vector<Absyn::ElementArg>> stripGraphicsModification(
    const std::vector<Absyn::ElementArg>& args) {
  std::vector<Absyn::ElementArg> others;
  for (size_t i = 0; i < args.size(); ++i) {
    // Fails the whole split, which makes getAnnotationString drop to its general attempt. The test
    // covers only arguments up to the graphics entry; those after it are copied without it.
    if (args[i].is<Absyn::REDECLARATION>()) fail();
    if (namedModification(args[i], "graphics")) {
      // The rest is copied in one step and the loop ends, so a second graphics entry would stay
      // among the others.
      others.insert(others.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      return {others, {args[i]}};
    }
    others.push_back(args[i]);
  }
  return {others, {}};
}

// Tries the special treatment for Icon or Diagram first, then the general one, and returns the
// first text that elaborates. Each attempt starts afresh from the annotation program, so a failed
// one hands no cache or environment to the next. When none succeeds it appends a message to the
// print buffer and fails, so callers that go on searching must catch Failure.
std::string getAnnotationString(const Absyn::Program& annotationProgram,
                                const std::vector<Absyn::ElementArg>& annotationArgs) {
  const Absyn::MODIFICATION* m = annotationArgs.size() == 1 ? namedModification(annotationArgs.front()) : nullptr;
  if (m && m->modification) {
    const std::string& name = m->componentRef.as<Absyn::CREF_IDENT>().name;
    const std::vector<Absyn::ElementArg>& args = m->modification->elementArgLst;
    if (name == "Diagram") {
      try {
        auto [others, graphics] = stripGraphicsModification(args);
        // A Diagram without a graphics expression, or with one that fails to elaborate, leaves
        // this block and reaches the general attempt with its arguments unsplit.
        if (auto g = graphicsExpression(graphics)) return elaborate(annotationProgram, name, others, false, false, g);
      } catch (const Failure&) {
      }
    } else if (name == "Icon") {
      try {
        auto [others, graphics] = stripGraphicsModification(args);
        const std::optional<Absyn::Exp> g = graphicsExpression(graphics);
        if (g) {
          // The inner try keeps a graphics expression that fails from ending the Icon case: the
          // next attempt drops the graphics and still gives the other bindings.
          try {
            return elaborate(annotationProgram, name, others, true, false, g);
          } catch (const Failure&) {
          }
        }
        // Here the text is the bindings alone, with no graphics field at the end. This is also the
        // only call that sets impl.
        return elaborate(annotationProgram, name, others, true, true, std::nullopt);
      } catch (const Failure&) {
      }
    }
    try {
      // Uses the full argument list, so a graphics entry is handled as an ordinary modifier of the
      // record class. Names other than Icon and Diagram come straight here.
      return elaborate(annotationProgram, name, args, false, false, std::nullopt);
    } catch (const Failure&) {
    }
  }
  // Also reached when the argument list does not hold exactly one named modification with a body.
  PrintBuffer::append("Interactive.getAnnotationString failed!\n");
  fail();
}

// ---------------------------------------------------------------------------
// Class annotations.

namespace {

// Tests the name only; whether the modification elaborates shows later, in layerAnnotationStr.
bool containsNamed(const std::vector<Absyn::ElementArg>& args, const char* name) {
  for (const Absyn::ElementArg& a : args)
    if (namedModification(a, name)) return true;
  return false;
}

// The first value text of a modification of that name that elaborates.
std::string layerAnnotationStr(const std::vector<Absyn::ElementArg>& args, const char* name) {
  for (const Absyn::ElementArg& a : args) {
    if (!namedModification(a, name)) continue;
    try {
      // The argument goes into a list of its own because getAnnotationString accepts just one. If
      // it fails, the next modification of the same name gets its turn.
      return annotationText({a});
    } catch (const Failure&) {
    }
  }
  // Also the outcome for an empty list, so "no such annotation" and "none elaborates" look the
  // same to callers.
  fail();
}

// The arguments of the first of the class's annotations that holds an Icon
// modification.
std::vector<Absyn::ElementArg> iconAnnotationFromParts(const std::vector<Absyn::ClassPart>& parts) {
  // The choice falls on the first annotation that names Icon, before elaboration is tried; should
  // that Icon fail, later annotations are not consulted. The Diagram search does go on to them.
  for (const Absyn::Annotation& ann : Session::classAnnotations(parts))
    if (containsNamed(ann.elementArgs, "Icon")) return ann.elementArgs;
  return {};
}

// Null unless the class is a short definition with an annotation in its comment. The result points
// into the class body and is valid only while cls is.
const std::vector<Absyn::ElementArg>* derivedAnnotation(const Absyn::Class& cls) {
  const auto* d = cls->body.is<Absyn::DERIVED>();
  if (!d || !d->comment || !d->comment->annotation_) return nullptr;
  return &d->comment->annotation_->elementArgs;
}

}  // namespace

// Fails when the class has no icon that elaborates or its body is of another kind;
// getIconAnnotation turns that into an empty string.
std::string getIconAnnotationInClass(const Absyn::Class& cls) {
  if (const auto* parts = edit::classParts(cls)) return "{" + layerAnnotationStr(iconAnnotationFromParts(*parts), "Icon") + "}";
  if (const auto* args = derivedAnnotation(cls)) return "{" + layerAnnotationStr(*args, "Icon") + "}";
  fail();
}

std::string getIconAnnotation(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    return getIconAnnotationInClass(getPathedClassInProgram(path, program));
  } catch (const Failure&) {
    return "";
  }
}

// Gives an empty string instead of failing, whether the diagram is absent or does not elaborate.
// For a short definition with an annotation, only that annotation is considered.
std::string getDiagramAnnotationInClass(const Absyn::Class& cls) {
  try {
    if (const auto* args = derivedAnnotation(cls)) return "{" + layerAnnotationStr(*args, "Diagram") + "}";
    const auto* parts = edit::classParts(cls);
    if (!parts) return "";
    for (const Absyn::Annotation& ann : Session::classAnnotations(*parts)) {
      // An annotation without a usable Diagram makes layerAnnotationStr fail; catching it inside
      // the loop lets the next annotation be tried.
      try {
        return "{" + layerAnnotationStr(ann.elementArgs, "Diagram") + "}";
      } catch (const Failure&) {
      }
    }
  } catch (const Failure&) {
  }
  return "";
}

std::string getDiagramAnnotation(const Absyn::Path& path, const Absyn::Program& program) {
  Absyn::Class cls;
  // The lookup has its own try so that an unknown class gets the message text, while a known class
  // without a diagram gets an empty string.
  try {
    cls = getPathedClassInProgram(path, program);
  } catch (const Failure&) {
    return "get_diagram_annotation failed!";
  }
  return getDiagramAnnotationInClass(cls);
}

// ---------------------------------------------------------------------------
// Component annotations.

namespace {

const std::vector<Absyn::ElementArg>* itemAnnotation(const Absyn::ComponentItem& ci) {
  if (!ci.comment || !ci.comment->annotation_) return nullptr;
  return &ci.comment->annotation_->elementArgs;
}

// The entries of one declaration's items; fails when one cannot give one.
std::vector<std::string> placementsOfItems(const std::vector<Absyn::ComponentItem>& items, const Env::Env& env) {
  std::vector<std::string> out;
  for (const Absyn::ComponentItem& ci : items) {
    // An item without a comment still gets an entry, which keeps the entries in step with the
    // items.
    if (!ci.comment) {
      out.push_back("{}");
      continue;
    }
    const auto* args = itemAnnotation(ci);
    // A comment without annotation arguments is not treated like a missing comment: it fails the
    // whole declaration.
    if (!args || args->empty()) fail();
    // Only the first argument is examined, and it must have the form Placement(...) without a "="
    // value.
    const Absyn::MODIFICATION* m = namedModification(args->front(), "Placement");
    if (!m || !m->modification || m->modification->expOption) fail();
    const Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, Absyn::IDENT{"Placement"}, false);
    // The record is instantiated in the environment it was found in, with its partial flag cleared
    // on the class passed on.
    out.push_back("{" +
                  bindingsOf(Env::emptyCache(), found.env, SCode::classSetPartial(found.cls, false),
                             m->modification->elementArgLst, false) +
                  "}");
  }
  return out;
}

}  // namespace

// Lists public components before protected ones, whatever their order in the source. The
// annotation environment is built once, ahead of the loop, and shared by all declarations.
std::string getComponentAnnotations(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  std::vector<Absyn::Element> elements = getPublicComponentsInClass(cls);
  const std::vector<Absyn::Element> prot = getProtectedComponentsInClass(cls);
  elements.insert(elements.end(), prot.begin(), prot.end());
  const SCode::Program scode =
      SCodeUtil::translateAbsyn2SCode(modelicaAnnotationProgram(ZubOptions::getAnnotationVersion()));
  const Env::Env env = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
  std::string out;
  bool first = true;
  for (const Absyn::Element& e : elements) {
    const auto* el = e.is<Absyn::ELEMENT>();
    const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
    // Elements that declare no components, such as local classes, add no entry at all.
    if (!comps) continue;
    std::vector<std::string> entries;
    try {
      entries = placementsOfItems(comps->components, env);
    } catch (const Failure&) {
      // Replaces the entries of the whole declaration: if one of three items fails, the
      // declaration yields a single "{}" rather than three entries.
      entries = {"{}"};
    }
    for (const std::string& s : entries) {
      // The flag spans all declarations, so commas also separate entries of different elements.
      out += (first ? "" : ",") + s;
      first = false;
    }
  }
  return "{" + out + "}";
}

// Gives one braced entry per item without outer braces: an item with no comment followed by a
// placed one gives "{},{...}". A single failing item fails the whole text.
std::string getComponentitemsAnnotation(const std::vector<Absyn::ComponentItem>& items) {
  if (items.empty()) fail();
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    const Absyn::ComponentItem& ci = items[i];
    const bool last = i + 1 == items.size();
    if (!ci.comment) {
      out += "{}";
    } else if (!ci.comment->annotation_) {
      // A comment without an annotation is tolerated only before the last item, where it gives the
      // "{nada}" entry.
      if (last) fail();
      out += "{nada}";
    } else {
      const auto& args = ci.comment->annotation_->elementArgs;
      if (args.empty() || !namedModification(args.front(), "Placement")) fail();
      // All the arguments are passed on, so a Placement followed by further arguments fails in
      // getAnnotationString.
      out += "{" + annotationText(args) + "}";
    }
    if (!last) out += ",";
  }
  return out;
}

std::string getComponentAnnotation(const Absyn::Element& element) {
  const auto* el = element.is<Absyn::ELEMENT>();
  // Elements with a constraining class are left out and give an empty string, as do elements that
  // are not component declarations.
  const auto* comps = el && !el->constrainClass ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  if (!comps) return "";
  try {
    return getComponentitemsAnnotation(comps->components);
  } catch (const Failure&) {
    return "";
  }
}

std::string getNthComponentAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  // An element without a usable annotation thus reads "{}". A failed class lookup is not caught
  // here and reaches the caller.
  return "{" + getComponentAnnotation(getNthComponentInClass(cls, n)) + "}";
}

// ---------------------------------------------------------------------------
// Connection lines, extends maps and connector icons.

std::string getConnectionAnnotationStr(const Absyn::EquationItem& item) {
  const auto& e = item.as<Absyn::EQUATIONITEM>();
  if (!e.equation_.is<Absyn::EQ_CONNECT>() || !e.comment || !e.comment->annotation_) fail();
  const auto& args = e.comment->annotation_->elementArgs;
  // The connect equation must carry Line(...) as its sole annotation argument; all other forms
  // fail, which getNthConnectionAnnotation reports as "{}".
  if (args.size() != 1) fail();
  const Absyn::MODIFICATION* m = namedModification(args.front(), "Line");
  if (!m || !m->modification || m->modification->expOption) fail();
  const Absyn::Program annotationProgram = modelicaAnnotationProgram(ZubOptions::getAnnotationVersion());
  // Line is elaborated as a constructor call, not instantiated as a record class as elaborate
  // does, so its modifiers are first turned into function arguments.
  const Absyn::FunctionArgs fargs = createFuncargsFromElementargs(m->modification->elementArgLst);
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(annotationProgram);
  auto [cache, env] = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""});
  auto [cache2, exp, props] =
      Static::elabGraphicsExp(cache, env, Absyn::CALL{Absyn::CREF_IDENT{"Line", {}}, fargs}, false);
  PrintBuffer::clearError();
  return Exp::printExpStr(exp);
}

std::string getNthConnectionAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    const auto* parts = edit::classParts(cls);
    if (!parts) fail();
    return "{" + getConnectionAnnotationStr(getNthConnectionitemInClassparts(*parts, n)) + "}";
  } catch (const Failure&) {
    return "{}";
  }
}

// Replies with the base class name and the first modification called mapName that elaborates. No
// usable map leaves "{}" as the second field.
std::string getNthInheritedClassMapAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n,
                                              const char* mapName) {
  std::string name = "Error";
  std::optional<Absyn::Annotation> annotation;
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    const std::vector<Absyn::EXTENDS> exts = getExtendsInClass(cls);
    // n counts from 1: with two extends clauses 2 picks index 1, while 0 and 3 fail and give
    // "{Error,{}}".
    if (n < 1 || n > static_cast<long>(exts.size())) fail();
    name = Absyn::pathString(exts[n - 1].path);
    annotation = exts[n - 1].annotationOpt;
  } catch (const Failure&) {
    // Both values are set back together, so that a failure partway cannot pair a real name with
    // the error reply.
    name = "Error";
    annotation.reset();
  }
  if (!annotation) return "{" + name + ",{}}";
  std::string text = "{}";
  for (const Absyn::ElementArg& a : annotation->elementArgs) {
    if (!namedModification(a, mapName)) continue;
    try {
      text = annotationText({a});
      break;
    } catch (const Failure&) {
    }
  }
  return "{" + name + ", " + text + "}";
}

std::string getNthConnectorIconAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    auto [name, type] = getNthPublicConnectorStr(path, getPathedClassInProgram(path, program), program, n);
    // The connector's type serves as the class path. A connector without an icon gives an empty
    // string, because getIconAnnotation catches its own failures; "Error" means that an earlier
    // step failed.
    return getIconAnnotation(type, program);
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive
