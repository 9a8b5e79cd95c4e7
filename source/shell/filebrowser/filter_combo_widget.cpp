/*
 * Fills a combo box with the name filters of one document type and doubles as a search field.
 * SetDocumentType rebuilds the rows in a fixed order: type toggles, a separator, then filters. It
 * then restores the remembered choice through SelectNameFilter, which announces the patterns. A
 * toggle press goes to the browser instead of changing the rows here. The remembered filter lives
 * in the shared table of type states, reached through CurrentState.
 */
#include "shell/filebrowser/filter_combo_widget.h"

#include "base/file_names/file_type_filter.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/widgets/combo_boxes.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_folders.h"
#include "shell/filebrowser/file_browser_type_states.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <bit>

namespace {

constexpr int kPopupMinimumWidth = 300;
constexpr int kVisibleItems = 35;
constexpr int kLastOpeningAction = 1;
constexpr uint32_t kClipType = 64;

// The cast is needed because std::popcount takes unsigned types only.
int BitCount(int mask)
{
    return std::popcount(uint32_t(mask));
}

} // namespace

TComboPushButton::TComboPushButton(QWidget* parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &TComboPushButton::_Clicked);
}

void TComboPushButton::_Clicked()
{
    emit signalClicked(m_filter);
}

// Finds the icon through m_filter, so that must be set first. Without a matching factory the icon
// stays as it was.
void TComboPushButton::ApplyLook()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
    setPalette(palette);
    if (TDocFactory* factory = FindFactoryOfType(m_filter))
        setIcon(MakeThemeAwareDualColorIcon(factory->GetIcon(this), this, 1));
}

void TComboPushButton::changeEvent(QEvent* event)
{
    // ApplyLook sets the palette, which raises a palette change and not a style change, so this
    // does not call itself again.
    if (event->type() == QEvent::StyleChange)
        ApplyLook();
    QToolButton::changeEvent(event);
}

TFilterComboWidget::TFilterComboWidget(TFileBrowser* browser, int docTypes, bool remembers)
    : QComboBox(browser), m_docTypes(docTypes), m_model(new QStandardItemModel(this)), m_view(new QListView(this)),
      m_browser(browser), m_remembers(remembers)
{
    // Other combos start with type 1 and leave the remembered type untouched.
    if (remembers)
        m_docType = RememberedFileBrowserDocumentType();
    setModel(m_model);
    m_view->setMinimumWidth(kPopupMinimumWidth);
    m_view->setUniformItemSizes(true);
    m_view->setModel(m_model);
    setView(m_view);
    setMaxVisibleItems(kVisibleItems);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EnableComboSeparators(this);
    setProperty("QtxLimitComboPopup", true);
    // Qt sends textActivated for a choice by the user, so the setCurrentIndex in SelectNameFilter
    // does not come back through this slot.
    connect(this, &QComboBox::textActivated, this, &TFilterComboWidget::_SelectNameFilter);
}

// Creates the record when the type has none. Fetch it anew for each use, since a later insertion
// may move it.
TFileBrowserTypeState& TFilterComboWidget::CurrentState() const
{
    return FileBrowserTypeState(m_docType);
}

bool TFilterComboWidget::IsOrdinaryRow(int row) const
{
    const QModelIndex index = m_model->index(row, 0);
    return index.data(kKeyRole).toUInt() == 0 && index.data(kSeparatorRole).toInt() == 0;
}

// Relies on the toggles standing first: the first row without a key, separator or filter, starts
// the part to remove, and the rest goes with it.
void TFilterComboWidget::RemoveFilterRows()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->index(row, 0).data(kKeyRole).toUInt() == 0) {
            m_model->removeRows(row, m_model->rowCount() - row);
            break;
        }
}

void TFilterComboWidget::ClearRows()
{
    RemoveFilterRows();
    // Runs backwards so that a removal does not shift the rows still to be visited.
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        if (m_model->index(row, 0).data(kKeyRole).toUInt() != 0)
            m_model->removeRow(row);
    // Deletion is deferred because a rebuild may be reached from a button's own click, while Qt is
    // still working in that button.
    for (TComboPushButton* button : qAsConst(m_buttons))
        button->deleteLater();
    m_buttons.clear();
}

