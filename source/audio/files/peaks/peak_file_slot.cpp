#include "audio/files/peaks/peak_file_slot.h"

#include "base/files/file.h"
#include "base/files/memory_mapped_file.h"

TPeakFileSlot::TPeakFileSlot() = default;

TPeakFileSlot::~TPeakFileSlot()
{
    // The mapping goes before the file that it maps.
    mapping.reset();
    file.reset();
}
