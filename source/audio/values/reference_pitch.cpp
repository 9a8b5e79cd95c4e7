#include "audio/values/reference_pitch.h"

double& ReferencePitch()
{
    // TODO(shell): the general preferences store this under "A3Pitch" and offer it for editing.
    static double pitch = 440.0;
    return pitch;
}
