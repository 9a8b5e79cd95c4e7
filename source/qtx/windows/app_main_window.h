#pragma once

#include <QMainWindow>
#include <QUuid>

/// The application's main window: the one document workspace whose closing ends the program. The main workspace
/// derives from it and answers the hooks through which the framework reaches it. Main thread.
class TAppMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TAppMainWindow(QWidget* parent = nullptr);
    ~TAppMainWindow() override;

    /// The main window that the application knows, when it is one of these; else null.
    static TAppMainWindow* GetInstance();

    /// The full-window file pages shown over the documents, or null. Its slot _Hide hides them.
    virtual QWidget* GetBackstageView();
    /// Shows the title of the active view in the window's title.
    virtual void RefreshWindowTitle();
    /// The key of a tab group of the file group to place a view in; empty when there is none.
    virtual QByteArray GetTabGroupKey(const QUuid& fileGroupId, bool searchInDockSite, int mode);

public slots:
    /// Closes the window, which quits the application.
    void _ActExitApp();

protected:
    /// The quit procedure: the application may refuse, and the documents are closed first.
    void closeEvent(QCloseEvent* event) override;
};
