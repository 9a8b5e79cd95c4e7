#pragma once

#include "audio/markers/marker_types.h"

#include "base/math/range.h"

#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class TAudioObject;
struct TTimeContext;
struct TTimeRulerFormat;

/// What a kind combo or the kind menu carries besides the kinds.
inline constexpr int kNoMarkerKind = -1;
inline constexpr int kAllMarkerKinds = -2;

/// The options of FillMarkerTypeCombo.
enum EMarkerComboOption : int {
    kComboWithNothing = 1,     ///< First "Nothing" (-1).
    kComboWithAllKinds = 2,    ///< Then "All Marker Types" (-2).
    kComboSeparateKinds = 4,   ///< Start and end kinds apart; without it each pair is one entry of its start kind.
    kComboShortGroupNames = 8, ///< Only for pairs.
    kComboWithSplice = 16,     ///< Only for pairs: lists "CD Track Splice", which the mask does not decide then.
};

/// The other kind of a start/end pair, kNoMarkerKind for a kind without one.
int MarkerPartnerKind(int kind);
/// The kinds that a wave's marker list shows together with the kind.
TMarkerKinds MarkerKindFamily(int kind);
/// The text of a kind in a kind combo: "Generic Marker", "Playback Marker", else the kind's name.
QString MarkerKindComboText(int kind);

/// Fills the combo with the kinds of the mask (bits above 16 are ignored); the item data is the kind. Signals are
/// blocked while it fills. Main thread.
void FillMarkerTypeCombo(QComboBox* combo, int kinds, int options);

/// Lists the named (when `namedOnly`) markers of the kinds as "name (time)", with their ids as data. A document that
/// is null or has no markers leaves the combo as it is. Main thread.
void FillMarkerCombo(QComboBox* combo, const TAudioObject* document, const TTimeContext& format, int kinds,
                     bool namedOnly);
/// The name of the marker that the current item names; empty when there is none.
QString GetComboMarkerName(const QComboBox* combo, const TAudioObject* document);

/// A region that two markers delimit, as FillMarkerRegionCombo lists it.
struct TMarkerRegionEntry {
    QString name; ///< The start marker's.
    int kind = 0; ///< The start kind; 2 for CD tracks.
    qint64 start = 0;
    qint64 end = -1; ///< The frame before the end marker.
};

/// Lists the document's regions of the start kinds in the mask as "name > start time", with "start:end" as data and
/// the kind in Qt::UserRole + 1. Answers the index of the region equal to the requested range, or without a valid
/// one to the document's selection; -1 when none is, and -1 without a document. A document without markers leaves the
/// combo as it is. `regions`, when given, receives the list. Main thread.
int FillMarkerRegionCombo(QComboBox* combo, const TAudioObject* document, const TTimeRulerFormat& format, int kinds,
                          const std::optional<TFrameRange>& requested = std::nullopt,
                          std::vector<TMarkerRegionEntry>* regions = nullptr);
