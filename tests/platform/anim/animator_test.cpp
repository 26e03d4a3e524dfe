/*
 * Sets the flags and the enabled switch of one Animator on a nested object and compares the
 * captured trace with the exact lines expected, so a setter that repeats the current value must
 * add nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/trace_capture.h"
#include "platform/anim/animator.h"
#include "platform/content/registry.h"
#include "platform/content/types.h"

using namespace bg;
using bg::testing::TraceCapture;
using Lines = std::vector<std::string>;

TEST(Animator, FlagsAndEnabledTraceOnlyRealChanges) {
  Engine e;
  GameObject& door = e.createObject("Door", &e.createObject("Bus"));
  Animator& anim = door.addComponent<Animator>();
  e.processNewObjects();
  TraceCapture trace(e);

  registerAnimTypes();
  EXPECT_TRUE(Registry::instance().find("Animator"));

  EXPECT_FALSE(anim.GetBool("Open"));  // never set
  anim.SetBool("Open", false);         // already reads false
  anim.SetBool("Open", true);
  anim.SetBool("Open", true);
  anim.SetBool("Walking", true);
  anim.SetBool("Open", false);
  anim.setEnabled(false);
  anim.setEnabled(false);
  // While capture is off the setters still take effect but leave no lines: the expected list ends
  // at the disabling, yet Walking reads false and the animator reads enabled afterwards.
  trace.off();
  anim.SetBool("Walking", false);
  anim.setEnabled(true);
  trace.on();

  EXPECT_FALSE(anim.GetBool("Open"));
  EXPECT_FALSE(anim.GetBool("Walking"));
  EXPECT_TRUE(anim.enabled());
  EXPECT_EQ(trace.take(), (Lines{
                              R"({"ev":"anim","obj":"/Bus/Door","flag":"Open","v":true})",
                              R"({"ev":"anim","obj":"/Bus/Door","flag":"Walking","v":true})",
                              R"({"ev":"anim","obj":"/Bus/Door","flag":"Open","v":false})",
                              R"({"ev":"animator","obj":"/Bus/Door","enabled":false})",
                          }));
}
