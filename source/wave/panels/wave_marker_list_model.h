#pragma once

#include "audio/markers/marker_types.h"
#include "base/core/ref_counted.h"
#include "base/texts/time_context.h"
#include "base/texts/time_format.h"
#include "qtx/views/models/item_models.h"

#include <QVector>

class TMarker;
class TWave;
class TWaveMarkerControl;

/// The table of the marker window: the markers of the active wave that its marker-list kind filter lets through,
/// in eight columns (play, kind, name, time, length, channels, lock, comment). It keeps only the ids of its rows and
/// reads every cell from the wave when asked; cell edits and clicks become marker edits, playback, selection, zoom
/// and menus. Without an active wave it has no flags, data or edits. Owned by the marker window; main thread.
class TWaveMarkerListModel : public TTableModel {
    Q_OBJECT

public:
    enum EColumn : int {
        kPlayColumn = 0,
        kKindColumn = 1,
        kNameColumn = 2,
        kTimeColumn = 3,
        kLengthColumn = 4,
        kChannelsColumn = 5,
        kLockColumn = 6,
        kCommentColumn = 7,
        kColumnCount = 8,
    };

    explicit TWaveMarkerListModel(TWaveMarkerControl* owner);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// Rebuilds the rows; column -1 keeps the stored sort. Does nothing while an edit of this model runs.
    void Refresh(int column = -1, Qt::SortOrder order = Qt::AscendingOrder);
    /// None without an active wave, for a row out of range, or when the marker is gone.
    TRef<const TMarker> MarkerAt(int row) const;
    /// The row of the marker; -1 when it has none.
    int RowOf(TMarkerId id) const;
    const QVector<TMarkerId>& Rows() const { return m_rows; }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    /// Gives the marker, and the markers linked to it as its range, the channels of the mask (0 for all) as one
    /// undo step.
    static void ApplyChannelChoice(TWave& wave, TMarkerId id, uint64_t mask);
    /// The largest time that the time column accepts for a wave of the length and rate, before the ruler offset.
    static double MaximumEditTime(int64_t length, int64_t rate);
    /// The text of the channels column for a marker of the mask.
    static QString ChannelText(const TWave& wave, uint64_t mask);

    /// The wave that the model shows: that of the active wave editor.
    static TWave* ActiveWave();
    /// The format in which the first editor of a wave shows times, with the wave's rate; a clock time without one.
    static void EditorTimeFormat(const TWave& wave, TTimeFlags& format, TTimeContext& metrics);

private:
    struct TEditScope;

    int64_t RulerOffset(const TWave& wave) const;
    QString FormatPosition(const TWave& wave, int64_t value, bool duration) const;
    bool SetName(TWave& wave, const TMarker& marker, const QString& name);
    bool SetComment(TWave& wave, const TMarker& marker, const QString& comment);
    bool SetTime(TWave& wave, const TMarker& marker, const QModelIndex& index, const QVariant& value);
    bool SetLock(TWave& wave, const TMarker& marker, bool lock);
    bool ClickAction(TWave& wave, const TMarker& marker, int column, const QVariant& value);
    bool ChooseKind(TWave& wave, const TMarker& marker, const QVariant& value);
    void ShowChannelMenu(TWave& wave, const TMarker& marker);
    void SortRows(const TWave& wave, int column, Qt::SortOrder order);

    TWaveMarkerControl* m_owner;
    QVector<TMarkerId> m_rows;
    int m_sortColumn = kTimeColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_editDepth = 0;
};
