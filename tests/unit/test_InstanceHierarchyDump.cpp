// The dump of the instance tree (it prints types with the debug printer).
#include "frontend/InstanceHierarchy.hpp"

#include <gtest/gtest.h>

#include <string>

#include "frontend/SCodeUtil.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ParseWalk.hpp"

namespace {

namespace IH = InstanceHierarchy;

class InstanceHierarchyTest : public ::testing::Test {
 protected:
  // The modules are reset through calls without an object, so their state outlives one test;
  // clearing it here keeps leftover options, errors or text out of the next.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    System::resetState();
    SCodeUtil::initModule();
  }
  static IH::Instances build(const std::string& source) {
    return IH::createInstanceHierarchyFromProgram({}, std::nullopt,
                                                  SCodeUtil::translateAbsyn2SCode(parse_walk::program(source)));
  }
  // Capturing must start before the dump, which writes to standard output, and ends with the call
  // that hands the text back.
  static std::string dump(const IH::Instances& is, long level) {
    testing::internal::CaptureStdout();
    IH::dumpInstanceHierarchy(is, level);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(InstanceHierarchyTest, Dump) {
  const IH::Instances one = build("class A end A;");
  EXPECT_EQ(dump(one, 0), "  +I(A, el: class dummy ... end dummy;, ty: NONE(), is/os: NONE())");
  const IH::Instances r = build("model M Real x; equation connect(a, b); end M; class B end B;");
  // B is expected ahead of M although M comes first in the source. Nesting shows in the
  // indentation: two blanks for M, four for its connection, six for its component x, with the
  // connected names prefixed by M.
  EXPECT_EQ(dump(r, 0),
            "  +I(B, el: class dummy ... end dummy;, ty: NONE(), is/os: NONE())\n"
            "  +I(M, el: class dummy ... end dummy;, ty: NONE(), is/os: NONE())\n"
            "    +connect(M.a, M.b);\n"
            "      +I(M.x, el:  Real x; baseclass: <nothing>;, ty: NONE(), is/os: NONE())");
}

}  // namespace
