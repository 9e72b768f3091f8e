// Runs a test's work on a thread with a stack as large as the compiler
// thread's: the compiler recurses once per level of nesting (of printed
// classes, of interpreted calls), and the tests of deep nesting must see the
// stack the compiler runs on, also in the sanitizer build's larger frames.
#pragma once

#include <pthread.h>

#include <functional>

#include <gtest/gtest.h>

inline void onLargeStack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512UL << 20);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}
