#pragma once

#include "qtx/presets/preset_of.h"

#include <QString>

#include <tuple>

class TAudioObject;

/// The settings of the marker generation, kept as presets of "Presets/Marker Generation".
class TMarkerGenerationConfig : public TPresetOf<TMarkerGenerationConfig> {
public:
    enum ENamingMode : int {
        kSpecificName = 0,
        kNameNumber = 1,
        kNamePaddedNumber = 2,
        kNumberName = 3,
        kPaddedNumberName = 4,
        kCustomNaming = 5,
    };
    enum EEndNamingMode : int { kEndNoName = 0, kEndAsStart = 1, kEndAsStartPlusEnd = 2, kEndCustom = 3 };
    enum ERangeMode : int { kFromCursorToEnd = 0, kSelectedRange = 1, kFixedNumberFromCursor = 2 };

    TMarkerGenerationConfig() : TPresetOf("MarkerGeneration", "Presets/Marker Generation") {}

    // TODO(audio): the custom namings "rcf" and "rce", once renaming configurations exist.
    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        stream.Field(self.type, "typ");
        stream.Field(self.gap, "gap");
        stream.Field(self.regionLength, "rle");
        stream.Field(self.naming, "dna");
        stream.Field(self.namingMode, "nmo");
        stream.Field(self.endNamingMode, "emo");
        stream.Field(self.name, "nte");
        stream.Field(self.separator, "sep");
        stream.Field(self.firstNumber, "1st");
        stream.Field(self.rangeMode, "nmd");
        stream.Field(self.count, "snb");
        stream.Field(self.startAfterGap, "aga");
        stream.Field(self.noLimit, "nol");
    }
    auto Values() const
    {
        return std::tie(type, gap, regionLength, naming, namingMode, endNamingMode, name, separator, firstNumber,
                        rangeMode, count, startAfterGap, noLimit);
    }

    int type = 0;
    int gap = 3000;           ///< Milliseconds.
    int regionLength = 10000; ///< Milliseconds; only for region kinds.
    bool naming = true;
    int namingMode = kNameNumber;
    int endNamingMode = kEndNoName;
    QString name;
    QString separator = QStringLiteral("-");
    int firstNumber = 1;
    int rangeMode = kFixedNumberFromCursor;
    int count = 10;
    bool startAfterGap = false;
    bool noLimit = false; ///< A montage only: a fixed number goes on past the end.
};

/// Whether markers of the kind are generated as regions, a start and an end marker each.
bool IsGeneratedRegionKind(int kind);

/// Fills the document with evenly spaced markers or regions as one undoable step "Markers Added", leaving out those
/// of which a marker of the same kind stands at the position already. Main thread.
void GenerateMarkers(const TMarkerGenerationConfig& config, TAudioObject* document);
