/*
 * Holds a chain of plug-ins with its channel setup, window position and part choices, and carries
 * it between the live object, a tagged stream and a configuration tree. Writers and readers mirror
 * each other name by name, so a tag changed on one side alone makes the other fall back to a
 * default. Both readers send stored plug-in identities through one upgrade step that renames or
 * replaces old entries. The list owns its entries, so copying a chain clones each of them. Before
 * a save the chain refills itself from the running master section, if there is one.
 */
#include "processing/master_section/ms_audio_queue_preset.h"

#include "audio_engine/ae_builtin_keys.h"
#include "base/file_names/file_name.h"
#include "base/settings/config.h"
#include "base/settings/config_key.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "plugins/registry/pi_plugin_table.h"
#include "processing/master_section/ms_master_section.h"
#include "processing/master_section/ms_presets.h"

namespace {

constexpr char kPresetName[] = "AudioQueuePreset";
constexpr char kPresetFolder[] = "Presets/Master Section";

// The entry gets a TConfig object of its own and the caller keeps the one passed in. Null stays
// null and means that no parameters are stored.
std::unique_ptr<TConfig> CopyTree(const TConfig* tree)
{
    return tree ? std::make_unique<TConfig>(*tree) : nullptr;
}

/// The plug-in key of a stored reference, with the upgrades of old entries.
TPluginKey StoredKey(QByteArray keyText, QString name, int kind, const QByteArray& extra, bool& retired)
{
    // Name and key text are both replaced before the lookup, so for such an entry the stored uid
    // no longer counts.
    if (kind == 9 && name == QLatin1String("Normalizer")) {
        name = QStringLiteral("Level Normalizer");
        keyText = "[level normalizer/9]";
    }
    const TPluginKey key = ResolvePluginKey(keyText, name, kind, extra);
    // The caller has to learn of the swap, because the returned key no longer shows that the
    // stored parameters belonged to another plug-in.
    retired = key == RetiredLimiterKey();
    return retired ? BuiltInKey(EBuiltInKey::SummitGuard) : key;
}

QByteArray ElementKeyName(int index)
{
    // The first section carries no number: 0 gives "Element", 1 gives "Element1", 2 gives
    // "Element2". writeConfig gets its names from GetKey with the same word and index, and the two
    // must agree for a written chain to be found again.
    return index == 0 ? QByteArray("Element") : "Element" + QByteArray::number(index);
}

} // namespace

// Built at the first call, so it does not depend on the start-up order of other static objects.
const TPluginKey& RetiredLimiterKey()
{
    static const TPluginKey key =
        TPluginKey::Make(QStringLiteral("Brickwall Limiter"), 5, "{6D2C1F0E-8B3A-4E57-9C61-0A4B7E2D3F18}");
    return key;
}

// Entry

TAudioQueuePresetElement::TAudioQueuePresetElement() = default;

// The tree is copied and stays the caller's. extraFlag is not among the arguments and starts as
// false, so whoever needs it sets it afterwards, as obj_createClone does.
TAudioQueuePresetElement::TAudioQueuePresetElement(const TPluginKey& pluginKey, const QString& name, qint32 slotCode,
                                                   const TConfig* tree, const QByteArray& geometry, qint32 processing,
                                                   qint32 layout, qint32 entryFlags, bool open, bool isOn,
                                                   bool isBypassed, bool isLocked, bool isShaded)
    : parameters(CopyTree(tree)), key(pluginKey), slotName(name), windowGeometry(geometry), slot(slotCode),
      flags(entryFlags), channelProcessing(processing), outputLayout(layout), windowOpen(open), on(isOn),
      bypassed(isBypassed), locked(isLocked), shaded(isShaded)
{
}

TAudioQueuePresetElement::~TAudioQueuePresetElement() = default;

