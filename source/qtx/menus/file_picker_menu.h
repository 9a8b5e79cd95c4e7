#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/tool/deferred/posted_call.h"

#include <QUuid>
#include <QVector>

#include <functional>

class TDocFactory;
class TFileNameList;

/// What the user picked from a file picker: file items of the project's file groups, documents or file names. A pick
/// fills one of the three. A plain value.
struct TPickedStuff {
    TPickedStuff() = default;
    explicit TPickedStuff(const TFileNameList& names);

    QList<QUuid> items; ///< Keys of file items, looked up in the project when used.
    QVector<TRef<TDocument>> documents;
    QVector<TFileName> files;
};

using TPickedStuffFunction = std::function<void(const TPickedStuff&)>;

/// The hand-over of a pick on a later turn of the event loop, with copies of the function and of the stuff.
class TPickedStuffDelivery : public IAsynchroExecution {
public:
    TPickedStuffDelivery(TPickedStuffFunction function, TPickedStuff stuff)
        : m_function(std::move(function)), m_stuff(std::move(stuff))
    {
    }
    void Execute() override;

private:
    TPickedStuffFunction m_function;
    TPickedStuff m_stuff;
};

/// Posts the delivery of the stuff to the function; nothing without a function. Main thread.
void DeliverPickedStuff(const TPickedStuffFunction& function, const TPickedStuff& stuff);
/// Every file name that the stuff stands for, each once, in no defined order.
void CollectPickedFileNames(const TPickedStuff& picked, TFileNameList* out);
/// Every document that the stuff stands for, each once, opening files of the factory's kind where needed.
QList<TRef<TDocument>> CollectPickedDocuments(const TPickedStuff& picked, TDocFactory* factory);

/// A menu from which the user picks one or several files of one document kind: the files of the project's file
/// groups, the recent and favourite files of the kind, the checked file tabs, the clipboard and the file selector.
/// It fills itself each time it is about to show and hands the pick to its delivery function after it has closed.
/// Owned by its parent. Main thread.
class TFilePickerMenu : public TMenu {
    Q_OBJECT

public:
    enum EOption : int { kFillOnce = 1, kInsertTitle = 2, kReplaceTitle = 4 };

    /// `selectionMode` 1 lets the user pick several files, 0 one.
    static TFilePickerMenu* Create(QWidget* parent, const QByteArray& kind, int selectionMode, int options,
                                   TPickedStuffFunction delivery);

public slots:
    void _AboutToShow() override;

private slots:
    void _SelectAllClosedFilesInGroup();
    void _SelectAllOpenFilesInGroup();
    void _SelectAllFilesIGroup();
    void _Browse(const TFileName& in_defPath);
    void _Browse() { _Browse(TFileName()); }
    void _PickFavoriteFile();
    void _PickRecentFile();
    void _PickFileGroupFileItem();
    void _PickCurrentTabSelection();
    void _PickClipboard();

private:
    TFilePickerMenu(QWidget* parent, const QByteArray& kind, int selectionMode, int options,
                    TPickedStuffFunction delivery);

    void Fill();
    void AddFileGroups();
    void AddHistory(bool favourites);
    void AddBrowse();
    void Deliver(const TPickedStuff& stuff) const;
    QList<QUuid> GroupItems(const QUuid& group, bool open, bool closed) const;

    QByteArray m_kind;
    int m_selectionMode;
    TDocFactory* m_factory;
    TPickedStuffFunction m_delivery;
    QVector<QVector<TFileName>> m_recentEntries;
    QVector<QVector<TFileName>> m_favouriteEntries;
    int m_options;
    QList<QByteArray> m_entryData;
    bool m_filled = false;
};
