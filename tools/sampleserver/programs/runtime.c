/* Stand-in for the run-time libraries that "Qt.zip" carries: the sample applications link against
 * it, so they start only when their launcher puts the private library folder on the search path,
 * exactly like the real applications. */
#include "runtime.h"

const char *sample_runtime_version(void)
{
    return SAMPLE_RUNTIME_VERSION;
}
