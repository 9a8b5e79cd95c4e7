/*
 * Turns a pen stroke into samples and writes them over the wave. DrawnValues expands the points
 * into one value per frame, and CommitPencilDrawing hands these to RewriteRange as the new content
 * of the chosen channels. All of it happens in one transaction, which is abandoned when the
 * rewrite throws.
 */
#include "wave/edit/pencil_drawing.h"

#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/temporary_rewrite.h"

#include <vector>

namespace {

/// One value per frame from the first point to the last, linear between neighbouring points.
std::vector<float> DrawnValues(const TPencilPoint* points, int32_t count)
{
    const int64_t first = points[0].position;
    std::vector<float> values{points[0].value};
    const TPencilPoint* p = &points[0];
    for (int32_t i = 1; i < count; ++i) {
        const TPencilPoint& q = points[i];
        // Out-of-order points would land on the wrong frames; the pen never makes them.
        if (q.position < p->position)
            continue;
        if (q.position > p->position) {
            // Points (10, 0.0) and (14, 1.0) give slope 0.25 and intercept -2.5, so frames 11 to
            // 14 get 0.25, 0.5, 0.75 and 1.0. The first point's own value is already stored.
            const double slope = (double(q.value) - double(p->value)) / double(q.position - p->position);
            const double intercept = double(p->value) - double(p->position) * slope;
            for (int64_t k = p->position + 1; k <= q.position; ++k)
                values.push_back(float(double(k) * slope + intercept));
        }
        // A second point on the same frame adds no value, but the next line starts from it.
        p = &q;
    }
    Q_ASSERT(int64_t(values.size()) == p->position - first + 1);
    return values;
}

} // namespace

void CommitPencilDrawing(TWave& wave, const TPencilPoint* points, int32_t count, int32_t channel)
{
    // DrawnValues reads the first point unconditionally, so an empty stroke has to end here.
    if (count < 1 || wave.CheckNotBeingProcessed(true, TDocument::kOperationModify))
        return;
    const std::vector<float> values = DrawnValues(points, count);
    const int64_t first = points[0].position;
    const int channels = wave.GetChannelCount();
    if (channel >= channels)
        return;
    // Shifting a 64-bit value by 64 is undefined, so that case is handled apart. Two channels give
    // 0b11.
    const uint64_t all = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    const uint64_t mask = channel < 0 ? all : uint64_t(1) << channel;
    const TDocProcessingRef hold(&wave);
    TScopedWaveTransaction transaction(wave, kSamplesRedrawnKind);
    try {
        RewriteRange(wave, {first, first + int64_t(values.size()) - 1, mask}, false,
                     [&](float* const* columns, int count, int frames, int64_t offset) {
                         // The offset counts from the start of the rewritten range and so indexes
                         // the curve directly. Every column receives the same curve, whatever it
                         // held before.
                         for (int c = 0; c < count; ++c)
                             for (int i = 0; i < frames; ++i)
                                 columns[c][i] = values[size_t(offset + i)];
                     });
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}