// A field added to the class must also be passed on here, or copies of a chain lose it without
// notice. The caller takes over the new object.
TListElement* TAudioQueuePresetElement::obj_createClone(void*) const
{
    auto* copy = new TAudioQueuePresetElement(key, slotName, slot, parameters.get(), windowGeometry, channelProcessing,
                                              outputLayout, flags, windowOpen, on, bypassed, locked, shaded);
    copy->extraFlag = extraFlag;
    return copy;
}

TListElement* TAudioQueuePresetElement::obj_createDefault(void*, int& status) const
{
    status = 0;
    return new TAudioQueuePresetElement;
}

// Puts back what the member initialisers give a new entry: outputLayout goes to -1, the other
// numbers go to 0 and the switches to false.
bool TAudioQueuePresetElement::obj_setDefaultValues()
{
    parameters.reset();
    key = TPluginKey::Null();
    slotName.clear();
    windowGeometry.clear();
    slot = flags = channelProcessing = 0;
    outputLayout = -1;
    extraFlag = windowOpen = on = bypassed = locked = shaded = false;
    return true;
}

// Only the key and the slot take part. The same plug-in in slots 0 and 3 gives two values, since
// the slot is XORed in, while entries that differ only in parameters or switches share one. Equal
// hashes therefore do not mean equal entries.
int TAudioQueuePresetElement::obj_getHashedValue() const
{
    return int(qHash(key.Key()) ^ uint(slot));
}

void TAudioQueuePresetElement::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    // An entry without parameters, or with a tree that turns into empty text, writes no "opc" tag.
    // The reader makes null of a missing tag, so an empty tree comes back as no tree.
    if (parameters) {
        const QByteArray text = parameters->ToByteArray();
        if (!text.isEmpty())
            stream.WriteBytes(text, "opc");
    }
    stream.WriteString(key.Key().constData(), "uid");
    // The name is stored beside the key text because the reader hands both to the key lookup and
    // recognises one kind of old entry by its name and type.
    stream.WriteQString(PluginDisplayName(key), "nam");
    stream.WriteInt32(key.Kind(), "pty");
    stream.WriteString(key.Extra().constData(), "vsi");
    stream.WriteQString(slotName, "pna");
    stream.WriteBytes(windowGeometry, "geo");
    stream.WriteInt32(slot, "ias");
    stream.WriteInt32(flags, "fla");
    stream.WriteBool(extraFlag, "pnv");
    stream.WriteInt32(channelProcessing, "cpm");
    stream.WriteInt32(outputLayout, "out");
    stream.WriteBool(windowOpen, "uio");
    stream.WriteBool(on, "ena");
    stream.WriteBool(bypassed, "byp");
    stream.WriteBool(locked, "lok");
    stream.WriteBool(shaded, "sha");
}

// Without the chunk the entry stays untouched and false is returned. Numbers and switches pass
// their present value as the default, so a missing tag keeps it; the parameters, slot name and
// geometry become empty instead.
bool TAudioQueuePresetElement::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    parameters.reset();
    const QByteArray text = stream.ReadByteArrayOrDefault({}, "opc");
    if (!text.isEmpty()) {
        parameters = std::make_unique<TConfig>("Opcodes");
        parameters->Parse(text);
    }
    const QString name = stream.ReadQString({}, "nam");
    const QByteArray keyText(stream.ReadString("", "uid").c_str());
    const int kind = stream.ReadInt32(0, "pty");
    const QByteArray extra(stream.ReadString("", "vsi").c_str());
    bool retired = false;
    key = StoredKey(keyText, name, kind, extra, retired);
    // These settings were written for the retired limiter and not for the plug-in whose key the
    // entry now carries, so the entry goes on without parameters.
    if (retired)
        parameters.reset();
    slotName = stream.ReadQString({}, "pna");
    windowGeometry = stream.ReadByteArrayOrDefault({}, "geo");
    slot = stream.ReadInt32(slot, "ias");
    flags = stream.ReadInt32(flags, "fla");
    extraFlag = stream.ReadBool(extraFlag, "pnv");
    channelProcessing = stream.ReadInt32(channelProcessing, "cpm");
    outputLayout = stream.ReadInt32(outputLayout, "out");
    windowOpen = stream.ReadBool(windowOpen, "uio");
    on = stream.ReadBool(on, "ena");
    bypassed = stream.ReadBool(bypassed, "byp");
    locked = stream.ReadBool(locked, "lok");
    shaded = stream.ReadBool(shaded, "sha");
    return true;
}

