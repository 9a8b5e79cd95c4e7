/*
 * Holds one program-wide pitch in a function-local static; assigning through the returned
 * reference changes what later callers read.
 */
#include "audio/values/reference_pitch.h"

double& ReferencePitch()
{
    static double pitch = 440.0;
    return pitch;
}
