#pragma once

#include "audio/values/fade_shape.h"

#include <QVector>

#include <cstdint>

struct TProcessInput;
struct TProcessBlock;
enum class EBlockCall : int32_t;
class QPixmap;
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

/// The shapes in the order in which menus offer them.
const QVector<int32_t>& FadeShapeList();

/// The state of one fade run: ProcessFadeBlock keeps its position here, so one context serves one run.
struct TFadeProcessContext {
    int64_t length = 0;
    int64_t position = 0;
    EFadeShape shape = EFadeShape::Linear;
    int32_t fadeOut = 0;
};

/// The block function of a fade: each frame times the gain at its position, in double precision. The context is a
/// TFadeProcessContext.
int32_t ProcessFadeBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call);

/// Replaces the selection by a crossfade from its own audio into the start of the source frames, and inserts the rest
/// of the source after it, as one undoable step "Audio Cross-Faded". The source must not be shorter than the
/// selection. Throws what the edits throw.
void CrossfadePaste(QWidget* parent, TWave& wave, int shape, TWave& source, int64_t sourceStart, int64_t sourceEnd,
                    int64_t selectionStart, int64_t selectionEnd, uint64_t channels, int editMode);

/// The curve of a shape as an icon of size × size pixels, for a name "@fade_in_KEY" or "@fade_out_KEY".
QPixmap PaintFadeShapeIcon(const QString& name, int size);