// Chain

TAudioQueuePreset::TAudioQueuePreset() : TAudioQueuePreset(QString()) {}

// The list is owning: it deletes its entries, and it gets the element factory so that it can
// create them while reading a stream.
TAudioQueuePreset::TAudioQueuePreset(const QString& chainName)
    : TAbstractPreset(kPresetName, kPresetFolder),
      entries(EOwnership::Owning, &CreateElement<TAudioQueuePresetElement>), name(chainName)
{
}

// The list starts empty and is then filled with clones. Taking over the other list's pointers
// would leave two owners for each entry.
TAudioQueuePreset::TAudioQueuePreset(const TAudioQueuePreset& other)
    : TAbstractPreset(other), entries(EOwnership::Owning, &CreateElement<TAudioQueuePresetElement>)
{
    copyValues(other);
}

TAudioQueuePreset& TAudioQueuePreset::operator=(const TAudioQueuePreset& other)
{
    // This test is more than a shortcut: copyValues clears the own entries first, so a chain
    // assigned to itself would be emptied before it is copied.
    if (this == &other)
        return *this;
    TAbstractPreset::operator=(other);
    copyValues(other);
    return *this;
}

TAudioQueuePreset::~TAudioQueuePreset() = default;

// Serves both the copy constructor and the assignment, which copy the base part themselves. A new
// member has to be added here, or clones and saved copies silently keep its default or earlier
// value.
void TAudioQueuePreset::copyValues(const TAudioQueuePreset& other)
{
    entries.Clear();
    for (const TAudioQueuePresetElement& entry : other.entries)
        entries.Append(static_cast<TAudioQueuePresetElement*>(entry.obj_createClone(nullptr)));
    name = other.name;
    sampleRate = other.sampleRate;
    channelCount = other.channelCount;
    channelLayout = other.channelLayout;
    focusedSlot = other.focusedSlot;
    windowPosition = other.windowPosition;
    effectPlugins = other.effectPlugins;
    masterLevel = other.masterLevel;
    resampling = other.resampling;
    finalEffects = other.finalEffects;
    playbackProcessing = other.playbackProcessing;
    excludeLocked = other.excludeLocked;
}

// The content is not looked at: the answer is kSame for two chains whatever they hold, so a caller
// cannot detect an edit through it.
int TAudioQueuePreset::ap_compare(const TAbstractPreset&, int) const
{
    return kSame;
}

std::unique_ptr<TAbstractPreset> TAudioQueuePreset::ap_clone() const
{
    return std::make_unique<TAudioQueuePreset>(*this);
}

std::unique_ptr<TAbstractPreset> TAudioQueuePreset::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TAudioQueuePreset>();
}

// Runs through the assignment, so the base part is replaced as well and the part choices return to
// kPartNotStated.
bool TAudioQueuePreset::ap_resetToDefault(int, int)
{
    *this = TAudioQueuePreset();
    return true;
}

QString TAudioQueuePreset::ap_titleText() const
{
    return name.isEmpty() ? TAbstractPreset::ap_titleText() : name;
}

// Empties the name and the entries only. Rate, channels, window position and part choices stay,
// unlike after ap_resetToDefault.
void TAudioQueuePreset::ap_clearContents()
{
    name.clear();
    entries.Clear();
}

// The flags have no effect, so callers of the preset interface and direct callers of writeContents
// get the same form.
void TAudioQueuePreset::ap_writeContents(TTaggedOutputStream& out, int, const char* tag, int index) const
{
    writeContents(out, tag, index);
}

bool TAudioQueuePreset::ap_readContents(TTaggedInputStream& in, int, const char* tag, int index)
{
    return readContents(in, tag, index);
}

