/*
 * Checks the process-wide option table: its defaults, setting a value, and the failure on unknown
 * names. The table outlives a test, so each test calls initModule first to start from the
 * defaults.
 */
#include "base/OptionsMap.hpp"

#include <gtest/gtest.h>

#include "base/Union.hpp"

namespace {

TEST(OptionsMap, DefaultsAndSetting) {
  OptionsMap::initModule();
  struct Case {
    const char* name;
    bool value;
  };
  const Case defaults[] = {
      {"translateDAEString", true}, {"cevalEquation", true},   {"generateDravikCode", false},
      {"noTearing", false},         {"noCse", false},          {"evaluatingSystem", false},
      {"TORVEScaleEquations", true}, {"analyticJacobian", false}, {"dummyOption", false},
      {"logSelectedStates", false}, {"checkModel", false},     {"unitChecking", false},
      {"reportMatchingError", false}, {"envCache", true},
  };
  for (const auto& c : defaults) EXPECT_EQ(OptionsMap::getOption(c.name), c.value) << c.name;
  // noCse defaults to false, so the true read back can only come from this call.
  EXPECT_TRUE(OptionsMap::setOption("noCse", true));
  EXPECT_TRUE(OptionsMap::getOption("noCse"));
  OptionsMap::initModule();  // no run-once guard: resets
  EXPECT_FALSE(OptionsMap::getOption("noCse"));
}

TEST(OptionsMap, UndefinedNamesFail) {
  OptionsMap::initModule();
  testing::internal::CaptureStdout();
  EXPECT_THROW(OptionsMap::getOption("foo"), Failure);
  EXPECT_THROW(OptionsMap::setOption("foo", true), Failure);
  // Asked again after the failed setOption: had that call added foo, this lookup would return
  // instead of throwing.
  EXPECT_THROW(OptionsMap::getOption("foo"), Failure);
  // Names match by case: envCache is defined, envcache is not.
  EXPECT_THROW(OptionsMap::getOption("envcache"), Failure);
  // Both calls print before they throw, but only setOption's message has the second sentence.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error, option foo is not defined in options-map\n"
            "Error, option foo is not defined in options-map. Every option needs to be defined at program start.\n"
            "Error, option foo is not defined in options-map\n"
            "Error, option envcache is not defined in options-map\n");
}

}  // namespace
