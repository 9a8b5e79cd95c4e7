#pragma once

#include <memory>

class QWidget;
class TAbstractContextData;
class TAudioObject;
struct TLineEditMenuGerm;

/// The parts of the variable menus that a host asks for, as bits.
enum ELineEditMenuPart : int {
    kMenuCustomVariableCodes = 0x02,
    kMenuCustomVariableValues = 0x04,
    kMenuAutoVariableCodes = 0x08,
    kMenuAutoVariableValues = 0x10,
    kMenuTextSnippets = 0x20,
};
/// What hosts ask for when they show codes, and when they do not.
inline constexpr int kMenuPartsWithCodes = 63;
inline constexpr int kMenuPartsWithoutCodes = 53;

/// Appends the sections of custom and automatic variables, merge codes and snippets that `parts` asks for, for a
/// context that is a TContextualVariableSet; any other context adds nothing. `widget` shows the menu and may be null.
/// Main thread.
void AddVariableMenuSections(QWidget* widget, TLineEditMenuGerm* germ, int parts,
                             const std::shared_ptr<TAbstractContextData>& context);

/// Runs the insertion menu of a multi-line text editor at the mouse and inserts the chosen text at its cursor; other
/// widgets get nothing.
void ExecVariableInsertionMenu(QWidget* editor, const std::shared_ptr<TAbstractContextData>& context);

/// The document whose variables dialogs and menus show: that of the active wave editor, else none.
TAudioObject* FindVariableContextDocument();

/// The document whose metadata the metadata editor edits, while it is open; the format modules' metadata dialogs bind
/// their variables to it. Main thread.
TAudioObject*& MetaDataEditDocument();

/// Makes the document the one whose metadata is edited, for its life, and then restores the one before.
class TMetaDataEditScope {
public:
    explicit TMetaDataEditScope(TAudioObject* document) : m_previous(MetaDataEditDocument())
    {
        MetaDataEditDocument() = document;
    }
    ~TMetaDataEditScope() { MetaDataEditDocument() = m_previous; }
    TMetaDataEditScope(const TMetaDataEditScope&) = delete;
    TMetaDataEditScope& operator=(const TMetaDataEditScope&) = delete;

private:
    TAudioObject* m_previous;
};

/// Whether the metadata editor that is being built shows merge codes; it sets this while it exists.
void SetMergeCodesWindow(QWidget* window);
