#pragma once

#include <QListView>

#include <functional>

class TDocFactory;
class TFileBrowser;
class TUrlModel;

/// Tells every favourites list that the favourite folders of a document kind have changed. One instance lives from
/// the loading of the settings to their saving. Main thread.
class TFavoriteFoldersSignaler : public QObject {
    Q_OBJECT

public:
    /// Null before the settings are loaded and after they are saved.
    static TFavoriteFoldersSignaler* Instance();

signals:
    void signalFavoriteFoldersChanged(TDocFactory* factory);
};

/// The favourite folders of the document kind that its browser works with, below the folder tree: pressing an entry
/// shows its folder; folders are added by dropping them or from the menu, removed from the menu or with Delete and
/// reordered by dragging. The kind's factory keeps the list; all lists showing one kind stay the same. Main thread.
class TFavoriteFoldersWidget : public QListView {
    Q_OBJECT

public:
    /// `currentFolder` gives the folder that the menu's add command adds.
    TFavoriteFoldersWidget(QWidget* parent, std::function<QString()> currentFolder);

    TUrlModel* UrlModel() const { return m_model; }
    /// Replaces the rows by the factory's favourites.
    void Reload();
    /// Replaces the factory's favourites by the rows and announces the change.
    void Store();
    void AddFolder(const QUrl& url);

    QSize sizeHint() const override;

    std::function<QString()> m_currentFolder;
    TUrlModel* m_model;
    /// Not owned; the browser sets it and then calls Reload.
    TDocFactory* m_factory = nullptr;
    TFileBrowser* m_browser;

signals:
    void signalFavoriteFolderClicked(const QUrl& url);

public slots:
    void _CustomMenuRequested(const QPoint& position);
    void _RemoveEntry();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void RemoveEntries(const QModelIndex& fallback);
};
