// The modification and annotation arguments of editor commands turned into
// syntax-tree modifications, comments and annotations, and the commands that
// set a component's binding or modifier.
#include <utility>

#include "model/Dump.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

// Turns the arguments of editing commands into syntax-tree values and writes them into the
// components of a stored class. setParameterValue and setComponentModifier find the class, rebuild
// it through editComponentsInClass with a callback that computes the new component item, and store
// the rebuilt class; a Failure on the way gives back the program they were handed, with "Error".
// The tree is edited by copying, so the caller's program stays as it was. The conversions work on
// named arguments, and recordConstructorToModification and namedargToModification call each other
// to turn nested calls into nested modifications.
Absyn::ElementArg newModification(const Absyn::ComponentRef& cref, std::optional<Absyn::Modification> mod) {
  return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, cref, std::move(mod), std::nullopt};
}

// Neither nested arguments nor a binding: the setters below read such a modification as a request
// to clear.
bool isEmptyMod(const Absyn::Modification& m) { return m.elementArgLst.empty() && !m.expOption; }

}  // namespace

// ---------------------------------------------------------------------------
// Modification conversion.

std::optional<Absyn::Modification> modificationToAbsyn2(const std::vector<Absyn::NamedArg>& args) {
  // The first argument that yields a modification decides. A "modification" argument whose value
  // is not quoted modification code is passed over, and the search goes on behind it.
  for (const Absyn::NamedArg& a : args) {
    if (a.argName == "binding") return Absyn::CLASSMOD{{}, a.argValue};
    if (a.argName == "modification")
      if (const auto* code = a.argValue.is<Absyn::CODE>())
        if (const auto* m = code->code.is<Absyn::C_MODIFICATION>()) return m->modification;
  }
  return std::nullopt;
}

std::optional<Absyn::Modification> modificationToAbsyn(const std::vector<Absyn::NamedArg>& args,
                                                       const std::optional<Absyn::Modification>& old) {
  // The old modification survives only when the arguments yield none; the two are not merged.
  if (auto m = modificationToAbsyn2(args)) return m;
  return old;
}

// Reads a call as a modification of the same name: f(g(x=1), y=2) becomes f with the nested
// arguments g(x=1) and y=2, in that order. At most one positional argument is accepted, and it
// must itself be a call, because a plain value has no name to modify. The result has nested
// arguments but no binding.
Absyn::ElementArg recordConstructorToModification(const Absyn::Exp& exp) {
  try {
    const auto& call = exp.as<Absyn::CALL>();
    const auto& fargs = call.functionArgs.as<Absyn::FUNCTIONARGS>();
    std::vector<Absyn::ElementArg> args;
    if (fargs.args.size() == 1) {
      if (!fargs.args.front().is<Absyn::CALL>()) fail();
      args.push_back(recordConstructorToModification(fargs.args.front()));
    } else if (!fargs.args.empty()) {
      fail();
    }
    for (const Absyn::NamedArg& n : fargs.argNames) args.push_back(namedargToModification(n));
    return newModification(call.function_, Absyn::CLASSMOD{std::move(args), std::nullopt});
  } catch (const Failure&) {
  }
  // Reached only after a failure above. A failure in a nested call is caught again at each
  // enclosing level, so the buffer receives one message per level, the innermost first.
  PrintBuffer::append("Interactive.recordConstructorToModification failed, exp=");
  Dump::printExp(exp);
  PrintBuffer::append("\n");
  fail();
}

// A value that is a call without positional arguments turns into nested arguments, and the called
// name is dropped: x = f(a=1) becomes x(a=1). Other values become the binding, so x = f(1) stays x
// = f(1).
Absyn::ElementArg namedargToModification(const Absyn::NamedArg& arg) {
  if (const auto* call = arg.argValue.is<Absyn::CALL>())
    if (const auto* fa = call->functionArgs.is<Absyn::FUNCTIONARGS>(); fa && fa->args.empty()) {
      const Absyn::ElementArg r = recordConstructorToModification(arg.argValue);
      // The modification can be dereferenced below because recordConstructorToModification sets it
      // whenever it returns.
      const auto& m = r.as<Absyn::MODIFICATION>();
      return newModification(edit::identRef(arg.argName),
                             Absyn::CLASSMOD{m.modification->elementArgLst, std::nullopt});
    }
  return newModification(edit::identRef(arg.argName), Absyn::CLASSMOD{{}, arg.argValue});
}

