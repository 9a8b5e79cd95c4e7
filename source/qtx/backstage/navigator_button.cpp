/*
 * Sizes and colours one navigator button and leaves the drawing to the style. A check or a style
 * change recolours the text from the theme, and a style change also fetches the icon again through
 * the document factory that the default action's data names.
 */
#include "qtx/backstage/navigator_button.h"

#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/theme/color_theme.h"

#include <QEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

TNavigatorButton::TNavigatorButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("TNavigatorButton"));
    look = {TGroupSpec::kGreen, TGroupSpec::kAlone, 14, 0};
    ApplyTextColor();
    connect(this, &QToolButton::toggled, this, [this] { ApplyTextColor(); });
}

QSize TNavigatorButton::minimumSizeHint() const
{
    const QSize base = QToolButton::minimumSizeHint();
    // A text hint of 100 with an indicator and a reserve gives 100 + 10 + 20 + 11 = 141. The
    // height is at least 32, the row height set in TNavigatorMenu::Init.
    int width = sizeHint().width();
    if (look.indicator != TGroupSpec::kNoIndicator)
        width += 10;
    if (look.widthReserve == 1 && !(look.frameFlags & 2) && look.frameFlags != 21)
        width += 20;
    width += 11;
    return {std::max(width, base.width()), std::max(base.height(), 32)};
}

void TNavigatorButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        ApplyTextColor();
        ReloadKindIcon();
    }
    QToolButton::changeEvent(event);
}

void TNavigatorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void TNavigatorButton::ApplyTextColor()
{
    const auto& colors = GetColorTheme().backstage;
    const QColor color = isChecked() ? colors.navigationButtonHighlighted : colors.navigationButton;
    // A theme without this colour leaves the palette as it is.
    if (!color.isValid())
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, color);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    setPalette(palette);
}

void TNavigatorButton::ReloadKindIcon()
{
    QAction* action = defaultAction();
    TDocManager* manager = TDocManager::GetInstance();
    if (!action || !manager)
        return;
    // Entries whose key belongs to no document factory keep their icon.
    TDocFactory* factory = manager->GetFactory(action->data().toByteArray());
    if (!factory)
        return;
    const QIcon icon = factory->GetIcon(this);
    setIcon(icon);
    // The action needs the icon too, because a tool button copies its default action's icon
    // whenever that action changes.
    action->setIcon(icon);
}
