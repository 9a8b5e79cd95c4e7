#pragma once

#include "base/file_names/file_name.h"

/// Puts a rendered audio file that was written under a temporary name in the place of its final name, together with
/// its marker file and its two peak files. Each file is renamed over its target, so the target is replaced at once
/// and never removed first. When the audio file cannot be renamed, both the temporary file and the final one stay
/// as they are and the user is told; false is returned. The side files follow only a successful rename: a marker
/// file of the output replaces that of the target, and a peak file that cannot follow is removed, as is a peak file
/// of the target that the output lacks, so that no stale peaks remain. Main thread.
bool MoveRenderedOutputIntoPlace(const TFileName& temporary, const TFileName& final);
