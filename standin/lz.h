// LZ expansion calls of the stand-in (SZDD packed files).
#pragma once

#include "standin/base.h"
