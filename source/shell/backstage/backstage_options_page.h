#pragma once

#include "qtx/backstage/backstage_page.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>

class QAction;
class QFrame;
class QGridLayout;
class TDialogAdapter;

namespace Ui {
struct Backstage_Options {
    void setupUi(QWidget* form);

    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QFrame* m_container = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_Options)
};
} // namespace Ui

/// The backstage page that gathers the preference editors. Its navigator lists the preference areas; choosing one
/// embeds that area's dialog in the page, and leaving the area or the page applies the dialog's changes and discards
/// it. Created once by the backstage view. Main thread.
class TBackstageOptionsPage : public TBackstagePage, public Ui::Backstage_Options {
    Q_OBJECT

public:
    /// The entry ids of the preference areas, as ShowBackstage names them.
    enum EEntry : int {
        kGlobal = 12,
        kAudioConnections = 13,
        kShortcuts = 14,
        kPlugIns = 15,
        kRemoteDevices = 16,
        kFolders = 17,
        kVariables = 18,
        kAudioFiles = 20,
        kAudioMontages = 21,
    };

    explicit TBackstageOptionsPage(QWidget* view);
    ~TBackstageOptionsPage() override;

    /// Activates the entry of the id; with option 1 the global preferences open on their external applications tab.
    void SelectSubPage(int entry, int option) override;
    void DocKindChanged(int) override {}
    void SetDocument(TDocument* document) override;

    /// The embedded editor's dialog; null when there is none.
    QWidget* CurrentEditor() const;

public slots:
    void _LetUserEditGeneralPreferences();
    void _LetUserEditAudioConnections();
    void _LetUserEditShorcuts();
    void _LetUserEditFolders();
    void _LetUserEditVariables();
    void _LetUserEditWavePreferences();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupNavigatorMenu();
    void AddEntry(const QByteArray& key, const QIcon& icon, const QString& text, int id,
                  void (TBackstageOptionsPage::*slot)());
    void CloseEditor();
    void Embed(TDialogAdapter* adapter);
    void _PlaybackStartedOrStopped();

    QGridLayout* m_contentLayout = nullptr;
    QPointer<TDialogAdapter> m_currentEditor;
    QMap<int, QAction*> m_entries;
    QPointer<QWidget> m_audioConnectionsWidget;
};