// With neither arguments nor binding the result is nullopt, so a component whose last modifier was
// cleared ends up with no modification instead of an empty one.
std::optional<Absyn::Modification> createOptModificationFromEltargs(const std::vector<Absyn::ElementArg>& args,
                                                                    const std::optional<Absyn::Exp>& binding) {
  if (!args.empty()) return Absyn::CLASSMOD{args, binding};
  if (binding) return Absyn::CLASSMOD{{}, binding};
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The walk down to one component of a class: every declaration in every
// public and protected section, and in each declaration the first component
// of the name, gets its component item changed by edit.

namespace {

// Calls editItem at most once, on the first item of that name; without a match the copy equals the
// input.
template <class F>
std::vector<Absyn::ComponentItem> editFirstNamed(const std::vector<Absyn::ComponentItem>& items,
                                                 const std::string& name, F&& editItem) {
  std::vector<Absyn::ComponentItem> out = items;
  for (Absyn::ComponentItem& item : out)
    if (item.component.name == name) {
      item = editItem(item);
      break;
    }
  return out;
}

// Elements that declare no components pass through as they are. The others are rebuilt from copies
// of the element and its specification, so that their remaining fields are kept. editItem is taken
// by reference because one callable serves the whole list.
template <class F>
std::vector<Absyn::ElementItem> editInItems(const std::vector<Absyn::ElementItem>& items, const std::string& name,
                                            F& editItem) {
  std::vector<Absyn::ElementItem> out;
  out.reserve(items.size());
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
    if (!comps) {
      out.push_back(item);
      continue;
    }
    Absyn::COMPONENTS c = *comps;
    c.components = editFirstNamed(comps->components, name, editItem);
    Absyn::ELEMENT e = *el;
    e.specification = c;
    out.push_back(Absyn::ELEMENTITEM{e});
  }
  return out;
}

// Whether the name matched is not reported: a name declared nowhere in the class gives back the
// same contents without a failure. Sections of other kinds, such as equations, keep their place in
// the list.
template <class F>
Absyn::Class editComponentsInClass(const Absyn::Class& cls, const std::string& name, F editItem) {
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size());
  for (const Absyn::ClassPart& p : parts) {
    if (const auto* pub = p.is<Absyn::PUBLIC>())
      out.push_back(Absyn::PUBLIC{editInItems(pub->contents, name, editItem)});
    else if (const auto* pro = p.is<Absyn::PROTECTED>())
      out.push_back(Absyn::PROTECTED{editInItems(pro->contents, name, editItem)});
    else
      out.push_back(p);
  }
  return edit::withParts(cls, std::move(out));
}

