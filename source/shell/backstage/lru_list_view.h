#pragma once

#include <QAbstractItemView>
#include <QStringList>

class QItemSelection;
class QItemSelectionModel;
class QWidget;
class TLineEdit;
class TLruItemModel;
class TTableView;
class TViewHorizontalHeader;
struct TViewColumnInfo;

// What the lists of recently used files share, on the Open page and in the recently used files dialog. Main thread.

/// The name, folder and date columns; and those with the five audio columns for the audio kinds.
extern const TViewColumnInfo kLruThreeColumns[];
extern const TViewColumnInfo kLruEightColumns[];

/// Sets the view up over the model: a sortable header (returned, parent `owner`), rows selected whole, the search
/// field, dragging, and the model's filter proxy; the model sorts newest first.
TViewHorizontalHeader* SetupLruList(TTableView& view, TLruItemModel& model, QWidget* owner, const char* viewName,
                                    QAbstractItemView::SelectionMode selectionMode, TLineEdit* searchField);
/// Gives the rows that the selection change covers the check state of their selection.
void MirrorSelectionIntoChecks(QAbstractItemView& view, const QItemSelection& selected,
                               const QItemSelection& deselected);
/// Several rows open at once only where the kind allows it; one block of adjacent rows always does.
bool CanOpenLruSelection(const QItemSelectionModel* selection, const TLruItemModel& model);
/// Shows only the files that the program wrote and that were not opened since, or all again.
void ShowOnlyWrittenLruFiles(TTableView& view, TLruItemModel& model, bool state);
/// The entries of the checked rows that the view shows, in the view's order.
QStringList CheckedLruEntries(const TTableView& view, const TLruItemModel& model);
