#pragma once

#include <cstdint>

class QComboBox;

/// The curve of a fade. Settings and presets store the values.
enum class EFadeShape : int32_t { Linear, Sinus, SquareRoot, Sinusoid, Logarithmic, Exponential, ExponentialPlus };

// Each appends its shapes with their icons; the data of an item is the shape's value as an int.
void FillFadeInShapeCombo(QComboBox* combo);
void FillFadeOutShapeCombo(QComboBox* combo);
void FillCrossfadeShapeCombo(QComboBox* combo);
