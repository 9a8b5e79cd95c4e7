/*
 * Covers the chain preset in its two stored forms, a tagged binary stream and a configuration
 * tree, and then against a live master section. The stream tests write through a callback, read
 * the bytes into a fresh preset and compare, and they also look at raw tags, because a writer and
 * reader changed together would still agree while older stored chains stopped loading. Entries
 * carry their plug-in parameters as a configuration of their own, so copies and round trips are
 * checked down to one parameter value. The fixture near the end builds the audio engine and the
 * section, from which a preset is taken, cleared away and applied again.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_builtin_keys.h"
#include "base/settings/config.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "processing/master_section/ms_audio_queue_preset.h"
#include "processing/master_section/ms_master_section.h"
#include "processing/master_section/ms_presets.h"
#include "qtx/application/application.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The stream lives only for this call, so the callback must close every chunk it opens before it
// returns; the chunk guards in the lambdas do that when their scope ends.
QByteArray Written(const std::function<void(TTaggedOutputStream&)>& write)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    write(out);
    return out.ToByteArray();
}

// Expects the chain in a chunk named "msp". A failed read is reported as a test failure but the
// preset is still returned, so the caller's own checks run on whatever was filled in.
std::unique_ptr<TAudioQueuePreset> ReadBack(const QByteArray& bytes)
{
    auto chain = std::make_unique<TAudioQueuePreset>();
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    EXPECT_TRUE(chain->readContents(in, "msp"));
    return chain;
}

// Allocates the entry with new, and the callers append it to a chain's entries at once. The
// numbers and flags differ from an empty entry's values, so a field lost on the way through
// storage shows up.
TAudioQueuePresetElement* MakeEntry(const TPluginKey& key, qint32 slot)
{
    auto* entry = new TAudioQueuePresetElement(key, QStringLiteral("Slot name"), slot, nullptr, QByteArray("geo"), 1,
                                               -1, 7, true, true, false, true, false);
    // The value 20 is what later tests look for with a fallback of 0, so missing parameters cannot
    // pass as stored ones.
    entry->parameters = std::make_unique<TConfig>("Opcodes");
    entry->parameters->SetInt(20, "bits");
    return entry;
}

TEST(AudioQueuePreset, NewChainDefaults)
{
    const TAudioQueuePreset chain;
    // "Not stated" is a third state next to included and excluded, and a chain that nobody filled
    // in must not claim either of those.
    for (qint32 choice : {chain.effectPlugins, chain.masterLevel, chain.resampling, chain.finalEffects,
                          chain.playbackProcessing, chain.excludeLocked})
        EXPECT_EQ(choice, kPartNotStated);
    EXPECT_EQ(chain.focusedSlot, 0);
    EXPECT_EQ(chain.windowPosition, QPoint(0, 0));
    EXPECT_EQ(chain.sampleRate, 0);
    EXPECT_TRUE(chain.channelLayout.isEmpty());
    EXPECT_EQ(chain.GetTag(), "AudioQueuePreset");
    // The two chains differ in name alone, and that does not make them different presets.
    EXPECT_EQ(chain.ap_compare(TAudioQueuePreset("other")), TAbstractPreset::kSame);
}

TEST(AudioQueuePreset, TaggedFormRoundTripsWithItsTags)
{
    TAudioQueuePreset chain(QStringLiteral("Mastering chain"));
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::DitherNoiseShaping), 3));
    // This slot is a named constant instead of a position in a pane; it is stored as a negative
    // number, read below as -3.
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::Resampler), kPersistentResampler));
    chain.sampleRate = 48000;
    chain.channelCount = 2;
    // The length is passed explicitly because the first byte is zero, at which a plain C string
    // would end and leave the layout empty.
    chain.channelLayout = QByteArray("\x00\x01", 2);
    chain.focusedSlot = 101;
    chain.windowPosition = QPoint(10, 20);
    chain.effectPlugins = kPartIncluded;
    chain.excludeLocked = kPartExcluded;
    const QByteArray bytes = Written([&](TTaggedOutputStream& out) { chain.writeContents(out, "msp"); });

    // Walks the raw stream with fallbacks that differ from the expected values, so a renamed tag
    // fails here even when the preset's own reader still finds it.
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    ASSERT_TRUE(in.EnterChunk("msp"));
    EXPECT_EQ(in.ReadInt32(0, "sr"), 48000);
    EXPECT_EQ(in.ReadQString({}, "nam"), "Mastering chain");
    ASSERT_TRUE(in.EnterChunk("aqe"));
    EXPECT_EQ(in.ReadInt32(0, "Siz"), 2);
    // Entries are numbered from 0, so index 1 is the resampler appended second.
    ASSERT_TRUE(in.EnterChunk("E", 1));
    EXPECT_EQ(QByteArray(in.ReadString("", "uid").c_str()), "[resampler/1]");
    EXPECT_EQ(in.ReadInt32(0, "ias"), -3);
    EXPECT_EQ(in.ReadInt32(0, "pty"), 1);
    // Two chunks are open below "msp", the entry and the list, and both must be left before "ct"
    // can be found beside the list.
    in.LeaveChunk();
    in.LeaveChunk();
    ASSERT_TRUE(in.EnterChunk("ct"));
    EXPECT_EQ(in.ReadInt32(0, "cnt"), 2);
    // The layout is stored as a count and one numbered item per channel: bytes 0 and 1 give a
    // count of 2, and item 1 holds 1.
    EXPECT_EQ(in.ReadInt32(-1, "itm", 1), 1);

    const auto back = ReadBack(bytes);
    EXPECT_EQ(back->name, "Mastering chain");
    EXPECT_EQ(back->channelLayout, chain.channelLayout);
    EXPECT_EQ(back->windowPosition, QPoint(10, 20));
    EXPECT_EQ(back->focusedSlot, 101);
    EXPECT_EQ(back->effectPlugins, kPartIncluded);
    EXPECT_EQ(back->excludeLocked, kPartExcluded);
    // This part was never set, so it must come back as not stated and must not turn into excluded.
    EXPECT_EQ(back->masterLevel, kPartNotStated);
    ASSERT_EQ(back->entries.Count(), 2);
    const TAudioQueuePresetElement& first = *back->entries.First();
    EXPECT_EQ(first.key, BuiltInKey(EBuiltInKey::DitherNoiseShaping));
    EXPECT_EQ(first.slot, 3);
    EXPECT_EQ(first.slotName, "Slot name");
    EXPECT_EQ(first.windowGeometry, "geo");
    EXPECT_EQ(first.flags, 7);
    EXPECT_EQ(first.channelProcessing, 1);
    EXPECT_TRUE(first.windowOpen && first.on && first.locked);
    EXPECT_FALSE(first.bypassed || first.shaded);
    ASSERT_TRUE(first.parameters);
    EXPECT_EQ(first.parameters->GetInt(0, "bits"), 20);
    // Written again, the chain reads back the same (the base part stamps its own modification time).
    const auto twice = ReadBack(Written([&](TTaggedOutputStream& out) { back->writeContents(out, "msp"); }));
    EXPECT_EQ(twice->entries.Count(), 2);
    EXPECT_EQ(twice->channelLayout, chain.channelLayout);
    EXPECT_EQ(twice->entries.First()->parameters->GetInt(0, "bits"), 20);
}

TEST(AudioQueuePreset, OldAndOddStoredForms)
{
    // Builds a stream by hand with forms that the current writer is not asked to produce: a packed
    // channel layout, a negative focused slot, a count that is too high and entries with outdated
    // identities.
    const QByteArray packedStereo = Written([](TTaggedOutputStream& out) {
        const auto chunk = out.Chunk("msp");
        // The packed number becomes one byte per channel. The result fits four bits for each,
        // lowest first: 0x10 gives 0 and then 1.
        out.WriteInt32(0x10, "cc");
        // A focused slot of -1 is read as slot 0.
        out.WriteInt32(-1, "fs");
        const auto list = out.Chunk("aqe");
        // Announces three entries while two follow. The reader must take the count as an upper
        // limit and stop at index 2 without adding an empty entry.
        out.WriteInt32(3, "Siz");
        {
            const auto entry = out.Chunk("E", 0);
            out.WriteString("", "uid");
            // The name and the type together lead to the current key: "Normalizer" with type 9
            // comes back as "[level normalizer/9]" under the name "Level Normalizer".
            out.WriteString("Normalizer", "nam");
            out.WriteInt32(9, "pty");
            out.WriteBytes(QByteArray(), "opc");
        }
        {
            const auto entry = out.Chunk("E", 1);
            // An entry with the retired limiter's key is read as the plug-in that replaces it, and
            // the parameters stored for the old one are dropped instead of being passed on.
            out.WriteString(RetiredLimiterKey().Key().constData(), "uid");
            out.WriteString("Brickwall Limiter", "nam");
            out.WriteInt32(5, "pty");
            out.WriteString(RetiredLimiterKey().Extra().constData(), "vsi");
            out.WriteBytes(QByteArray("[Opcodes]\n"), "opc");
        }
    });
    const auto chain = ReadBack(packedStereo);
    EXPECT_EQ(chain->channelLayout, QByteArray("\x00\x01", 2));
    EXPECT_EQ(chain->focusedSlot, 0);
    ASSERT_EQ(chain->entries.Count(), 2) << "the list ends at the first missing entry";
    const TAudioQueuePresetElement& normalizer = *chain->entries.First();
    EXPECT_EQ(normalizer.key.Key(), "[level normalizer/9]");
    EXPECT_EQ(normalizer.key.Name(), "Level Normalizer");
    EXPECT_FALSE(normalizer.parameters);
    // The list links give the base type, hence the cast; the count asserted above guarantees that
    // a second entry exists.
    const auto* limiter = static_cast<const TAudioQueuePresetElement*>(normalizer.NextElement());
    EXPECT_EQ(limiter->key, BuiltInKey(EBuiltInKey::SummitGuard));
    EXPECT_FALSE(limiter->parameters);

    const QByteArray packedOne = Written([](TTaggedOutputStream& out) {
        const auto chunk = out.Chunk("msp");
        // Here the low four bits give 2 and the next four are zero, which ends the layout, so the
        // 3 above them is not used and one channel remains.
        out.WriteInt32(0x302, "cc");
    });
    EXPECT_EQ(ReadBack(packedOne)->channelLayout, QByteArray("\x02", 1));

    TAudioQueuePreset empty;
    const QByteArray noLayout = Written([&](TTaggedOutputStream& out) { empty.writeContents(out, "msp"); });
    TTaggedInputStream in(ETaggedEncoding::Binary, noLayout);
    ASSERT_TRUE(in.EnterChunk("msp"));
    EXPECT_FALSE(in.HasTag("ct"));
    TAudioQueuePreset missing;
    // A second stream over the same bytes is needed because the first has already entered "msp". A
    // chunk that is absent makes the read return false.
    TTaggedInputStream none(ETaggedEncoding::Binary, noLayout);
    EXPECT_FALSE(missing.readContents(none, "other"));
}

TEST(AudioQueuePreset, ConfigurationForm)
{
    TAudioQueuePreset chain(QStringLiteral("Montage chain"));
    chain.focusedSlot = 4;
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::DitherNoiseShaping), 5));
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::Resampler), 9));
    TConfig tree("MS");
    TAudioQueuePreset::writeConfig(tree, chain);
    // An element without a kind is skipped, and the next one's slot counts the entries made, not the keys.
    tree.GetKey("Element", 1);
    tree.SetInt(0, "Type");
    // GetKey moves the current position into the element, so the tree goes back to its root before
    // the next element is addressed.
    tree.SetCurrent(tree.Root());
    tree.GetKey("Element", 2);
    tree.SetString(TAString("[resampler/1]"), "uid");
    tree.SetQString("Resampler", "PlugIn");
    tree.SetInt(1, "Type");
    tree.SetCurrent(tree.Root());

    TConfig parsed("MS");
    // Passes the tree through its text form, so the test covers parsing as well as the keys.
    parsed.Parse(tree.ToByteArray());
    const auto back = TAudioQueuePreset::readConfig(parsed, QStringLiteral("Default"));
    EXPECT_EQ(back->name, "Montage chain");
    EXPECT_EQ(back->focusedSlot, 4);
    // The chain left both choices unstated, but this form has no such state to give back: locked
    // entries read as excluded and effects as included.
    EXPECT_EQ(back->excludeLocked, kPartExcluded);
    EXPECT_EQ(back->effectPlugins, kPartIncluded);
    ASSERT_EQ(back->entries.Count(), 2);
    const TAudioQueuePresetElement& first = *back->entries.First();
    EXPECT_EQ(first.slot, 5);
    // The slot name "Slot name" given by MakeEntry does not survive this form.
    EXPECT_TRUE(first.slotName.isEmpty());
    ASSERT_TRUE(first.parameters);
    EXPECT_EQ(first.parameters->GetInt(0, "bits"), 20);
    const auto* second = static_cast<const TAudioQueuePresetElement*>(first.NextElement());
    // No slot was stored for element 2. One entry had been made before it, so it gets slot 1 and
    // not 2.
    EXPECT_EQ(second->slot, 1);
    EXPECT_TRUE(second->windowOpen && second->on);
}

TEST(AudioQueuePreset, CopiesCloneEntriesAndShareTheLayout)
{
    TAudioQueuePreset chain(QStringLiteral("A"));
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::DitherNoiseShaping), 1));
    chain.channelLayout = QByteArray("\x00\x01", 2);
    TAudioQueuePreset copy(chain);
    copy.entries.First()->slot = 9;
    copy.entries.First()->parameters->SetInt(8, "bits");
    EXPECT_EQ(chain.entries.First()->slot, 1);
    EXPECT_EQ(chain.entries.First()->parameters->GetInt(0, "bits"), 20);
    // Comparing the data pointers shows that both arrays use one buffer; QByteArray separates them
    // when one is modified. Entries, in contrast, are cloned with their parameters, as the changes
    // above prove.
    EXPECT_EQ(copy.channelLayout.constData(), chain.channelLayout.constData());
    const QStringList none = chain.enabledLiveInputNames();
    EXPECT_TRUE(none.isEmpty());
    chain.entries.Append(MakeEntry(BuiltInKey(EBuiltInKey::MetaLeveler), 2));
    // The chain also holds the dither, which must not be listed as a meta processor.
    EXPECT_EQ(chain.enabledMetaProcessorNames(), QStringList{"Meta Leveler"});
}

class MasterSectionPresetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine comes first and the registrations precede the section, which needs its
        // built-in elements when it is created. The wildcard disconnect detaches every receiver of
        // the warning signal, so a warning during a test reaches no one.
        TAudioEngine::create();
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
        RegisterMasterSectionVolume();
        RegisterBuiltInProcessors();
        TMasterSection::createInstance();
        section = TMasterSection::instance();
    }

    void TearDown() override
    {
        TAudioEngine::Instance()->shutdownAudioQueues();
        TAudioEngine::destroy();
    }

    // Borrowed from the singleton; not to be used once the queues are shut down.
    TMasterSection* section = nullptr;
};

TEST_F(MasterSectionPresetTest, TakenChainsApplyBack)
{
    TPluginReference* dither = section->insertPluginByName(3, BuiltInKey(EBuiltInKey::DitherNoiseShaping).Key());
    ASSERT_NE(dither, nullptr);
    // SetMode picks the bit depth as the value this block is about, so the other dither values are
    // not part of the change.
    TDitherOpcodes bits;
    bits.SetValue(TDitherOpcodes::BitDepth, 20);
    bits.SetMode(TDitherOpcodes::BitDepth);
    dither->element->ap_setParameter(bits.Reference());
    section->setSlotBypass(3, true, false);
    section->setChannelGain(0, 0.5f);
    section->setResampling(EResampling::FixedRate, 96000);

    // Playback processing is not asked for and is therefore marked excluded, not left unstated.
    // The dither, the resampler and the master level were all moved away from neutral above, which
    // accounts for three entries.
    const auto chain = createPreset(*section, kPresetEffects | kPresetResampling | kPresetMasterLevel |
                                                  kPresetFinalEffects | kPresetSkipNeutral);
    EXPECT_EQ(chain->effectPlugins, kPartIncluded);
    EXPECT_EQ(chain->playbackProcessing, kPartExcluded);
    ASSERT_EQ(chain->entries.Count(), 3);
    EXPECT_EQ(chain->entries.First()->slot, 3);
    EXPECT_TRUE(chain->entries.First()->bypassed);

    // Clears the section first, gains included, so that what is found after applying can only come
    // from the preset.
    section->removeAllPlugins(true);
    section->setResampling(EResampling::Off, 0);
    EXPECT_EQ(section->slotPlugin(3), nullptr);
    EXPECT_EQ(section->channelGain(0), 1.0f);

    applyPreset2(*section, *chain, kPresetEffects | kPresetResampling | kPresetMasterLevel | kPresetFinalEffects, -1,
                 false, 1);
    // The counter must be back at 0 when the call returns; a value left over would mean an
    // application still counted as running.
    EXPECT_EQ(PresetApplicationCounter(), 0);
    TPluginReference* applied = section->slotPlugin(0);
    ASSERT_NE(applied, nullptr) << "effect entries fill the slots from the top";
    EXPECT_EQ(static_cast<TDitherPlugin*>(applied->element)->opcodes()->values[TDitherOpcodes::BitDepth], 20);
    EXPECT_TRUE(section->slotBypassed(0));
    EXPECT_EQ(section->channelGain(0), 0.5f);
    EXPECT_FALSE(section->resamplerElement()->hardwiredBypass);

    // The flag that changes from false to true decides the placement: the same entry from slot 3
    // went to slot 0 before and returns to slot 3 now.
    applyPreset2(*section, *chain, kPresetEffects, -1, true, 1);
    EXPECT_NE(section->slotPlugin(3), nullptr) << "a restore puts entries back into their slots";
}

} // namespace
