#pragma once

#include "audio/markers/marker_types.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QUuid>

class QItemSelection;
class QItemSelectionModel;
class QModelIndex;
class QToolBar;
class TColorHintItemDelegate;
class TDocument;
class TMenuBar;
class TTableView;
class TTableViewMementoMap;
class TWave;
class TWaveMarkerListModel;

/// The marker list of the wave editor: a table of the active wave's markers under a menu bar and a command bar of
/// the marker commands. It follows the focused wave, keeps the table's selection and the wave's marker selection in
/// step both ways, marks the marker that playback passed last and opens name or comment editing when the wave asks.
/// A page of the markers tool window, which forwards the focus changes. Main thread.
class TWaveMarkerControl : public QMainWindow {
    Q_OBJECT

public:
    explicit TWaveMarkerControl(QWidget* parent);
    ~TWaveMarkerControl() override;

    /// The control of the markers tool window while it lives.
    static TWaveMarkerControl* Instance();

    /// Lets go of the previous document and attaches to the current one when it is a wave.
    virtual void OnFocusedDocumentChanged(TDocument* previous, TDocument* current);
    /// Makes the first row's name current when none is, and gives the table the focus.
    void FocusList();
    void ScrollToMarker(TMarkerId id, QAbstractItemView::ScrollHint hint);
    /// Marks the row of the marker that playback passed; 0 clears the mark.
    void OnPlayedAcrossMarker(TMarkerId id);
    void ResetPlayedMarkerHint();
    /// The marker ids of the table's rows in the order shown, after the search box.
    QVector<TMarkerId> ShownMarkerIds() const;
    /// Selects every row shown, which selects those markers in the wave.
    void SelectAllRows();

    TTableView* Table() const { return m_table; }
    TWaveMarkerListModel* Model() const { return m_model; }
    QItemSelectionModel* SelectionModel() const { return m_selectionModel; }
    TColorHintItemDelegate* NameDelegate() const { return m_nameDelegate; }

    // TODO(audio_io): the transport's play protocol `_Play` (hint, mode), from the current marker to the next, once
    // the transport makes play hints and knows the pre-roll and post-roll.

public slots:
    void _MarkerChange();
    void _UpdatedSourceSelection();
    void _RowHeaderClicked(int section);
    void _OnUpdatedSelectionModel();
    void _OnCurrentMarkerChange(const QModelIndex& current);
    void _EditMarkerName(TMarkerId id);
    void _EditMarkerComment(TMarkerId id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus(TMenuBar* menuBar);
    void ResizeColumns();
    int ModelRowOfView(int viewRow) const;
    QModelIndex ViewIndex(int modelRow, int column) const;
    void EditCell(TMarkerId id, int column);

    TTableView* m_table;
    QToolBar* m_commandBar;
    TWaveMarkerListModel* m_model;
    QItemSelectionModel* m_selectionModel;
    TColorHintItemDelegate* m_nameDelegate;
    TTableViewMementoMap* m_mementos;
    QPointer<TWave> m_wave;
    int m_syncDepth = 0;
    TMarkerId m_lastPlayedMarker = 0;
    QSet<QUuid> m_shownDocuments;
};
