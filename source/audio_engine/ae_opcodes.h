#pragma once

#include <QtGlobal>

class TAbstractOpcodes;

/// The record at the head of every parameter block; blocks cross interfaces as pointers to it.
struct TOpcodesReference {
    TAbstractOpcodes* block = nullptr;
};

/// Which parameters a receiver takes from a block.
enum EOpcodesSelection : qint32 { SelectAll = -3, SelectActive = -2, SelectChanged = -1 };

/// The parameter block of an element: its values, as the element's own parameter code reads and writes them.
class TAbstractOpcodes {
public:
    TAbstractOpcodes() = default;
    virtual ~TAbstractOpcodes() = default;
    Q_DISABLE_COPY_MOVE(TAbstractOpcodes)

    TOpcodesReference* Reference() { return &m_reference; }
    /// -3 all, -2 active, -1 changed, 0 or more one parameter.
    qint32 selectionMode = SelectAll;

private:
    TOpcodesReference m_reference{this};
};