// Replaces the whole modification, so a caller that wants to keep nested arguments or the binding
// must put them into mod; nullopt removes it.
Absyn::ComponentItem withModification(const Absyn::ComponentItem& item, std::optional<Absyn::Modification> mod) {
  Absyn::ComponentItem r = item;
  r.component.modification = std::move(mod);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameter values.

std::pair<Absyn::Program, std::string> setParameterValue(const Absyn::ComponentRef& classRef,
                                                         const Absyn::ComponentRef& compRef,
                                                         const Absyn::Exp& value, const Absyn::Program& program) {
  try {
    const Absyn::Path classPath = Absyn::crefToPath(classRef);
    const Absyn::Path compPath = Absyn::crefToPath(compRef);
    const auto* id = compPath.is<Absyn::IDENT>();
    // Only a plain name can be matched against the declarations of the class; a dotted reference
    // such as a.b ends in "Error".
    if (!id) fail();
    const edit::FoundClass found = edit::findClass(classPath, program);
    const Absyn::Class changed = editComponentsInClass(found.cls, id->name, [&](const Absyn::ComponentItem& item) {
      // Only the binding is exchanged. For p(min=0)=1 and the value 5 the nested arguments are
      // taken over, which gives p(min=0)=5.
      const auto& m = item.component.modification;
      return withModification(item, Absyn::CLASSMOD{m ? m->elementArgLst : std::vector<Absyn::ElementArg>{}, value});
    });
    return {edit::storeClass(changed, found.within, program), "Ok"};
  } catch (const Failure&) {
    return {program, "Error"};
  }
}

// ---------------------------------------------------------------------------
// Component modifiers.

bool findCrefModification(const Absyn::ComponentRef& cref, const std::vector<Absyn::ElementArg>& args) {
  for (const Absyn::ElementArg& a : args)
    if (const auto* m = a.is<Absyn::MODIFICATION>(); m && Absyn::crefEqual(m->componentRef, cref)) return true;
  return false;
}

// Sets or clears the modifier cref in an argument list. The first argument that one of the cases
// applies to ends the walk: it is replaced or dropped, and everything behind it is copied
// unchanged. The order of the cases matters, since the clearing ones must come before the general
// replacement, which would otherwise store the empty modification.
std::vector<Absyn::ElementArg> setSubmodifierInElementargs(const std::vector<Absyn::ElementArg>& args,
                                                           const Absyn::ComponentRef& cref,
                                                           const Absyn::Modification& mod) {
  const bool emptyMod = isEmptyMod(mod);
  const auto* crId = cref.is<Absyn::CREF_IDENT>();
  const auto* crQual = cref.is<Absyn::CREF_QUAL>();
  std::vector<Absyn::ElementArg> out;
  out.reserve(args.size() + 1);
  // The arguments after position i, unchanged.
  auto rest = [&](size_t i) { out.insert(out.end(), args.begin() + static_cast<long>(i) + 1, args.end()); };
  for (size_t i = 0; i < args.size(); ++i) {
    const Absyn::ElementArg& head = args[i];
    const auto* m = head.is<Absyn::MODIFICATION>();
    // A redeclaration is not a modifier that can be set here, so it keeps its place.
    if (!m) {
      out.push_back(head);
      continue;
    }
    const auto* hId = m->componentRef.is<Absyn::CREF_IDENT>();
    const auto* hQual = m->componentRef.is<Absyn::CREF_QUAL>();
    const std::vector<Absyn::ElementArg> after(args.begin() + static_cast<long>(i) + 1, args.end());
    auto replaced = [&](std::optional<Absyn::Modification> newMod) {
      // Starting from a copy keeps the other fields of the argument, such as its final and each
      // prefixes.
      Absyn::MODIFICATION r = *m;
      r.modification = std::move(newMod);
      out.push_back(r);
      rest(i);
      return out;
    };
    auto dropped = [&] {
      rest(i);
      return out;
    };
    // Cases 3 to 6: clearing.
    if (emptyMod && hQual && crQual && Absyn::crefEqual(m->componentRef, cref)) return dropped();
    // Clearing x also drops a dotted x.y=1, but only if no later argument is exactly x. In the
    // list x.y=1, x=2 the walk passes over the first and clears the second.
    if (emptyMod && crId && hQual && hQual->name == crId->name && !findCrefModification(cref, after))
      return dropped();
    if (emptyMod && crId && hId && hId->name == crId->name && m->modification) {
      // With no nested arguments the binding was all there was, so the argument goes: x=1
      // disappears, while x(min=0)=1 becomes x(min=0).
      if (m->modification->elementArgLst.empty()) return dropped();
      return replaced(Absyn::CLASSMOD{m->modification->elementArgLst, std::nullopt});
    }
    // Case 7: a new binding keeps the nested arguments.
    if (crId && hId && hId->name == crId->name && mod.elementArgLst.empty() && mod.expOption && m->modification)
      return replaced(Absyn::CLASSMOD{m->modification->elementArgLst, mod.expOption});
    // Case 8: the whole modification replaced.
    if (crId && hId && hId->name == crId->name) return replaced(mod);
    // Cases 9 to 11: one level down.
    if (crQual && hId && hId->name == crQual->name && m->modification) {
      // The head is a plain name and cref leads through it, as with a(b=1, c=2)=3 and the
      // reference a.b. The rest of the reference, b, is applied to the nested list, and the head's
      // own binding stays.
      const Absyn::Modification& hm = *m->modification;
      // When clearing empties the nested list, only the binding can remain: a(b=1)=3 becomes a=3,
      // and a(b=1) becomes a without a modification.
      if (emptyMod && setSubmodifierInElementargs(hm.elementArgLst, crQual->componentRef, mod).empty()) {
        if (!hm.expOption) return replaced(std::nullopt);
        return replaced(Absyn::CLASSMOD{{}, hm.expOption});
      }
      return replaced(
          Absyn::CLASSMOD{setSubmodifierInElementargs(hm.elementArgLst, crQual->componentRef, mod), hm.expOption});
    }
    // Case 12.
    if (m->modification && Absyn::crefEqual(m->componentRef, cref)) return replaced(mod);
    // No case applied to this argument, so it is kept and the walk goes on.
    out.push_back(head);
  }
  // Cases 1 and 2: not found, appended unless clearing.
  if (!emptyMod) out.push_back(newModification(cref, mod));
  return out;
}

// Compares plain names only: a dotted reference, a redeclaration among the arguments or an empty
// list makes it fail.
std::vector<Absyn::ElementArg> removeModificationInElementargs(const std::vector<Absyn::ElementArg>& args,
                                                               const Absyn::ComponentRef& cref) {
  const auto& id = cref.as<Absyn::CREF_IDENT>();
  if (args.empty()) fail();
  std::vector<Absyn::ElementArg> out;
  bool lastNamed = false;
  for (const Absyn::ElementArg& a : args) {
    const auto& m = a.as<Absyn::MODIFICATION>();
    const auto& mid = m.componentRef.as<Absyn::CREF_IDENT>();
    lastNamed = mid.name == id.name;
    if (!lastNamed) out.push_back(a);
  }
  if (!lastNamed) fail();
  return out;
}

std::pair<Absyn::Program, std::string> setComponentModifier(const Absyn::ComponentRef& classRef,
                                                            const Absyn::ComponentRef& compRef,
                                                            const Absyn::ComponentRef& subRef,
                                                            const Absyn::Modification& mod,
                                                            const Absyn::Program& program) {
  try {
    // The component must be a plain name, as it is compared with the declared names of the class.
    const auto& comp = compRef.as<Absyn::CREF_IDENT>();
    const edit::FoundClass found = edit::findClass(classRef, program);
    // An empty subRef addresses the component itself: its binding is removed, its nested arguments
    // stay, and mod is not looked at.
    const bool clearing = edit::isEmptyRef(subRef);
    const Absyn::Class changed = editComponentsInClass(found.cls, comp.name, [&](const Absyn::ComponentItem& item) {
      const auto& m = item.component.modification;
      if (clearing) {
        if (!m) return item;
        return withModification(item, createOptModificationFromEltargs(m->elementArgLst, std::nullopt));
      }
      if (!m) {
        // There is nothing to clear on a component without a modification, so the item is returned
        // as it is.
        if (isEmptyMod(mod)) return item;
        return withModification(item, Absyn::CLASSMOD{{newModification(subRef, mod)}, std::nullopt});
      }
      // The component's own binding is carried along. Clearing start in R(start=1)=5 leaves R=5,
      // and in R(start=1) it leaves a bare R.
      return withModification(
          item, createOptModificationFromEltargs(setSubmodifierInElementargs(m->elementArgLst, subRef, mod),
                                                 m->expOption));
    });
    return {edit::storeClass(changed, found.within, program), "Ok"};
  } catch (const Failure&) {
    return {program, "Error"};
  }
}

// ---------------------------------------------------------------------------
// Annotations and comments.

Absyn::Annotation annotationListToAbsyn(const std::vector<Absyn::NamedArg>& args) {
  for (const Absyn::NamedArg& a : args) {
    if (a.argName != "annotate") continue;
    try {
      return Absyn::ANNOTATION{{recordConstructorToModification(a.argValue)}};
    } catch (const Failure&) {
    }
  }
  return Absyn::ANNOTATION{{}};
}

std::optional<std::string> commentToAbsyn(const std::vector<Absyn::NamedArg>& args) {
  for (const Absyn::NamedArg& a : args) {
    if (a.argName != "comment") continue;
    // An empty string counts as no comment, and the search continues with the next argument.
    if (const auto* s = a.argValue.is<Absyn::STRING>(); s && !s->value.empty()) return s->value;
  }
  return std::nullopt;
}

std::optional<Absyn::Comment> annotationListToAbsynComment2(const std::vector<Absyn::NamedArg>& args) {
  Absyn::Annotation ann = annotationListToAbsyn(args);
  std::optional<std::string> text = commentToAbsyn(args);
  // An empty annotation is stored as an absent one, and with no text either there is no comment at
  // all, which lets annotationListToAbsynComment fall back to the old one.
  if (ann.elementArgs.empty()) {
    if (!text) return std::nullopt;
    return Absyn::COMMENT{std::nullopt, text};
  }
  return Absyn::COMMENT{std::move(ann), text};
}

std::optional<Absyn::Comment> annotationListToAbsynComment(const std::vector<Absyn::NamedArg>& args,
                                                           const std::optional<Absyn::Comment>& old) {
  // A new comment replaces the old one as a whole: arguments that give only a text drop the old
  // annotation.
  if (auto c = annotationListToAbsynComment2(args)) return c;
  return old;
}

Absyn::Annotation mergeAnnotations(const Absyn::Annotation& oldAnn, const Absyn::Annotation& newAnn) {
  if (oldAnn.elementArgs.empty()) return newAnn;
  std::vector<Absyn::ElementArg> kept;
  for (const Absyn::ElementArg& a : oldAnn.elementArgs) {
    // This conversion stands outside the try block, so a redeclaration among the old entries makes
    // the whole merge fail.
    const auto& m = a.as<Absyn::MODIFICATION>();
    bool named = true;
    try {
      // The returned list is not used; only whether the call fails counts. An old entry with a
      // dotted name makes it fail and is therefore kept, and an empty newAnn keeps all old
      // entries.
      removeModificationInElementargs(newAnn.elementArgs, m.componentRef);
    } catch (const Failure&) {
      named = false;
    }
    if (!named) kept.push_back(a);
  }
  // Kept old entries come first, followed by the new ones in their given order.
  kept.insert(kept.end(), newAnn.elementArgs.begin(), newAnn.elementArgs.end());
  return Absyn::ANNOTATION{std::move(kept)};
}

// Exchanges the first annotation item only. A list without one comes back unchanged, as none is
// added.
std::vector<Absyn::ElementItem> replaceElementAnnotationInElements(const std::vector<Absyn::ElementItem>& items,
                                                                   const Absyn::Annotation& ann) {
  std::vector<Absyn::ElementItem> out = items;
  for (Absyn::ElementItem& item : out)
    if (item.is<Absyn::ANNOTATIONITEM>()) {
      item = Absyn::ANNOTATIONITEM{ann};
      break;
    }
  return out;
}

// Keeps just plain names that have a binding: from x(a=1)=2, y(b=3), z.w=4 only x=2 remains. There
// are no positional arguments in the result.
Absyn::FunctionArgs createFuncargsFromElementargs(const std::vector<Absyn::ElementArg>& args) {
  std::vector<Absyn::NamedArg> named;
  for (const Absyn::ElementArg& a : args) {
    const auto* m = a.is<Absyn::MODIFICATION>();
    if (!m || !m->modification || !m->modification->expOption) continue;
    const auto* id = m->componentRef.is<Absyn::CREF_IDENT>();
    if (!id) continue;
    named.push_back(Absyn::NAMEDARG{id->name, *m->modification->expOption});
  }
  return Absyn::FUNCTIONARGS{{}, std::move(named)};
}

}  // namespace Interactive
