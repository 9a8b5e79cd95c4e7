#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>

class TPanelFrame;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TPanelFrameGlobalMemento;

/// How one floating panel frame looked when a window layout was captured: the panel's key, the frame's geometry, the
/// panel content's own state, the unfolded size and whether the frame was folded or hidden. A plain value owned by
/// the window layout that holds it. Main thread.
struct TPanelFrameLayoutMemento {
    TPanelFrameLayoutMemento() = default;
    /// A frame without panel gives the defaults.
    explicit TPanelFrameLayoutMemento(const TPanelFrame& frame);
    virtual ~TPanelFrameLayoutMemento() = default;
    TPanelFrameLayoutMemento(const TPanelFrameLayoutMemento&) = default;
    TPanelFrameLayoutMemento& operator=(const TPanelFrameLayoutMemento&) = default;

    QByteArray key;
    QByteArray geometry;
    QByteArray contentState;
    QSize unfoldedSize{-1, -1};
    bool folded = false;
    bool hidden = false;

    bool operator==(const TPanelFrameLayoutMemento& other) const;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// The remembered state of every panel that has floated, by panel key; stored in a settings file of its own and
/// written again at once by SavePanelFrameGlobalMementos. Main thread.
QHash<QByteArray, TPanelFrameGlobalMemento>& PanelFrameGlobalMementos();
void SavePanelFrameGlobalMementos();
/// The file form of the table, inside the chunk that the settings registry opens.
void WritePanelFrameGlobalMementos(TTaggedOutputStream& stream);
void ReadPanelFrameGlobalMementos(TTaggedInputStream& stream);
