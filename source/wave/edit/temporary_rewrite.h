#pragma once

#include <cstdint>
#include <functional>

struct TWaveCopyRange;
struct TProcessInput;
struct TProcessBlock;
enum class EBlockCall : int32_t;
class TWave;

/// Turns the samples of one block in place: one column per channel read, `frames` floats each. `offset` is the
/// first frame of the block, counted from the start of the result.
using TSampleRule = std::function<void(float* const* columns, int channels, int frames, int64_t offset)>;

/// Computes new samples for frames first..last of the masked channels, in single precision, and puts them in place of
/// the range: the wave's own files stay as they are and the result goes to new temporary files, block by block. With
/// `backwards` each block is read from the end of the range towards its start. Inside the caller's transaction; throws
/// TException when the audio cannot be read or written, and the wave's channels are then as they were.
void RewriteRange(TWave& wave, const TWaveCopyRange& range, bool backwards, const TSampleRule& rule);

/// Decodes one stored sample of the block into a float of full scale 1.0: element frame × stride, in the format word.
/// A null block gives 0; a word that names no format leaves the value as it was.
void ReadSampleAsFloat(const void* block, int64_t frame, int stride, uint32_t format, float& value);

/// A rule that hands each block to the block function, as the offline runner would, and takes its output back.
TSampleRule BlockFunctionRule(int32_t (*function)(void*, const TProcessInput&, TProcessBlock&, EBlockCall),
                              void* context);
