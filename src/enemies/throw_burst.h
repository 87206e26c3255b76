#pragma once

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
}

/// A thrower's burst after its first throw: each time a throw leaves (`thrown` grows) the next "throw"
/// is triggered, until `numberOfThrows` have gone; then `thrown` starts from 0 again and the wait for
/// the next burst (`countdown` = `period`) begins. The references belong to the thrower, which runs the
/// routine and outlives it.
furrow::Routine ThrowBurst(int& thrown, float& countdown, const float& period, furrow::Ref<furrow::Animator> anim,
                           int numberOfThrows);
