/*
 * Supplies the look and the corner controls of file tab groups. One style object serves all
 * groups: it is made on first request and deleted when the Qt application ends, after which
 * requests return null. The corner is built once per group and holds the selection check box and
 * two menu buttons.
 */
#include "qtx/docking/file_tab_group_corner.h"

#include "qtx/docking/file_tab_group.h"
#include "qtx/menus/menu.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/file_tab_group_menus.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMutex>
#include <QProxyStyle>
#include <QSpacerItem>
#include <QToolButton>

namespace {

class TFileTabGroupStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the base style, so deleting the proxy deletes both.
    TFileTabGroupStyle() : QProxyStyle(new TModernStyle) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTopOffset)
            return 5;
        if (metric == PM_TabBarLeftOffset)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QPointer<QStyle>& StyleInstance()
{
    // QPointer turns null if the style is deleted elsewhere, and the next request then makes a new
    // one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    return style;
}

// Tells "deleted at exit" from "not made yet", which a null pointer alone cannot; otherwise a late
// request would create a new style during shutdown.
bool gStyleDeleted = false;

void DeleteStyle()
{
    delete StyleInstance().data();
    gStyleDeleted = true;
}

} // namespace

QStyle* FileTabGroupStyle()
{
    static QMutex mutex;
    // The lock covers both the test and the creation, so two callers cannot each make a style.
    const QMutexLocker lock(&mutex);
    if (gStyleDeleted)
        return nullptr;
    if (!StyleInstance()) {
        StyleInstance() = new TFileTabGroupStyle;
        qAddPostRoutine(DeleteStyle);
    }
    return StyleInstance();
}

void InstallFileTabGroupCorner(TFileTabGroup& group)
{
    auto* corner = new QWidget(&group);
    corner->setObjectName(QStringLiteral("FileTabLayout"));
    auto* layout = new QHBoxLayout(corner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* box = new QCheckBox(corner);
    box->setTristate(true);
    box->setAutoExclusive(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedSize(16, 16);
    box->setToolTip(
        QCoreApplication::translate("UI", "Multiple File Tab Selection (for Audio Files and Audio Montages)"));
    // The clicked signal comes from the user only, so setting the box from code does not call the
    // slot back.
    QObject::connect(box, &QCheckBox::clicked, &group, &TFileTabGroup::_TabBarCheckBoxClicked);
    group.SetSelectionBox(box);

    auto* options = new QToolButton(corner);
    options->setObjectName(QStringLiteral("m_fileTabGroupOptions"));
    options->setAutoRaise(true);
    options->setPopupMode(QToolButton::InstantPopup);
    options->setToolTip(QCoreApplication::translate("UI", "File Tab Group Options"));
    options->setArrowType(Qt::DownArrow);
    options->setMenu(CreateTabGroupMenu(TEditArea::GetEditArea(), &group));

    auto* precedence = new QToolButton(corner);
    precedence->setObjectName(QStringLiteral("m_fileTypePrecedence"));
    precedence->setAutoRaise(true);
    precedence->setPopupMode(QToolButton::InstantPopup);
    precedence->setIconSize({16, 16});
    precedence->setToolTip(QCoreApplication::translate("TEditArea", "File Type Precedence"));
    precedence->setMenu(CreateFileTypePrecedenceMenu(TEditArea::GetEditArea(), &group));

    layout->addItem(new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(box);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(options);
    layout->addWidget(precedence);
    group.SetCornerWidget(corner, Qt::TopRightCorner);
    // Runs last because it receives only the group and needs the corner with its precedence button
    // to be in place.
    UpdateFileTypePrecedenceUi(&group);
}
