/*
 * Makes `programBuildStamp` return `testBuildStamp`, a value tests can overwrite, instead of the
 * program's own build time.
 */
#include "support/BuildClockStub.h"

BuildStamp testBuildStamp{20240115, 43200};

BuildStamp programBuildStamp()
{
    return testBuildStamp;
}
