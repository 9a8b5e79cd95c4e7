/*
 * Fills a combo box with fade shapes, each item carrying an icon, a translated name and the
 * shape's value. The three public functions differ only in the icon prefix and in the last shape
 * offered. They share one loop over one table, which uses the row number as the shape's value, so
 * the rows must stay in the order of the enumerators.
 */
#include "audio/values/fade_shape.h"

#include "qtx/style/icons/named_icons.h"

#include <QComboBox>

namespace {

constexpr int kIconSize = 24;

// By EFadeShape.
constexpr struct {
    const char* name;
    const char* iconKey;
} kShapes[] = {
    {QT_TRANSLATE_NOOP("QObject", "Linear"), "linear"},
    {QT_TRANSLATE_NOOP("QObject", "Sinus"), "sinus"},
    {QT_TRANSLATE_NOOP("QObject", "Square-Root"), "square_root"},
    {QT_TRANSLATE_NOOP("QObject", "Sinusoid"), "sinusoid"},
    {QT_TRANSLATE_NOOP("QObject", "Logarithmic"), "log"},
    {QT_TRANSLATE_NOOP("QObject", "Exponential"), "exp"},
    {QT_TRANSLATE_NOOP("QObject", "Exponential+"), "exp_plus"},
};

// Offers the shapes from 0 up to and including `last`, so a shorter list can only leave out shapes
// at the end. With SquareRoot as the last, the values are 0, 1 and 2.
void FillShapeCombo(QComboBox* combo, const char* iconPrefix, EFadeShape last)
{
    combo->setIconSize({kIconSize, kIconSize});
    for (int shape = 0; shape <= int(last); ++shape) {
        // For example "@fade_in_linear 24": prefix, key, a space and the size.
        const QString icon = QString("%1%2 %3").arg(iconPrefix, kShapes[shape].iconKey).arg(kIconSize);
        combo->addItem(GetNamedIcon(icon), QObject::tr(kShapes[shape].name), shape);
    }
}

} // namespace

void FillFadeInShapeCombo(QComboBox* combo)
{
    FillShapeCombo(combo, "@fade_in_", EFadeShape::ExponentialPlus);
}

void FillFadeOutShapeCombo(QComboBox* combo)
{
    FillShapeCombo(combo, "@fade_out_", EFadeShape::ExponentialPlus);
}

void FillCrossfadeShapeCombo(QComboBox* combo)
{
    FillShapeCombo(combo, "crossfade_", EFadeShape::SquareRoot);
}