// Returns the filter texts with the "all" entry first and the "any" entry removed, and refills
// m_keyMap on the way. Without a factory the map stays empty, and types other than 0 and 64 get no
// texts.
QStringList TFilterComboWidget::CollectFilterTexts(uint32_t docType, int fileAction)
{
    m_keyMap.clear();
    TDocFactory* factory = FindFactoryOfType(docType);
    if (!factory) {
        if (docType == 0)
            return {tr("All files (*.*)")};
        if (docType == kClipType)
            return {tr("Clip File (*.clip)")};
        return {};
    }
    const TFileTypeFilterList filters =
        fileAction > kLastOpeningAction ? factory->GetSaveFilterList(2, 0, 0) : factory->GetFilterList(32, 0);
    QStringList texts;
    filters.BuildDialogFilters(&texts, &m_keyMap);
    const QString allText = m_keyMap.value("all");
    const QString anyText = m_keyMap.value("any");
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].contains(allText)) {
            texts.move(i, 0);
            break;
        }
    texts.removeOne(anyText);
    return texts;
}

void TFilterComboWidget::SetDocumentType(uint32_t docType, int fileAction)
{
    ClearRows();
    // Toggles make sense from two types on: a mask of 67 has three bits and gets them, a mask of 1
    // does not.
    if (BitCount(m_docTypes) >= 2) {
        TDocManager* manager = TDocManager::GetInstance();
        const QList<TDocFactory*> factories = manager ? manager->GetFactories() : QList<TDocFactory*>();
        for (TDocFactory* factory : factories) {
            const uint32_t flag = uint32_t(factory->GetKindId());
            if ((flag & uint32_t(m_docTypes)) == 0)
                continue;
            auto* item = new QStandardItem(factory->pluralDisplayName);
            item->setData(flag, kKeyRole);
            m_model->appendRow(item);
            auto* button = new TComboPushButton(this);
            button->setText(factory->pluralDisplayName);
            button->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
            // The row's own text is emptied because the button shows the name on top of it.
            // SelectNameFilter therefore sees toggles as rows with empty text.
            item->setText(QString());
            button->m_filter = flag;
            button->ApplyLook();
            button->setCheckable(true);
            button->setAutoExclusive(true);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            connect(button, &TComboPushButton::signalClicked, this, &TFilterComboWidget::_ButtonClicked);
            m_buttons.append(button);
            m_view->setIndexWidget(item->index(), button);
        }
    }
    QStringList texts = CollectFilterTexts(docType, fileAction);
    for (QString& text : texts)
        text = text.simplified();
    RemoveFilterRows();
    if (!m_buttons.isEmpty())
        AppendComboSeparator(this);
    for (const QString& text : qAsConst(texts))
        m_model->appendRow(new QStandardItem(text));

    // Must precede CurrentState, which looks up the record by m_docType; otherwise the previous
    // type's record would be changed.
    m_docType = docType;
    if (m_remembers)
        RememberedFileBrowserDocumentType() = docType;
    CurrentState().flt = docType;
    // setChecked does not emit clicked, so this does not lead back into _ButtonClicked.
    for (TComboPushButton* button : qAsConst(m_buttons))
        button->setChecked(button->m_filter == docType);

    // Copied, because SelectNameFilter writes this same field and emits a signal while it still
    // uses the text. The attempts go from exact to partial match, then to the factory's label or
    // default extension, where the first enabled filter will do.
    const QString fil = CurrentState().fil;
    if (!SelectNameFilter(fil, Qt::MatchExactly | Qt::MatchCaseSensitive, false) &&
        !SelectNameFilter(fil, Qt::MatchContains, false)) {
        TDocFactory* factory = FindFactoryOfType(docType);
        QString preferred = factory ? factory->allTypesLabel : QString();
        if (preferred.isEmpty() && factory)
            preferred = factory->defaultExtension;
        SelectNameFilter(preferred, Qt::MatchContains, true);
    }
    const QString related = QDir::toNativeSeparators(GetFileBrowserFolder(CurrentState().flt, fileAction).ToQString());
    emit signalNameFilterSetSelected(docType, related);
}

