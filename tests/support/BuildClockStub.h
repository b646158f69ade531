#pragma once

#include "app/BuildStamp.h"

// The stamp the program under test believes it was built with.
extern BuildStamp testBuildStamp;
