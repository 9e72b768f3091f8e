// The defineunits of a whole program handed to the current unit parser:
// every class that declares defineunits registers its own, every other class
// the built-in SI list. Base units are added at once, derived units are
// queued until the parser commits them; weights are not registered here.
#include <utility>

#include "frontend/SCodeUtil.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/Session.hpp"
#include "frontend/Session/traversal.hpp"
#include "base/Builtin.hpp"
#include "platform/UnitParserInterface.hpp"

namespace UnitAbsynBuilder {

namespace {

// The defineunit elements among a class's element items, in order.
std::vector<Absyn::Element> defineunitsInElements(const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::Element> out;
  for (const Absyn::ElementItem& item : items)
    if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
      if (ei->element.is<Absyn::DEFINEUNIT>()) out.push_back(ei->element);
  return out;
}

}  // namespace

const std::vector<Absyn::Element>& builtinAbsynDefineunits() {
  static const std::vector<Absyn::Element> list = [] {
    std::vector<Absyn::Element> out;
    for (const SCode::Element& e : builtinDefineunits()) {
      const SCode::DEFINEUNIT& d = e.as<SCode::DEFINEUNIT>();
      std::vector<Absyn::NamedArg> args;
      if (d.exp) args.push_back(Absyn::NAMEDARG{"exp", Absyn::STRING{*d.exp}});
      if (d.weight) args.push_back(Absyn::NAMEDARG{"weight", Absyn::REAL{*d.weight}});
      out.push_back(Absyn::DEFINEUNIT{d.name, std::move(args)});
    }
    return out;
  }();
  return list;
}

void registerDefineunits2(const std::vector<Absyn::Element>& elements) {
  for (const Absyn::Element& e : elements) {
    try {
      if (!e.is<Absyn::DEFINEUNIT>()) fail();
      const std::vector<SCode::Element> translated = SCodeUtil::translateElement(e, false);
      if (translated.size() != 1) fail();
      const SCode::DEFINEUNIT* d = translated.front().is<SCode::DEFINEUNIT>();
      if (!d) fail();
      if (d->exp)
        UnitParserInterface::addDerived(d->name, *d->exp);
      else
        UnitParserInterface::addBase(d->name);
    } catch (const Failure&) {
      print("registerDefineunits failed\n");
      fail();
    }
  }
}

ClassVisit registerUnitInClass(const ClassVisit& visit) {
  const std::vector<Absyn::Element> own =
      defineunitsInElements(Session::getElementitemsInClass(std::get<0>(visit)));
  try {
    registerDefineunits2(own.empty() ? builtinAbsynDefineunits() : own);
  } catch (const Failure&) {
  }
  return visit;
}

void registerUnits(const Absyn::Program& program) {
  Session::traverseClasses(program, std::nullopt, registerUnitInClass, 0L, false);
}

}  // namespace UnitAbsynBuilder
