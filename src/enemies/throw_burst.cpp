/*
 * Polls the thrower's counter once a frame; since the first throw is the caller's, a burst of 3
 * triggers 2 more here, and 1 or fewer triggers none.
 */
#include "enemies/throw_burst.h"

#include "platform/anim/animator.h"

furrow::Routine ThrowBurst(int& thrown, float& countdown, const float& period, furrow::Ref<furrow::Animator> anim,
                           int numberOfThrows) {
  int count = 0, previous = 0;
  thrown = 0;
  for (;;) {
    if (count >= numberOfThrows - 1) {
      thrown = 0;
      countdown = period;
      co_return;
    }
    if (thrown != previous) {
      count += 1;
      previous += 1;
      if (furrow::Animator* a = anim.get()) a->setTrigger("throw");
    }
    co_await furrow::wait::nextFrame();
  }
}
