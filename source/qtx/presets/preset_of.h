#pragma once

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/presets/abstract_preset.h"

/// Supplies cloning, creating and resetting for a preset class whose default constructor gives its default values.
template <class Derived, class Base = TAbstractPreset>
class TCopyablePreset : public Base {
public:
    std::unique_ptr<TAbstractPreset> ap_clone() const override { return std::make_unique<Derived>(Self()); }

    std::unique_ptr<TAbstractPreset> ap_createDefault(int = 0, int* status = nullptr) const override
    {
        if (status)
            *status = 0;
        return std::make_unique<Derived>();
    }

    bool ap_resetToDefault(int = 0, int = 0) override
    {
        Self() = Derived();
        return true;
    }

protected:
    using Base::Base;

    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

/// Supplies all six operations for a class that names its values once for streams and once for comparison:
///
///     class TFadeConfig : public TPresetOf<TFadeConfig> {
///     public:
///         TFadeConfig() : TPresetOf("Fade", "Presets/Fades") {}
///         static void Fields(auto& stream, auto& self) { stream.Field(self.length, "len"); }
///         auto Values() const { return std::tie(length); }
///
///         double length = 20.0;
///     };
template <class Derived>
class TPresetOf : public TCopyablePreset<Derived> {
public:
    int ap_compare(const TAbstractPreset& other, int = 0) const override
    {
        const auto* theirs = dynamic_cast<const Derived*>(&other);
        if (!theirs)
            return TAbstractPreset::kOtherKind;
        return this->Self().Values() == theirs->Values() ? TAbstractPreset::kSame : TAbstractPreset::kDifferent;
    }

    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override
    {
        const auto chunk = out.Chunk(tag, index);
        this->WriteBase(out, flags, "bas", index);
        Derived::Fields(out, this->Self());
    }

    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override
    {
        const auto chunk = in.Chunk(tag, index);
        if (!chunk)
            return false;
        this->ReadBase(in, flags, "bas", index);
        Derived::Fields(in, this->Self());
        return true;
    }

protected:
    using TCopyablePreset<Derived>::TCopyablePreset;
};
