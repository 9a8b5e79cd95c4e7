/*
 * Turns a QComboBox into an editable path box whose list is rebuilt from scratch whenever a path
 * is shown. Picking an entry and pressing Return in the line edit both end in
 * signalLookInActivated, so the receiver handles one signal. SetCurrentPath selects through
 * setCurrentIndex, which does not emit textActivated, so showing a path is not reported back as a
 * choice.
 */
#include "shell/filebrowser/look_in_combo_widget.h"

#include "qtx/documents/file_historian.h"
#include "shell/filebrowser/file_browser_completer.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QStyle>

namespace {

constexpr int kMinimumWidth = 150;
constexpr int kVisibleItems = 35;

} // namespace

TLookInComboWidget::TLookInComboWidget(QWidget* parent, QFileSystemModel* model) : QComboBox(parent), m_model(model)
{
    // Must come before the uses of lineEdit() below, which is null while the box is not editable.
    setEditable(true);
    setDuplicatesEnabled(false);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(kMinimumWidth);
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
    setIconSize(QSize(small, small));
    setMaxVisibleItems(kVisibleItems);
    connect(this, &QComboBox::textActivated, this, &TLookInComboWidget::signalLookInActivated);
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { emit signalLookInActivated(lineEdit()->text()); });
    if (m_model) {
        auto* completer = new TFileBrowserCompleter(m_model, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setMaxVisibleItems(kVisibleItems);
        lineEdit()->setCompleter(completer);
    }
}

void TLookInComboWidget::SetCurrentPath(const QString& path)
{
    clear();
    for (const TFileName& recent : TFileHistorian::GetRecentFolders()) {
        // Rows are compared as plain text further down, so the separators are unified here:
        // C:\Music\Takes is listed as C:/Music/Takes.
        const QString folder = recent.ToQString().replace(QLatin1Char('\\'), QLatin1Char('/'));
        QIcon icon = m_model ? m_model->index(folder).data(Qt::DecorationRole).value<QIcon>() : QIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_DirIcon);
        addItem(icon, folder);
    }
    int chosen = -1;
    // The match is exact, including case.
    for (int row = 0; row < count() && chosen < 0; ++row)
        if (itemText(row) == path)
            chosen = row;
    if (chosen < 0) {
        QIcon icon = m_model ? m_model->index(path).data(Qt::DecorationRole).value<QIcon>() : QIcon();
        if (m_model && path == m_model->myComputer().toString())
            icon = style()->standardIcon(QStyle::SP_ComputerIcon);
        insertItem(0, icon, path);
        chosen = 0;
    }
    setCurrentIndex(chosen);
}
