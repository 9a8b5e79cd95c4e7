#pragma once

#include "audio/metadata/sampler_metadata.h"

#include <cstdint>
#include <utility>

class TWave;

// The sampler values of a wave and its loop markers: in the editor a loop is a loop-start marker and the loop-end
// marker that follows it. Main thread, inside the caller's edit.

/// A value built from the first two loops of the wave's markers, with the instrument values that the wave holds;
/// null when there is neither a loop nor sampler data. With a range, only loops inside it count, moved to its start
/// and scaled by the factor.
TSamplerMetaDataPtr MakeSamplerMetaDataFromMarkers(const TWave& wave, const std::pair<int64_t, int64_t>* range,
                                                   double factor);
/// Installs a file's sampler values, moved back by the offset, and makes loop markers of them unless the wave has
/// loop markers already.
void ApplySamplerMetaData(TWave& wave, const TSamplerMetaDataPtr& value, int64_t offset);
/// Installs a copy of the wave's sampler values with a new unity note and fine tune.
void SetSamplerUnityNote(TWave& wave, std::pair<int32_t, int32_t> noteAndCents);