// Selects the first row that matches, exactly or as a part regardless of case. Returns false, with
// the selection and the record unchanged, when nothing suitable is found.
bool TFilterComboWidget::SelectNameFilter(const QString& text, Qt::MatchFlags flags, bool fallback)
{
    const bool exact = (flags & Qt::MatchContains) == 0;
    int found = -1;
    for (int row = 0; row < m_model->rowCount() && found < 0; ++row) {
        const QString rowText = m_model->index(row, 0).data(Qt::DisplayRole).toString();
        if (exact ? rowText == text : rowText.contains(text, Qt::CaseInsensitive))
            found = row;
    }
    if (found < 0) {
        if (!fallback)
            return false;
        for (int row = 0; row < m_model->rowCount() && found < 0; ++row)
            if (IsOrdinaryRow(row) && (m_model->item(row)->flags() & Qt::ItemIsEnabled))
                found = row;
        if (found < 0)
            return false;
    }
    // A hit on a toggle is refused, not skipped. With toggles present, an empty remembered text
    // matches row 0 and fails here, which sends SetDocumentType on to the factory's preference.
    if (m_model->index(found, 0).data(kKeyRole).toUInt() != 0)
        return false;
    setCurrentIndex(found);
    // Takes what stands in the first parentheses: "Wave (*.wav *.aif)" gives "*.wav" and "*.aif".
    // A text without parentheses gives a single empty pattern.
    static const QRegularExpression patternsOf(QStringLiteral("[^(]*\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = patternsOf.match(m_model->index(found, 0).data().toString());
    const QStringList patterns = (match.hasMatch() ? match.captured(1) : QString()).split(QLatin1Char(' '));
    emit signalSelectedNameFilter(patterns);
    // Stores the text asked for, not the row's: after a partial match on "wav" the record holds
    // "wav".
    CurrentState().fil = text;
    // In an editable combo, setCurrentIndex has just written the row's text into the line edit, so
    // the saved search text replaces it.
    if (lineEdit())
        lineEdit()->setText(m_savedSearchText);
    ApplyEnableRule();
    return true;
}

void TFilterComboWidget::SelectNameFilterByKey(const QByteArray& key)
{
    SelectNameFilter(m_keyMap.value(key), Qt::MatchExactly | Qt::MatchCaseSensitive, false);
}

void TFilterComboWidget::_SelectNameFilter(const QString& nameFilter)
{
    SelectNameFilter(nameFilter, Qt::MatchExactly | Qt::MatchCaseSensitive, false);
}

void TFilterComboWidget::_ButtonClicked(uint nameFilterFlag)
{
    if (m_browser)
        m_browser->SetDocumentType(nameFilterFlag);
    hidePopup();
}

void TFilterComboWidget::ApplyEnableRule()
{
    const int action = m_browser ? m_browser->m_fileAction : 0;
    // The search field is usable for whatever action; the plain list needs an opening action, 0 or
    // 1, and more than one row to choose from.
    setEnabled(isEditable() || (action <= kLastOpeningAction && action >= 0 && count() > 1));
}

void TFilterComboWidget::_SetSearchBarActivated(bool state)
{
    // Saved before setEditable(false), which destroys the line edit. A second call with false
    // finds none and keeps the saved text.
    if (!state && lineEdit()) {
        m_savedSearchText = lineEdit()->text();
        setEditText(QString());
    }
    m_searchMode = state;
    setEditable(state);
    setAttribute(Qt::WA_Hover, !state);
    // Follows setEditable, whose result it tests, and precedes setFocus, because a disabled widget
    // cannot take the focus.
    ApplyEnableRule();
    if (state && lineEdit()) {
        setEditText(m_savedSearchText);
        lineEdit()->selectAll();
        lineEdit()->setFocus(Qt::OtherFocusReason);
        lineEdit()->setClearButtonEnabled(true);
        // An editable combo gets a completer by default, which would complete the search text from
        // the filter rows.
        setCompleter(nullptr);
    }
}

void TFilterComboWidget::showPopup()
{
    if (m_searchMode)
        return;
    if (lineEdit())
        m_savedSearchText = lineEdit()->text();
    QComboBox::showPopup();
    m_view->doItemsLayout();
}

void TFilterComboWidget::mousePressEvent(QMouseEvent* event)
{
    // Swallowing the mouse events keeps a click on the arrow from opening the list during a
    // search; showPopup refuses as well, which covers the keyboard.
    if (!m_searchMode)
        QComboBox::mousePressEvent(event);
}

void TFilterComboWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_searchMode)
        QComboBox::mouseReleaseEvent(event);
}
