#pragma once

#include "qtx/backstage/navigator_menu.h"

#include <QByteArray>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QWidget>

class TBackstageView;
class TDocument;

/// The base of every page of the backstage view. A page has a window title and an icon for its entry in the view's
/// navigator, tells whether it can be used with the current document, hears of the current document and its kind,
/// and may have a navigator column of its own whose entries are sub-pages keyed by document-kind keys ("Wave",
/// "AudioMontage" ...). It remembers the sub-page last chosen under each kind of current document. Return and Enter
/// pressed anywhere on the page reach `_bp_userHasPressedReturn`. A child of the view, created once. Main thread.
class TBackstagePage : public QWidget {
    Q_OBJECT

public:
    TBackstagePage(QWidget* view, bool alwaysEnabled);
    ~TBackstagePage() override;

    /// The factory kind flags of the current document changed; 0 without a document.
    virtual void DocKindChanged(int kind);
    virtual void SetDocument(TDocument* document);
    /// Triggers the sub-page of the document kind unless it is checked; a non-zero option is remembered for it.
    virtual void SelectSubPage(int kind, int option);
    /// Shows the sub-page last chosen under the kind of the current document, else that of the kind itself.
    virtual void RestoreSubPage(unsigned kindFlags);
    virtual void BackstageClosed();
    virtual bool IsEnabledFor(TDocument* document);
    /// The help topic of the first visible dialog on the page.
    virtual QString GetHelpTopic();

    /// Puts the menu widget of `navigator` in place of the placeholder; a width above 0 fixes its width.
    QWidget* InstallNavigator(TNavigatorMenu* navigator, QWidget* placeholder, int width);
    /// Stores the checked sub-page under the key of the current document's kind.
    void RememberSubPage();

    TBackstageView* View() const;
    TNavigatorMenu& Navigator() { return m_navigator; }
    const QIcon& Icon() const { return m_icon; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }
    TDocument* Document() const;
    void SetCurrentDocument(TDocument* document);
    int StoredKind() const { return m_kind; }
    bool HasStoredKind() const { return m_kindSet; }
    void StoreKind(int kind);
    const QByteArray& DocKindKey() const { return m_docKindKey; }
    void SetDocKindKey(const QByteArray& key) { m_docKindKey = key; }
    QByteArray RememberedSubPage(const QByteArray& kindKey) const { return m_rememberedSubPages.value(kindKey); }
    bool IsAlwaysEnabled() const { return m_alwaysEnabled; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

protected slots:
    virtual void _bp_userHasPressedReturn();

private:
    QPointer<TDocument> m_document;
    int m_kind = 0;
    bool m_kindSet = false;
    TNavigatorMenu m_navigator;
    QWidget* m_view;
    QIcon m_icon;
    QMap<QByteArray, QByteArray> m_rememberedSubPages;
    QByteArray m_docKindKey;
    bool m_alwaysEnabled;
};
