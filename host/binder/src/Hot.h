// The functions every call runs, on both sides. Marked hot, they sit together in the library
// (a few pages instead of a hundred kilobytes apart), which matters more to a call's time than
// their instruction count: between the two processes' turns the caches hold little of either.
#pragma once

#define BINDER_HOT __attribute__((hot))