void TAudioQueuePreset::writeContents(TTaggedOutputStream& out, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, 0, "bas");
    entries.WriteObjects(out, nullptr, "aqe");
    {
        // The braces end the "pcp" chunk before the next tag. Without them the rate and all that
        // follows would land inside the position, where readContents does not look.
        const auto position = out.Chunk("pcp");
        out.WriteInt32(windowPosition.x(), "x");
        out.WriteInt32(windowPosition.y(), "y");
    }
    out.WriteInt32(sampleRate, "sr");
    out.WriteInt32(channelCount, "ch");
    // An empty layout writes no "ct" chunk, and a missing chunk is read back as an empty layout.
    if (!channelLayout.isEmpty()) {
        const auto layout = out.Chunk("ct");
        out.WriteInt32(channelLayout.size(), "cnt");
        // The cast to quint8 keeps large ids positive: where char is signed, id 200 would
        // otherwise be written as -56.
        for (int i = 0; i < channelLayout.size(); ++i)
            out.WriteInt32(quint8(channelLayout[i]), "itm", i);
    }
    out.WriteQString(name, "nam");
    out.WriteInt32(effectPlugins, "sep");
    out.WriteInt32(resampling, "smp");
    out.WriteInt32(masterLevel, "sml");
    out.WriteInt32(finalEffects, "sdi");
    out.WriteInt32(playbackProcessing, "spp");
    out.WriteInt32(excludeLocked, "exl");
    out.WriteInt32(focusedSlot, "fs");
}

// Returns false before changing anything if the chunk is missing. Otherwise the entries, the
// layout and the window position are replaced even when their tags are absent, while the name, the
// numbers and the part choices then keep their present values.
bool TAudioQueuePreset::readContents(TTaggedInputStream& in, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, 0, "bas");
    entries.Clear();
    entries.ReadObjects(in, nullptr, "aqe");
    sampleRate = in.ReadInt32(sampleRate, "sr");
    channelCount = in.ReadInt32(channelCount, "ch");
    if (in.HasTag("cc")) {
        // The packed form holds one speaker id in each four bits, lowest first, so at most eight
        // channels fit. For example 0x21 gives the ids 1 and 2. The lowest group is taken even if
        // it is zero, so a packed 0 gives one channel with id 0.
        const quint32 packed = quint32(in.ReadInt32(0, "cc"));
        QByteArray ids;
        ids.append(char(packed & 0xF));
        for (int shift = 4; shift < 32; shift += 4) {
            const quint32 group = (packed >> shift) & 0xF;
            // Zero ends the list, which is why id 0 can stand only in the first place: 0x201 gives
            // the single id 1.
            if (group == 0)
                break;
            ids.append(char(group));
        }
        channelLayout = ids;
    } else {
        channelLayout = QByteArray();
        if (const auto layout = in.Chunk("ct")) {
            // The ids come either as "itm" counted by "cnt" or as "E" counted by "Siz". The second
            // form is used only if "cnt" is missing, zero or negative; with a "cnt" of 300 neither
            // branch runs and the layout stays empty.
            const int count = in.ReadInt32(0, "cnt");
            const int listed = in.ReadInt32(0, "Siz");
            QByteArray ids;
            // A count above the channel limit cannot come from this program; it is taken as no layout.
            if (count > 0 && count <= 256) {
                for (int i = 0; i < count; ++i)
                    ids.append(char(in.ReadInt32(0, "itm", i) & 0xFF));
            } else if (count <= 0 && listed > 0 && listed <= 256) {
                for (int i = 0; i < listed; ++i)
                    ids.append(char(in.ReadInt32(0, "E", i) & 0xFF));
            }
            channelLayout = ids;
        }
    }
    windowPosition = QPoint(0, 0);
    if (const auto position = in.Chunk("pcp"))
        windowPosition = QPoint(in.ReadInt32(0, "x"), in.ReadInt32(0, "y"));
    name = in.ReadQString(name, "nam");
    effectPlugins = in.ReadInt32(effectPlugins, "sep");
    resampling = in.ReadInt32(resampling, "smp");
    masterLevel = in.ReadInt32(masterLevel, "sml");
    finalEffects = in.ReadInt32(finalEffects, "sdi");
    playbackProcessing = in.ReadInt32(playbackProcessing, "spp");
    excludeLocked = in.ReadInt32(excludeLocked, "exl");
    focusedSlot = in.ReadInt32(focusedSlot, "fs");
    // Only -1 is replaced; other values pass unchanged. readConfig makes no such replacement.
    if (focusedSlot == -1)
        focusedSlot = 0;
    return true;
}

