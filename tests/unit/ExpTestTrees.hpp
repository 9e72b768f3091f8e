// Small builders of typed expressions for the expression-core tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/DAE.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace exptest {

using namespace DAE;

// Dots are not split: "a.b" becomes a single IDENT whose name contains the dot.
inline Absyn::Path path(const std::string& n) { return Absyn::IDENT{n}; }
inline DAE::Exp ic(long v) { return ICONST{v}; }
inline DAE::Exp rc(double v) { return RCONST{v}; }
inline DAE::Exp sc(const std::string& v) { return SCONST{v}; }
inline DAE::Exp bc(bool v) { return BCONST{v}; }
inline ExpType tReal() { return ET_REAL{}; }
inline ExpType tInt() { return ET_INT{}; }
// A dimension can be given as nullopt, which leaves it without a size: tArr(tReal(), {2,
// std::nullopt}).
inline ExpType tArr(ExpType elt, std::vector<std::optional<long>> dims) {
  return ET_ARRAY{std::move(elt), std::move(dims)};
}
// Subscripts come before the type, the reverse of CREF_IDENT, so that a test can give them and
// keep the default Real.
inline ComponentRef id(const std::string& n, std::vector<Subscript> subs = {}, ExpType t = ET_REAL{}) {
  return CREF_IDENT{n, std::move(t), std::move(subs)};
}
// References are built from the outside in: a[1].b is qual("a", id("b"), {ix(1)}). The type and
// subscripts belong to n alone; rest keeps its own.
inline ComponentRef qual(const std::string& n, ComponentRef rest, std::vector<Subscript> subs = {},
                         ExpType t = ET_REAL{}) {
  return CREF_QUAL{n, std::move(t), std::move(subs), std::move(rest)};
}
inline DAE::Exp cr(const std::string& n, ExpType t = ET_REAL{}) { return CREF{id(n, {}, t), t}; }
// The type is not taken from c. An integer reference needs tInt() both in id and here, or the
// expression says Real around an integer component.
inline DAE::Exp cr(ComponentRef c, ExpType t = ET_REAL{}) { return CREF{std::move(c), std::move(t)}; }
inline Subscript ix(long i) { return INDEX{ic(i)}; }
inline Subscript ix(DAE::Exp e) { return INDEX{std::move(e)}; }

inline DAE::Exp bin(DAE::Exp a, Operator op, DAE::Exp b) { return BINARY{std::move(a), std::move(op), std::move(b)}; }
// This and the next five builders put ET_REAL in the operator whatever the operands are:
// add(ic(1), ic(2)) is a Real addition of two integer constants. For another operator type use
// bin, as in bin(ic(1), ADD{tInt()}, ic(2)).
inline DAE::Exp add(DAE::Exp a, DAE::Exp b) { return bin(std::move(a), ADD{ET_REAL{}}, std::move(b)); }
inline DAE::Exp sub(DAE::Exp a, DAE::Exp b) { return bin(std::move(a), SUB{ET_REAL{}}, std::move(b)); }
inline DAE::Exp mul(DAE::Exp a, DAE::Exp b) { return bin(std::move(a), MUL{ET_REAL{}}, std::move(b)); }
inline DAE::Exp div(DAE::Exp a, DAE::Exp b) { return bin(std::move(a), DIV{ET_REAL{}}, std::move(b)); }
inline DAE::Exp pow(DAE::Exp a, DAE::Exp b) { return bin(std::move(a), POW{ET_REAL{}}, std::move(b)); }
inline DAE::Exp neg(DAE::Exp a) { return UNARY{UMINUS{ET_REAL{}}, std::move(a)}; }
inline DAE::Exp rel(DAE::Exp a, Operator op, DAE::Exp b) { return RELATION{std::move(a), std::move(op), std::move(b)}; }
inline DAE::Exp call(const std::string& f, std::vector<DAE::Exp> args, ExpType t = ET_REAL{}) {
  return CALL{path(f), std::move(args), false, false, std::move(t), InlineType::NO_INLINE};
}
// The type is not derived from the elements and defaults to ET_OTHER; a test that depends on it
// passes one, such as tArr(tReal(), {2}) for two elements.
inline DAE::Exp arr(std::vector<DAE::Exp> elts, ExpType t = ET_OTHER{}) {
  return ARRAY{std::move(t), true, std::move(elts)};
}

// A test that starts and ends with fresh flags and print buffers.
class FreshState : public testing::Test {
 protected:
  // Resetting on both sides protects this test from state left by earlier ones, and later ones
  // from its flags. A derived fixture that overrides either method must call this one too.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  // Call this after SetUp, since the reset there would drop the flags again.
  static void flags(const std::vector<std::string>& args) { ZubOptions::parseArgs(args); }
};

}  // namespace exptest
