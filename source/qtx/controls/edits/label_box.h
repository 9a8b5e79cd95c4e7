#pragma once

#include "qtx/controls/edits/line_edit.h"

/// An edit box in the label form: it shows a text that the user cannot type into. Main thread.
class TLabelBox : public TLineEdit {
    Q_OBJECT

public:
    explicit TLabelBox(QWidget* parent = nullptr) : TLineEdit(parent, true) {}
};