// Leaves the tree's current key where it found it. This form is smaller than the tagged one: it
// omits the rate, channels, layout, window position and part choices, and for each entry the slot
// name, window geometry and extraFlag.
void TAudioQueuePreset::writeConfig(TConfig& tree, const TAudioQueuePreset& chain)
{
    TConfigKey& holder = tree.Current();
    tree.GetKey("Main");
    tree.SetQString(chain.name, "Name");
    tree.SetInt(chain.focusedSlot, "FocusedSlot");
    tree.SetCurrent(holder);
    int i = 0;
    for (const TAudioQueuePresetElement& entry : chain.entries) {
        tree.GetKey("Element", i++);
        tree.SetString(TAString(entry.key.Key().constData()), "uid");
        tree.SetQString(PluginDisplayName(entry.key), "PlugIn");
        tree.SetInt(entry.key.Kind(), "Type");
        tree.SetString(TAString(entry.key.Extra().constData()), "pxnId");
        tree.SetInt(entry.flags, "Flags");
        tree.SetInt(entry.slot, "Slot");
        tree.SetInt(entry.channelProcessing, "ChanProcessing");
        tree.SetInt(entry.outputLayout, "EnforcedOutputChannelLayout");
        tree.SetBool(entry.windowOpen, "UiOpen");
        tree.SetBool(entry.on, "Enabled");
        tree.SetBool(entry.bypassed, "Bypassed");
        tree.SetBool(entry.locked, "Locked");
        tree.SetBool(entry.shaded, "Shaded");
        if (entry.parameters)
            tree.GetKey("Opcodes").Assign(entry.parameters->Root());
        // Without the return to the holder the next element would be created inside this one, and
        // readConfig looks for elements only directly below the holder.
        tree.SetCurrent(holder);
    }
}

std::unique_ptr<TAudioQueuePreset> TAudioQueuePreset::readConfig(TConfig& tree, const QString& defaultName)
{
    auto chain = std::make_unique<TAudioQueuePreset>(defaultName);
    // The configuration form stores no part choices, so each part counts as carried. For
    // excludeLocked the value kPartExcluded means that locked plug-ins are not left out.
    chain->effectPlugins = chain->masterLevel = chain->resampling = chain->finalEffects = chain->playbackProcessing =
        kPartIncluded;
    chain->excludeLocked = kPartExcluded;
    TConfigKey& holder = tree.Current();
    tree.GetKey("Main");
    chain->name = tree.GetQString(defaultName, "Name");
    chain->focusedSlot = tree.GetInt(0, "FocusedSlot");
    tree.SetCurrent(holder);
    for (int i = 0;; ++i) {
        // The search creates nothing, and the first gap in the numbering ends the chain: with
        // Element, Element1 and Element3 the last one is not read.
        TConfigKey* section = holder.FindSection(ElementKeyName(i).toStdString());
        if (!section)
            break;
        tree.SetCurrent(*section);
        const QByteArray keyText(tree.GetString(TAString(), "uid").c_str());
        const QString plugin = tree.GetQString({}, "PlugIn");
        const int kind = tree.GetInt(0, "Type");
        QByteArray extra(tree.GetString(TAString(), "pxnId").c_str());
        // A stored "0" counts as no extra id, so the key is resolved as for an entry that has
        // none.
        if (extra == "0")
            extra.clear();
        auto entry = std::make_unique<TAudioQueuePresetElement>();
        entry->flags = tree.GetInt(0, "Flags");
        // Without a stored slot the entry takes the next free count: after two accepted entries it
        // gets slot 2. Skipped sections do not count.
        entry->slot = tree.GetInt(chain->entries.Count(), "Slot");
        entry->channelProcessing = tree.GetInt(0, "ChanProcessing");
        entry->outputLayout = tree.GetInt(-1, "EnforcedOutputChannelLayout");
        // A missing "UiOpen" or "Enabled" reads as true here, although a newly made entry has both
        // off.
        entry->windowOpen = tree.GetBool(true, "UiOpen");
        entry->on = tree.GetBool(true, "Enabled");
        entry->bypassed = tree.GetBool(false, "Bypassed");
        entry->locked = tree.GetBool(false, "Locked");
        entry->shaded = tree.GetBool(false, "Shaded");
        if (const TConfigKey* opcodes = section->FindSection("Opcodes")) {
            entry->parameters = std::make_unique<TConfig>("Opcodes");
            entry->parameters->Root().Assign(*opcodes);
        }
        // This must come before the check that may skip the entry, so that the caller gets its
        // current key back even if the last section is skipped.
        tree.SetCurrent(holder);
        // A section without a type or plug-in name gives no entry, but the numbering goes on and
        // later sections are still read.
        if (kind == 0 || plugin.isEmpty())
            continue;
        bool retired = false;
        entry->key = StoredKey(keyText, plugin, kind, extra, retired);
        if (retired)
            entry->parameters.reset();
        chain->entries.Append(entry.release());
    }
    return chain;
}

