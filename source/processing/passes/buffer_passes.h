#pragma once

#include "processing/passes/process_blocks.h"

class QString;
class QWidget;

/// Streams `margin` zero frames, the input and `margin` zero frames through the block function (CopyBlock when
/// null), in passes for as long as it asks for another. What it produces is appended to the output at its `frames`,
/// up to its capacity; the rest is dropped. Shows a progress dialog unless a progress function is given. The calling
/// thread; a TException is reported to the user. Returns true when the run succeeded.
bool ProcessBufferInPasses(QWidget* parent, const QString& text, const double* const* input, int channelCount,
                           int64_t frameCount, TProcessBlock& output, int margin, BlockFunction function, void* context,
                           const ProgressFunction* progress, void* progressContext);

/// The progress text of a pass: the caller's for the first, with " (pass #n)" after it for later ones.
QString PassText(const QString& text, int pass);
