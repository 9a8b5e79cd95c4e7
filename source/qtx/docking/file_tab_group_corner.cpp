#include "qtx/docking/file_tab_group_corner.h"

#include "qtx/docking/file_tab_group.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/windows/edit_area.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QProxyStyle>
#include <QSpacerItem>
#include <QToolButton>

namespace {

class TFileTabGroupStyle : public QProxyStyle {
public:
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
    static QPointer<QStyle> style;
    return style;
}

bool gStyleDeleted = false;

void DeleteStyle()
{
    delete StyleInstance().data();
    gStyleDeleted = true;
}

TEditArea* EditAreaAbove(QWidget* widget)
{
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<TEditArea*>(parent))
            return area;
    return nullptr;
}

// Maximising the group, and splitting it either way.
QMenu* MakeOptionsMenu(TFileTabGroup& group, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QPointer<TFileTabGroup> target(&group);
    menu->addAction(QCoreApplication::translate("UI", "Maximize File Tab Group"), [target] {
        if (TEditArea* area = target ? EditAreaAbove(target) : nullptr) {
            area->SetActiveTabGroup(target, false);
            area->_MaximizeFileTabGroup();
        }
    });
    menu->addAction(QCoreApplication::translate("UI", "Split Vertically"), [target] {
        if (TEditArea* area = target ? EditAreaAbove(target) : nullptr)
            area->_SplitVertically(target);
    });
    menu->addAction(QCoreApplication::translate("UI", "Split Horizontally"), [target] {
        if (TEditArea* area = target ? EditAreaAbove(target) : nullptr)
            area->_SplitHorizontally(target);
    });
    // TODO(qtx): the sub-menu of the file-type precedence of the group.
    return menu;
}

} // namespace

QStyle* FileTabGroupStyle()
{
    static QMutex mutex;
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
    box->setToolTip(
        QCoreApplication::translate("UI", "Multiple File Tab Selection (for Audio Files and Audio Montages)"));
    QObject::connect(box, &QCheckBox::clicked, &group, &TFileTabGroup::_TabBarCheckBoxClicked);
    group.SetSelectionBox(box);

    auto* options = new QToolButton(corner);
    options->setObjectName(QStringLiteral("m_fileTabGroupOptions"));
    options->setAutoRaise(true);
    options->setPopupMode(QToolButton::InstantPopup);
    options->setToolTip(QCoreApplication::translate("UI", "File Tab Group Options"));
    options->setArrowType(Qt::DownArrow);
    options->setMenu(MakeOptionsMenu(group, options));

    layout->addItem(new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(box);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(options);
    group.SetCornerWidget(corner, Qt::TopRightCorner);
}
