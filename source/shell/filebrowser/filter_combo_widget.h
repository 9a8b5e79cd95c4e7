#pragma once

#include <QComboBox>
#include <QMap>
#include <QToolButton>

#include <cstdint>

class QListView;
class QStandardItemModel;
class TFileBrowser;
struct TFileBrowserTypeState;

/// The document-type toggle in the file browser's filter list: pressing it switches the browser to its type.
class TComboPushButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(uint m_filter MEMBER m_filter)

public:
    explicit TComboPushButton(QWidget* parent);

    uint m_filter = 0;

signals:
    void signalClicked(uint nameFilterFlag);

public slots:
    void _Clicked();

protected:
    void changeEvent(QEvent* event) override;

public:
    /// The theme's palette and the document kind's icon.
    void ApplyLook();
};

/// The file browser's file-type combo: the name filters of its document type, one toggle a document type on top of
/// the list when the browser offers several, and, while the browser's search button is on, the search field. It
/// keeps the remembered state of each document type up to date. A child of its browser. Main thread.
class TFilterComboWidget : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kSeparatorRole = Qt::UserRole + 100;

    /// Only the tool window's combo remembers its document type.
    TFilterComboWidget(TFileBrowser* browser, int docTypes, bool remembers);

    /// Lists the filters of the type for the file action, selects one and reports the type with its folder.
    void SetDocumentType(uint32_t docType, int fileAction);
    bool SelectNameFilter(const QString& text, Qt::MatchFlags flags, bool fallback);
    void SelectNameFilterByKey(const QByteArray& key);
    TFileBrowserTypeState& CurrentState() const;

    uint32_t DocumentType() const { return m_docType; }
    int OfferedTypes() const { return m_docTypes; }
    bool InSearchMode() const { return m_searchMode; }
    const QList<TComboPushButton*>& Buttons() const { return m_buttons; }
    QStandardItemModel* ItemModel() const { return m_model; }

signals:
    void signalSelectedNameFilter(const QStringList& filter);
    void signalNameFilterSetSelected(uint flag, const QString& relatedPath);

public slots:
    void _SetSearchBarActivated(bool state);

private slots:
    void _SelectNameFilter(const QString& nameFilter);
    void _ButtonClicked(uint nameFilterFlag);

public:
    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ClearRows();
    void RemoveFilterRows();
    QStringList CollectFilterTexts(uint32_t docType, int fileAction);
    void ApplyEnableRule();
    bool IsOrdinaryRow(int row) const;

    uint32_t m_docType = 1;
    int m_docTypes;
    QStandardItemModel* m_model;
    QListView* m_view;
    QList<TComboPushButton*> m_buttons;
    QString m_savedSearchText;
    TFileBrowser* m_browser;
    QMap<QByteArray, QString> m_keyMap;
    bool m_searchMode = false;
    bool m_remembers;
};
