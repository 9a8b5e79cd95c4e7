/*
 * Captures panel frame state and moves it to and from tagged streams. A layout memento is a
 * snapshot of one frame that its holder writes and reads itself, while the global table has one
 * entry per panel key and is stored by the setting object registered here, which gets the table's
 * reader and writer as callbacks. Reader and writer must agree on tags and nesting, since fields
 * are found by tag inside the chunk that is open. A chunk object keeps its chunk open for its own
 * scope.
 */
#include "qtx/docking/panel_frame_memento.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/dock_model.h"
#include "qtx/docking/panel_frame.h"

namespace {

// The size is reset first, so a missing chunk gives (-1, -1) and not what the caller held before.
// Width and height fall back to -1 separately.
void ReadSize(TTaggedInputStream& stream, QSize& size, const char* tag)
{
    size = QSize(-1, -1);
    if (const auto chunk = stream.Chunk(tag)) {
        size.setWidth(stream.ReadInt32(-1, "w"));
        size.setHeight(stream.ReadInt32(-1, "h"));
    }
}

// Flags: loaded at start, always saved at quit, binary.
TAutoSetting gPanelFrameGlobalMementosSetting(102, "PanelFrameGlobalMementos", ReadPanelFrameGlobalMementos,
                                              WritePanelFrameGlobalMementos, "PanelFrameGlobalMementos",
                                              "Cache/Window Config/FloatingWindowOptions.dat",
                                              "Floating windows' settings",
                                              kSettingLoadAtStart | kSettingAlwaysSaveAtQuit | kSettingBinary);

} // namespace

TPanelFrameLayoutMemento::TPanelFrameLayoutMemento(const TPanelFrame& frame)
{
    TAbstractTabPanel* panel = frame.panel();
    if (!panel)
        return;
    key = panel->m_id.key;
    geometry = frame.saveGeometry();
    contentState = panel->SaveContentData();
    unfoldedSize = frame.unfoldedSize();
    folded = frame.isFolded();
    // isHidden tells whether the frame itself was hidden; unlike !isVisible, it stays false when
    // just an ancestor is hidden.
    hidden = frame.isHidden();
}

bool TPanelFrameLayoutMemento::operator==(const TPanelFrameLayoutMemento& other) const
{
    return key == other.key && geometry == other.geometry && contentState == other.contentState &&
           unfoldedSize == other.unfoldedSize && folded == other.folded && hidden == other.hidden;
}

void TPanelFrameLayoutMemento::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    // The key goes out as zero-terminated text, so it must not contain a zero byte.
    stream.WriteString(key.constData(), "key");
    stream.WriteBytes(geometry, "geo");
    stream.WriteBytes(contentState, "cda");
    stream.WriteQSize(unfoldedSize, "usz");
    stream.WriteBool(folded, "fol");
    stream.WriteBool(hidden, "hid");
}

bool TPanelFrameLayoutMemento::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    key = QByteArray(stream.ReadString("", "key").c_str());
    stream.Field(geometry, "geo");
    stream.Field(contentState, "cda");
    ReadSize(stream, unfoldedSize, "usz");
    // The current value is the fallback for both flags, so a missing flag keeps what the record
    // had, whereas a missing unfolded size becomes (-1, -1).
    folded = stream.ReadBool(folded, "fol");
    hidden = stream.ReadBool(hidden, "hid");
    return true;
}

// Built on the first call, so the table exists even if a setting callback asks for it during
// static initialization.
QHash<QByteArray, TPanelFrameGlobalMemento>& PanelFrameGlobalMementos()
{
    static QHash<QByteArray, TPanelFrameGlobalMemento> table;
    return table;
}

// Takes no data, because the registered writer reads the shared table. A change must therefore be
// in the table before this is called.
void SavePanelFrameGlobalMementos()
{
    gPanelFrameGlobalMementosSetting.SetModified();
    gPanelFrameGlobalMementosSetting.Save(true);
}

void WritePanelFrameGlobalMementos(TTaggedOutputStream& stream)
{
    const auto& table = PanelFrameGlobalMementos();
    // An empty table writes no chunk; the reader clears the table before it looks for one, so the
    // empty state survives the round trip.
    if (table.isEmpty())
        return;
    const auto chunk = stream.Chunk("fmm");
    stream.WriteInt32(int(table.size()), "cnt");
    int index = 0;
    // The index ties a key to its record: two entries give key 0, val 0, key 1, val 1. The hash
    // order is arbitrary and carries no meaning.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it, ++index) {
        stream.WriteBytes(it.key(), "key", index);
        const auto record = stream.Chunk("val", index);
        stream.WriteBytes(it->geometry, "geo");
        stream.WriteQSize(it->size, "sz");
        stream.WriteBool(it->autoTransparent, "atr");
        stream.WriteBool(it->autoHideCaptionBar, "acb");
    }
}

void ReadPanelFrameGlobalMementos(TTaggedInputStream& stream)
{
    auto& table = PanelFrameGlobalMementos();
    table.clear();
    const auto chunk = stream.Chunk("fmm");
    if (!chunk)
        return;
    const int count = stream.ReadInt32(0, "cnt");
    for (int index = 0; index < count; ++index) {
        QByteArray key;
        stream.Field(key, "key", index);
        TPanelFrameGlobalMemento memento;
        if (const auto record = stream.Chunk("val", index)) {
            stream.Field(memento.geometry, "geo");
            ReadSize(stream, memento.size, "sz");
            memento.autoTransparent = stream.ReadBool(false, "atr");
            memento.autoHideCaptionBar = stream.ReadBool(false, "acb");
        }
        // A key without a record gets the default memento, and if a key occurs twice the later
        // entry wins.
        table.insert(key, memento);
    }
}
