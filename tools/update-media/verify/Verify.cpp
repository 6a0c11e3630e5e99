/*
 * Verifies one set with a temporary Verifier and returns its counts by value.
 */
#include "tools/update-media/verify/Verify.h"

#include "tools/update-media/verify/Verifier.h"

VerifyResult VerifyMedia(const VerifyOptions& options, std::ostream& out, std::ostream& problems)
{
    return Verifier(options, out, problems).Run();
}
