// Registry calls of the stand-in, over an in-memory registry.
#pragma once

#include "standin/base.h"