// Only the on switch and the key count; a bypassed entry is listed too. The name is that of the
// key and not the slot name.
QStringList TAudioQueuePreset::enabledMetaProcessorNames() const
{
    QStringList names;
    for (const TAudioQueuePresetElement& entry : entries)
        if (entry.on && (entry.key == BuiltInKey(EBuiltInKey::LoudnessMetaNormalizer) ||
                         entry.key == BuiltInKey(EBuiltInKey::MetaLeveler)))
            names.append(entry.key.Name());
    return names;
}

QStringList TAudioQueuePreset::enabledLiveInputNames() const
{
    QStringList names;
    for (const TAudioQueuePresetElement& entry : entries)
        if (entry.on && (entry.key == BuiltInKey(EBuiltInKey::LiveSource) ||
                         entry.key == KnownPluginKey(EKnownPluginKey::VerrantHostChecker)))
            names.append(entry.key.Name());
    return names;
}

// Replaces the entries by those of the running master section. Without a section the chain is
// saved as it stands, undecided parts included.
bool TAudioQueuePreset::ap_aboutToSave(QObject*)
{
    TMasterSection* section = TMasterSection::instance();
    if (!section)
        return true;
    // A part that the chain does not state is taken; locked plug-ins then stay in.
    auto take = [](qint32& choice) {
        // The decision is written back into the member, so the copy made below states the part and
        // the saved chain no longer leaves it open.
        if (choice == kPartNotStated)
            choice = kPartIncluded;
        return choice == kPartIncluded;
    };
    int flags = kPresetWindowStates;
    flags |= take(effectPlugins) ? kPresetEffects : 0;
    flags |= take(resampling) ? kPresetResampling : 0;
    flags |= take(masterLevel) ? kPresetMasterLevel : 0;
    flags |= take(finalEffects) ? kPresetFinalEffects : 0;
    flags |= take(playbackProcessing) ? kPresetPlaybackProcessing : 0;
    if (excludeLocked == kPartNotStated)
        excludeLocked = kPartExcluded;
    flags |= excludeLocked == kPartIncluded ? kPresetExcludeLocked : 0;
    // Made after the choices are settled, so that it carries them along with the name. This chain
    // keeps its own entries until the filled copy is assigned.
    TAudioQueuePreset copy(*this);
    copy.entries.Clear();
    createPreset(*section, copy, flags);
    *this = copy;
    return true;
}
