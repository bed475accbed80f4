// Keeps module code honest: randomness comes only from the engine's random source
// (engine/random.h) and time only from the platform's clocks (GetCalendarSeconds,
// GetTickCount). Any use of the C library's or the standard library's own
// generators, sleeps and clocks stops the build.
//
// Include this header LAST in a module source (.cpp), after every other include,
// and never from a header: a standard header included after it that mentions a
// poisoned name in its own code would fail to compile. The standard headers that
// do so are included here first, so that including them again later is harmless.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

// Random numbers: use RandomBelow and Chance.
#pragma GCC poison rand srand rand_r random srandom initstate setstate
#pragma GCC poison drand48 erand48 lrand48 nrand48 mrand48 jrand48 srand48 seed48 lcong48
#pragma GCC poison random_device default_random_engine mt19937 mt19937_64 minstd_rand minstd_rand0
#pragma GCC poison ranlux24 ranlux48 knuth_b
// Waiting: use Delay, or the saver's timer.
#pragma GCC poison sleep usleep nanosleep clock_nanosleep sleep_for sleep_until this_thread
// Clocks: use GetCalendarSeconds or GetTickCount.
#pragma GCC poison gettimeofday clock_gettime timespec_get ftime localtime gmtime localtime_r gmtime_r mktime
#pragma GCC poison system_clock steady_clock high_resolution_clock

// `time` and `clock` are also ordinary words (MSG::time, a parameter named time),
// so only their calls are refused.
#define time(...) TARVO_MODULE_GUARD_use_GetCalendarSeconds_not_time(__VA_ARGS__)
#define clock(...) TARVO_MODULE_GUARD_use_GetTickCount_not_clock(__VA_ARGS__)
