#pragma once

#include "audio/values/fade_shape.h"

#include <cstdint>

class QString;
class QWidget;
struct TWaveCopyRange;
class TWave;

/// The gain of the shape at x in 0..1, rounded to single precision and held to 0..1. A value outside the table is
/// linear.
float FadeShapeGain(EFadeShape shape, double x);
/// The translated name of the shape; a value outside the table is named linear.
QString FadeShapeName(EFadeShape shape);

/// The shapes that fades use when none is given, as the user last chose them. Main thread.
EFadeShape StoredFadeInShape();
EFadeShape StoredFadeOutShape();
void SetStoredFadeShapes(EFadeShape fadeIn, EFadeShape fadeOut);

/// Fades frames start..end of the range's channels in or out, in place, inside the caller's transaction. The shape
/// -1 takes the stored one. False when nothing was done; throws TException when the audio cannot be read or written.
bool FadeWaveRange(QWidget* parent, TWave& wave, bool fadeOut, int shape, int editMode, const TWaveCopyRange& range);
