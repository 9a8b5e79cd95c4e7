/*
 * Builds the modal dialog around the colour triangle and runs it as a single call. setupUi creates
 * and names the widgets, and the constructor then wires them up. GetColor puts the caller's colour
 * into the triangle, forwards the triangle's changes to the callback while the dialog runs, and
 * reads the result back from the triangle on acceptance. The caller's colour is written only on
 * that path.
 */
#include "qtx/controls/colors/color_triangle_dialog.h"

#include "qtx/controls/colors/color_triangle.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

void Ui::ColorTriangle::setupUi(QDialog* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("ColorTriangle");
    form->resize(445, 487);

    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 6);

    m_colorTriangle = new QtColorTriangle(form);
    m_colorTriangle->setObjectName("m_colorTriangle");
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(1);
    // A fresh policy has the height-for-width flag off, so the flag is carried over from the
    // widget before the new policy replaces the old one.
    policy.setHeightForWidth(m_colorTriangle->sizePolicy().hasHeightForWidth());
    m_colorTriangle->setSizePolicy(policy);
    gridLayout->addWidget(m_colorTriangle, 0, 0, 1, 1);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    const QMargins margins = horizontalLayout->contentsMargins();
    // The grid has no side margins, so this row brings its own 9 pixels and keeps the top and
    // bottom it had.
    horizontalLayout->setContentsMargins(9, margins.top(), 9, margins.bottom());
    m_classic = new QPushButton(form);
    m_classic->setObjectName("m_classic");
    horizontalLayout->addWidget(m_classic);
    m_buttonBox = new QDialogButtonBox(form);
    m_buttonBox->setObjectName("m_buttonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttonBox->setCenterButtons(false);
    horizontalLayout->addWidget(m_buttonBox);
    gridLayout->addLayout(horizontalLayout, 1, 0, 1, 1);

    form->setWindowTitle(tr("Color Selection"));
    m_classic->setText(tr("Classic..."));
}

TColorTriangleDialog::TColorTriangleDialog(QWidget* parent)
    : TDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    // The button box's accepted and rejected signals are bound by InitButtonBox below.
    connect(m_classic, &QPushButton::clicked, m_colorTriangle, &QtColorTriangle::invokeClassicMethod);
    // Matching goes by object name, so this has to follow setupUi, which names the children.
    QMetaObject::connectSlotsByName(this);
    ShareWhatsThisWithBuddies(this, false);
    setProperty("WhatsThisButton", QByteArray("topRight"));
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setFocus();
    InitButtonBox(m_buttonBox);
}

TColorTriangleDialog::~TColorTriangleDialog() = default;

bool TColorTriangleDialog::GetColor(QWidget* parent, QColor& color, const std::function<void(const QColor&)>& changed)
{
    TColorTriangleDialog dialog(parent);
    // Connected before setColor, so a change signalled by that call reaches the callback too.
    // Capturing by reference works because the dialog dies before this function returns.
    if (changed)
        connect(
            dialog.m_colorTriangle, &QtColorTriangle::colorChanged, &dialog,
            [&changed](const QColor& c) { changed(c); }, Qt::DirectConnection);
    const QColor start = color;
    dialog.m_colorTriangle->setColor(color);
    if (dialog.Exec() == QDialog::Accepted) {
        color = dialog.m_colorTriangle->color();
        return color != start;
    }
    // Cancelling leaves `color` untouched, but the callback may have passed on previewed colours,
    // so it gets the start colour last.
    if (changed)
        changed(start);
    return false;
}
