#pragma once

#include "qtx/presets/preset_of.h"

#include <QString>

#include <array>
#include <tuple>

/// One rule of a marker conversion: markers of kind `from` whose name meets the condition become kind `to`.
struct TMarkerConversionRule {
    int from = -1; ///< -1: the rule is off.
    int to = -1;
    int condition = 0; ///< ETextCondition.
    QString text;

    bool IsActive() const { return from != -1 && from != to; }
    bool operator==(const TMarkerConversionRule&) const = default;

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self, int index)
    {
        if (const auto chunk = stream.Chunk("con", index)) {
            stream.Field(self.from, "fro");
            stream.Field(self.to, "to");
            stream.Field(self.condition, "con");
            stream.Field(self.text, "txu");
        }
    }
};

/// The three rules of the marker conversion, kept as presets of "Presets/Marker Conversion".
class TMarkerConversionConfig : public TPresetOf<TMarkerConversionConfig> {
public:
    TMarkerConversionConfig() : TPresetOf("MarkerConversion", "Presets/Marker Conversion") {}

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        for (int index = 0; index < int(self.rules.size()); ++index)
            TMarkerConversionRule::Fields(stream, self.rules[index], index);
    }
    auto Values() const { return std::tie(rules); }

    std::array<TMarkerConversionRule, 3> rules;
};

/// Which markers the selective deletion removes, kept as presets of "Presets/Marker Selective Delete".
class TMarkerDeleteConfig : public TPresetOf<TMarkerDeleteConfig> {
public:
    TMarkerDeleteConfig() : TPresetOf("MarkerSelectiveDelete", "Presets/Marker Selective Delete") {}

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        stream.Field(self.kinds, "msk");
        stream.Field(self.condition, "cnd");
        stream.Field(self.text, "txt");
    }
    auto Values() const { return std::tie(kinds, condition, text); }

    int kinds = 0; ///< Bit k: kind k.
    int condition = 0;
    QString text;
};

/// Which markers the shifting moves, by how much and onto which grid; presets of "Presets/Marker Time Shifting".
class TMarkerShiftingConfig : public TPresetOf<TMarkerShiftingConfig> {
public:
    TMarkerShiftingConfig() : TPresetOf("MarkerTimeShifting", "Presets/Marker Time Shifting") {}

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        stream.Field(self.kinds, "msk");
        stream.Field(self.condition, "cnd");
        stream.Field(self.text, "txt");
        stream.Field(self.amount, "ms");
        stream.Field(self.quantisation, "qtz");
    }
    auto Values() const { return std::tie(kinds, condition, text, amount, quantisation); }

    int kinds = -1;
    int condition = 0;
    QString text;
    int amount = 0;       ///< Milliseconds; negative moves towards the start.
    int quantisation = 0; ///< 0 none, -1 the nearest zero crossing, f > 0 a grid of f steps per second.
};
