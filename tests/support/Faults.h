// A fault for standin::FailCall, written in one line in the tests.
#pragma once

#include "standin/control.h"

// The nth matching call of function fails (and every later one with andAfter).
inline standin::Fault Failing(const char* function, int nth = 1, const char* pathContains = "", bool andAfter = false)
{
    standin::Fault fault;
    fault.function = function;
    fault.nth = nth;
    fault.pathContains = pathContains;
    fault.andAfter = andAfter;
    return fault;
}
