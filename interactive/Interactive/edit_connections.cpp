// Connect equations, the description texts of classes, components and
// connections, class annotations and a class's source file.
#include <utility>

#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "model/Error.hpp"
#include "parser/Parser.hpp"

namespace Interactive {

// ---------------------------------------------------------------------------
// Connections.

std::vector<Absyn::ClassPart> replaceEquationList(const std::vector<Absyn::ClassPart>& parts,
                                                  const std::vector<Absyn::EquationItem>& items) {
  // Only the first equation section takes the new items, and the loop stops there so that later
  // equation sections keep their own. If the parts hold no equation section, the copy comes back
  // unchanged and the items are not stored anywhere.
  std::vector<Absyn::ClassPart> out = parts;
  for (Absyn::ClassPart& p : out)
    if (p.is<Absyn::EQUATIONS>()) {
      p = Absyn::EQUATIONS{items};
      break;
    }
  return out;
}

// The new item goes to the front of the list, ahead of the equations already there. Since
// requireParts runs before the try block, its failure leaves this function instead of leading to
// the fallback below.
Absyn::Class addToEquation(const Absyn::Class& cls, const Absyn::EquationItem& item) {
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  try {
    std::vector<Absyn::EquationItem> items = getEquationList(parts);
    items.insert(items.begin(), item);
    return edit::withParts(cls, replaceEquationList(parts, items));
  } catch (const Failure&) {
  }
  // Reached when the try block throws Failure. A new equation section holding just this item is
  // then appended after all existing parts, whose order stays as it was.
  std::vector<Absyn::ClassPart> out = parts;
  out.push_back(Absyn::EQUATIONS{{item}});
  return edit::withParts(cls, std::move(out));
}

namespace {

// The program with the class stored back as the connection commands do: a
// class named by one identifier goes in with the given within clause.
Absyn::Within connectionWithin(const Absyn::Path& path, const Absyn::Within& single) {
  // The callers differ in what they pass as single: addConnection gives the program's own within
  // clause, deleteConnection and addClassAnnotation give TOP. A longer path ignores it, so A.B.M
  // is stored within A.B.
  if (path.is<Absyn::IDENT>()) return single;
  return Absyn::WITHIN{Absyn::stripLast(path)};
}

}  // namespace

// A connection is the same written either way round; its connectors are
// compared with their subscripts.
std::vector<Absyn::EquationItem> deleteEquationInEqlist(const std::vector<Absyn::EquationItem>& items,
                                                        const Absyn::ComponentRef& c1,
                                                        const Absyn::ComponentRef& c2) {
  // All matching items are dropped, not just the first, and each takes its comment and annotation
  // with it. With c1 = a.p and c2 = b.n, both connect(a.p, b.n) and connect(b.n, a.p) go. Connects
  // nested inside another equation, such as a for loop, are not searched and stay.
  std::vector<Absyn::EquationItem> out;
  out.reserve(items.size());
  for (const Absyn::EquationItem& item : items) {
    if (const auto* ei = item.is<Absyn::EQUATIONITEM>())
      if (const auto* con = ei->equation_.is<Absyn::EQ_CONNECT>()) {
        const Absyn::ComponentRef &m1 = con->connector1, &m2 = con->connector2;
        if ((Absyn::crefEqual(m1, c1) && Absyn::crefEqual(m2, c2)) ||
            (Absyn::crefEqual(m1, c2) && Absyn::crefEqual(m2, c1)))
          continue;
      }
    out.push_back(item);
  }
  return out;
}

// Searches each equation section, so duplicates spread over several sections are removed together.
// A section that loses its last item stays in the class as an empty one.
Absyn::Class deleteEquationInClass(const Absyn::Class& cls, const Absyn::ComponentRef& c1,
                                   const Absyn::ComponentRef& c2) {
  std::vector<Absyn::ClassPart> parts = edit::requireParts(cls);
  bool removed = false;
  for (Absyn::ClassPart& part : parts)
    if (const auto* eqs = part.is<Absyn::EQUATIONS>()) {
      std::vector<Absyn::EquationItem> left = deleteEquationInEqlist(eqs->contents, c1, c2);
      // Deletion can only shorten the list, so an equal size proves that nothing matched and the
      // section can be left as it is.
      if (left.size() == eqs->contents.size()) continue;
      removed = true;
      part = Absyn::EQUATIONS{std::move(left)};
    }
  // Failing here is how deleteConnection learns that no such connection exists; it turns the
  // failure into its "Error" reply.
  if (!removed) fail();
  return edit::withParts(cls, std::move(parts));
}

std::pair<std::string, Absyn::Program> addConnection(const Absyn::ComponentRef& classRef,
                                                     const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2,
                                                     const std::vector<Absyn::NamedArg>& args,
                                                     const Absyn::Program& program) {
  // No Failure is caught in this function, so a class that can't be found or has no usable parts
  // is reported to the caller by the exception, whereas deleteConnection answers with "Error".
  const Absyn::Path path = Absyn::crefToPath(classRef);
  const Absyn::Class cls = getPathedClassInProgram(path, program);
  // Without arguments the equation gets no comment at all, rather than one with an empty
  // annotation. With arguments they become the annotation of a comment that has no description
  // text.
  const std::optional<Absyn::Comment> comment =
      args.empty() ? std::nullopt : annotationListToAbsynComment(args, std::nullopt);
  const Absyn::Class changed = addToEquation(cls, Absyn::EQUATIONITEM{Absyn::EQ_CONNECT{c1, c2}, comment});
  return {"Ok", edit::storeClass(changed, connectionWithin(path, program->within_), program)};
}

std::pair<std::string, Absyn::Program> deleteConnection(const Absyn::ComponentRef& classRef,
                                                        const Absyn::ComponentRef& c1,
                                                        const Absyn::ComponentRef& c2,
                                                        const Absyn::Program& program) {
  try {
    const Absyn::Path path = Absyn::crefToPath(classRef);
    const Absyn::Class cls = getPathedClassInProgram(path, program);
    const Absyn::Class changed = deleteEquationInClass(cls, c1, c2);
    // Storing is inside the try block too, so a failure at this last step also hands back the
    // program that was passed in.
    return {"Ok", edit::storeClass(changed, connectionWithin(path, Absyn::TOP{}), program)};
  } catch (const Failure&) {
    return {"Error", program};
  }
}

std::pair<std::string, Absyn::Program> updateConnection(const Absyn::ComponentRef& classRef,
                                                        const Absyn::ComponentRef& c1,
                                                        const Absyn::ComponentRef& c2,
                                                        const std::vector<Absyn::NamedArg>& args,
                                                        const Absyn::Program& program) {
  // The reply of the deletion is ignored. When it fails, its program is the one passed in, so the
  // connect is added all the same. The new item carries only args, so the old connection's text
  // and annotation are not carried over, and it moves to the front of the equations.
  const Absyn::Program deleted = deleteConnection(classRef, c1, c2, program).second;
  return addConnection(classRef, c1, c2, args, deleted);
}

// ---------------------------------------------------------------------------
// Comments.

namespace {

// With an existing comment only the text changes and the annotation is kept, so an empty text
// clears the description without losing, say, a placement. Where there was no comment, a new one
// is made with no annotation and the text as given, even if that is empty.
std::optional<Absyn::Comment> setCommentText(const std::optional<Absyn::Comment>& old, const std::string& text) {
  if (!old) return Absyn::COMMENT{std::nullopt, text};
  Absyn::Comment c = *old;
  c.comment = text.empty() ? std::nullopt : std::optional<std::string>(text);
  return c;
}

std::optional<std::string> plainText(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// PARTS and CLASS_EXTENDS hold the description as a plain optional string, so an empty text
// removes it. The other forms hold a full comment with an annotation and therefore go through
// setCommentText.
Absyn::ClassDef setClassCommentInClassdef(const Absyn::ClassDef& def, const std::string& text) {
  if (const auto* p = def.is<Absyn::PARTS>()) return Absyn::PARTS{p->classParts, plainText(text)};
  if (const auto* e = def.is<Absyn::CLASS_EXTENDS>()) {
    Absyn::CLASS_EXTENDS r = *e;
    r.comment = plainText(text);
    return r;
  }
  // Only a short definition whose type is a plain path is changed. One with another kind of type
  // specification falls through to the end.
  if (const auto* d = def.is<Absyn::DERIVED>(); d && d->typeSpec.is<Absyn::TPATH>()) {
    Absyn::DERIVED r = *d;
    r.comment = setCommentText(d->comment, text);
    return r;
  }
  if (const auto* en = def.is<Absyn::ENUMERATION>()) {
    Absyn::ENUMERATION r = *en;
    r.comment = setCommentText(en->comment, text);
    return r;
  }
  if (const auto* o = def.is<Absyn::OVERLOAD>()) {
    Absyn::OVERLOAD r = *o;
    r.comment = setCommentText(o->comment, text);
    return r;
  }
  // A definition of any other form is returned unchanged without failing, so setClassComment still
  // replies "Ok" for it.
  return def;
}

// Stores the class changed by edit back into the program: (program, "Ok"),
// or (the program, "Error") when any step fails.
template <class F>
std::pair<Absyn::Program, std::string> editClass(const Absyn::ComponentRef& classRef, const Absyn::Program& program,
                                                 F&& change) {
  // The change callback either returns the new class or throws Failure; it must not signal an
  // error in another way. Lookup, change and store share one try block, and since program is never
  // modified in place, a failure at any of them leaves nothing half done.
  try {
    const edit::FoundClass found = edit::findClass(classRef, program);
    return {edit::storeClass(change(found.cls), found.within, program), "Ok"};
  } catch (const Failure&) {
    return {program, "Error"};
  }
}

// The items with the comment of the first component of the reference's name
// in the first declaration that has one set; fails when there is none.
std::vector<Absyn::ElementItem> setComponentCommentInElementitems(const std::vector<Absyn::ElementItem>& items,
                                                                  const Absyn::ComponentRef& cref,
                                                                  const std::string& text) {
  std::vector<Absyn::ElementItem> out = items;
  for (Absyn::ElementItem& item : out) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
    if (!comps) continue;
    for (size_t i = 0; i < comps->components.size(); ++i) {
      // The declared name is wrapped as a reference without subscripts so that crefEqual can
      // compare it with cref. In a declaration of a and b, a reference to b matches at i = 1, and
      // a keeps its own comment.
      if (!Absyn::crefEqual(edit::identRef(comps->components[i].component.name), cref)) continue;
      // The nested values are copied and rebuilt from the inside out. Because comps and el were
      // taken from the old item, the item is overwritten last and the function returns at once
      // instead of continuing the loop over comps.
      Absyn::COMPONENTS nc = *comps;
      nc.components[i].comment = setCommentText(nc.components[i].comment, text);
      Absyn::ELEMENT ne = *el;
      ne.specification = nc;
      item = Absyn::ELEMENTITEM{ne};
      return out;
    }
  }
  fail();
}

// Changes the first match only, and the connectors must come in the order written: connect(a, b)
// is found with a and b, but not with b and a, unlike in deleteEquationInEqlist. The equation
// itself is kept and only its comment is rebuilt.
std::vector<Absyn::EquationItem> setConnectionCommentInEquations(const std::vector<Absyn::EquationItem>& items,
                                                                 const Absyn::ComponentRef& c1,
                                                                 const Absyn::ComponentRef& c2,
                                                                 const std::string& text) {
  std::vector<Absyn::EquationItem> out = items;
  for (Absyn::EquationItem& item : out) {
    const auto* ei = item.is<Absyn::EQUATIONITEM>();
    const auto* con = ei ? ei->equation_.is<Absyn::EQ_CONNECT>() : nullptr;
    if (!con || !Absyn::crefEqual(c1, con->connector1) || !Absyn::crefEqual(c2, con->connector2)) continue;
    item = Absyn::EQUATIONITEM{ei->equation_, setCommentText(ei->comment, text)};
    return out;
  }
  fail();
}

}  // namespace

std::pair<Absyn::Program, std::string> setClassComment(const Absyn::ComponentRef& classRef, const std::string& text,
                                                       const Absyn::Program& program) {
  return editClass(classRef, program, [&](const Absyn::Class& cls) {
    // Works on a copy of the class record, so everything apart from the body, such as its name and
    // restriction, is carried over.
    Absyn::CLASS c = cls.as<Absyn::CLASS>();
    c.body = setClassCommentInClassdef(cls->body, text);
    return Absyn::Class(c);
  });
}

std::pair<Absyn::Program, std::string> setComponentComment(const Absyn::ComponentRef& classRef,
                                                           const Absyn::ComponentRef& compRef,
                                                           const std::string& text, const Absyn::Program& program) {
  return editClass(classRef, program, [&](const Absyn::Class& cls) {
    std::vector<Absyn::ClassPart> parts = edit::requireParts(cls);
    for (Absyn::ClassPart& p : parts) {
      // The helper fails when a section lacks the component, so the catch sits inside the loop and
      // lets the next section be tried. The failure comes before the assignment to p, which leaves
      // that section intact.
      try {
        if (const auto* s = p.is<Absyn::PUBLIC>()) {
          p = Absyn::PUBLIC{setComponentCommentInElementitems(s->contents, compRef, text)};
          return edit::withParts(cls, std::move(parts));
        }
        if (const auto* s = p.is<Absyn::PROTECTED>()) {
          p = Absyn::PROTECTED{setComponentCommentInElementitems(s->contents, compRef, text)};
          return edit::withParts(cls, std::move(parts));
        }
      } catch (const Failure&) {
      }
    }
    // No public or protected section declares the component; editClass turns this into "Error".
    fail();
  });
}

std::pair<Absyn::Program, std::string> setConnectionComment(const Absyn::ComponentRef& classRef,
                                                            const Absyn::ComponentRef& c1,
                                                            const Absyn::ComponentRef& c2, const std::string& text,
                                                            const Absyn::Program& program) {
  return editClass(classRef, program, [&](const Absyn::Class& cls) {
    std::vector<Absyn::ClassPart> parts = edit::requireParts(cls);
    for (Absyn::ClassPart& p : parts) {
      const auto* s = p.is<Absyn::EQUATIONS>();
      if (!s) continue;
      // As with components, a section without the connection makes the helper fail, and the search
      // moves on to the next equation section. The first section with a match ends it.
      try {
        p = Absyn::EQUATIONS{setConnectionCommentInEquations(s->contents, c1, c2, text)};
        return edit::withParts(cls, std::move(parts));
      } catch (const Failure&) {
      }
    }
    fail();
  });
}

// ---------------------------------------------------------------------------
// Class annotations and source file.

// The class's first annotation takes the new entries where it stands (among
// the public elements, the protected ones, or after the equations where a
// class written so has it); a class without one gets one after its public
// elements, and so does a class whose annotation cannot be merged.
Absyn::Class addClassAnnotationToClass(const Absyn::Class& cls, const std::vector<Absyn::NamedArg>& args) {
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  // Three attempts run in order: the annotation among the public elements, then the first one
  // found anywhere in the parts, then a new one. A Failure in either of the first two only leads
  // on to the next.
  try {
    const std::vector<Absyn::ElementItem> items = getPublicList(parts);
    const Absyn::Annotation old = getElementAnnotationInElements(items).as<Absyn::ANNOTATIONITEM>().annotation_;
    const Absyn::Annotation merged = mergeAnnotations(old, annotationListToAbsyn(args));
    return edit::withParts(cls, replacePublicList(parts, replaceElementAnnotationInElements(items, merged)));
  } catch (const Failure&) {
  }
  try {
    const std::vector<Absyn::Annotation> annotations = Session::classAnnotations(parts);
    // The merged annotation comes from front(), so it must be put back at index 0 of the same
    // parts. An empty list skips to the addition below.
    if (!annotations.empty()) {
      const Absyn::Annotation merged = mergeAnnotations(annotations.front(), annotationListToAbsyn(args));
      return edit::withParts(cls, Session::replaceClassAnnotation(parts, 0, merged));
    }
  } catch (const Failure&) {
  }
  // Outside both try blocks, so a failure here or in requireParts reaches the caller of
  // addClassAnnotation, which returns only a program and has no reply text.
  return addToPublic(cls, Absyn::ANNOTATIONITEM{annotationListToAbsyn(args)});
}

Absyn::Program addClassAnnotation(const Absyn::ComponentRef& classRef, const std::vector<Absyn::NamedArg>& args,
                                  const Absyn::Program& program) {
  const Absyn::Path path = Absyn::crefToPath(classRef);
  const Absyn::Within within = connectionWithin(path, Absyn::TOP{});
  const Absyn::Class changed = addClassAnnotationToClass(getPathedClassInProgram(path, program), args);
  return edit::storeClass(changed, within, program);
}

std::pair<std::string, Absyn::Program> setSourceFile(const Absyn::ComponentRef& classRef, const std::string& fileName,
                                                     const Absyn::Program& program) {
  auto [p, reply] = editClass(classRef, program, [&](const Absyn::Class& cls) {
    const Absyn::FileName file(fileName, Parser::absoluteFileName(fileName));
    // Copies the record out of the temporary that movedToFile returns, before that temporary ends.
    // The info is set afterwards, so the class itself ends up with the new file and zeroed
    // positions, whatever movedToFile gave it.
    Absyn::CLASS c = *movedToFile(cls, file).operator->();
    c.info = Absyn::INFO{file, false, 0, 0, 0, 0, program->globalBuildTimes};
    return Absyn::Class(c);
  });
  // The pair is swapped because editClass puts the program first and this command puts the reply
  // first.
  return {reply, p};
}

}  // namespace Interactive
