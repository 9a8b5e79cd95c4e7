#pragma once

/// The frequency of A3 in hertz, from which note names are counted: the general preference "A3Pitch", 440 unless
/// the user changed it. Main thread.
double& ReferencePitch();
