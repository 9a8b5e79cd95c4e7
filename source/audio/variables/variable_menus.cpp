/*
 * Builds the menus that insert variables, merge codes and snippets into text editors.
 * AddVariableMenuSections turns a variable set into menu sections, as selected by a bit mask.
 * ExecVariableInsertionMenu has the application collect sections for an editor, shows them as a
 * menu and inserts the text carried by the chosen action. Two process-wide pointers sit beside
 * this: the window that shows merge codes and the document whose metadata is being edited.
 */
#include "audio/variables/variable_menus.h"

#include "audio/variables/contextual_variable_set.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/controls/edits/line_edit_menu.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/colored_caption.h"

#include "app/sonarix_application.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

namespace {

constexpr int kLongestMenuText = 80;

// A QPointer becomes null by itself when the window is destroyed, so ShowsMergeCodes then simply
// answers no.
QPointer<QWidget> gMergeCodesWindow;

QString Cut(const QString& text)
{
    // A text of 81 characters or more keeps its first 80 and gains an ellipsis; one of exactly 80
    // stays whole.
    return text.size() > kLongestMenuText ? text.left(kLongestMenuText) + QChar(0x2026) : text;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("Variable", text);
}

// Appends global commands, in the order of the keys, after the section's own items. Keys that
// yield no QAction are skipped, and without an application object nothing is added.
void AddNamedActions(TLineEditMenuSection& section, std::initializer_list<const char*> keys)
{
    const TSonarixApplication* application = TSonarixApplication::GetInstance();
    if (!application)
        return;
    for (const char* key : keys) {
        if (auto* action = qobject_cast<QAction*>(application->GetGlobalCommand(key)))
            section.extraActions.append(action);
    }
}

// The texts and data lists run in parallel: entry i of one belongs to entry i of the other, so
// both must grow together. Only the visible text is shortened; the text to insert stays complete.
void AddItem(TLineEditMenuSection& section, const QString& text, const QString& insert)
{
    section.texts.append(Cut(text));
    section.data.append(insert);
}

// Extends the parallel lists by a submenu and an icon per entry. A separator therefore needs an
// entry in all four lists too, with the category of its variable, or the entries after it would
// get the wrong submenu and icon.
void AddCategorisedItem(TLineEditMenuSection& section, const QString& text, const QString& insert,
                        const TTextVariable& variable)
{
    AddItem(section, text, insert);
    section.subMenus.append(variable.category);
    section.icons.append(variable.GetIcon());
    if (IsSeparatorAfterVariable(variable.code)) {
        section.texts.append(QString::fromLatin1(kLineEditMenuSeparator));
        section.data.append(QString::fromLatin1(kLineEditMenuSeparator));
        section.subMenus.append(variable.category);
        section.icons.append(QIcon());
    }
}

bool IsDateOrTime(const TTextVariable& variable)
{
    return variable.iconKind == 1 || variable.iconKind == 2;
}

TLineEditMenuSection Titled(const char* title, const char* icon)
{
    return TLineEditMenuSection(TLineEditMenuSection::kInsert, Tr(title), GetNamedIcon(QString::fromLatin1(icon)));
}

bool ShowsMergeCodes(QWidget* widget)
{
    // The window pointer is tested on its own so that a cleared one cannot match. The comparison
    // uses the top-level window, so an editor nested at any depth inside it qualifies.
    return widget && gMergeCodesWindow && widget->window() == gMergeCodesWindow;
}

} // namespace

void AddVariableMenuSections(QWidget* widget, TLineEditMenuGerm* germ, int parts,
                             const std::shared_ptr<TAbstractContextData>& context)
{
    // The cast gives null for an empty context as well as for one of another type, so this one
    // test covers both.
    auto* set = dynamic_cast<TContextualVariableSet*>(context.get());
    if (!set || !germ)
        return;
    // Refreshing comes before any section is built, because the code section also shows the values
    // of dates and times. It is done only when automatic values are asked for; otherwise the
    // values the set already holds are used.
    if (parts & kMenuAutoVariableValues)
        set->Refresh(nullptr);
    // This default section goes in ahead of the others for every valid context, even if no part is
    // selected.
    germ->sections.push_back(TLineEditMenuSection());
    if (parts & kMenuCustomVariableCodes) {
        TLineEditMenuSection section = Titled("Custom Variable Codes", "variables_user 16");
        for (const TTextVariable& variable : set->userVariables)
            AddItem(section, variable.name + QLatin1Char('\t') + variable.code, variable.code);
        AddNamedActions(section, {"ActSeparator", "ActEditCustomVariables"});
        germ->sections.push_back(section);
    }
    if (parts & kMenuCustomVariableValues) {
        TLineEditMenuSection section = Titled("Custom Variable Values", "variables_user 16");
        for (const TTextVariable& variable : set->userVariables) {
            // A variable without a value would give a blank item that inserts nothing.
            if (!variable.value.isEmpty())
                AddItem(section, variable.value, variable.value);
        }
        AddNamedActions(section, {"ActSeparator", "ActEditCustomVariables"});
        germ->sections.push_back(section);
    }
    if (parts & kMenuAutoVariableCodes) {
        TLineEditMenuSection section = Titled("Auto Variable Codes", "variables_auto 16");
        for (const TTextVariable& variable : set->autoVariables) {
            // Dates and times are labelled with their current value, which shows the format the
            // code stands for; other variables are labelled by name.
            const QString label = IsDateOrTime(variable) ? variable.value : variable.name;
            AddCategorisedItem(section, label + QLatin1Char('\t') + variable.code, variable.code, variable);
        }
        germ->sections.push_back(section);
    }
    if (parts & kMenuAutoVariableValues) {
        TLineEditMenuSection section = Titled("Auto Variable Values", "variables_auto 16");
        // Values already listed, kept per category. Two variables of one category that both yield
        // "2024" give one item, that of the first, while the same value in another category is
        // listed again there.
        QHash<QString, QSet<QString>> listed;
        for (const TTextVariable& variable : set->autoVariables) {
            if (variable.value.isEmpty() || listed[variable.category].contains(variable.value))
                continue;
            const QString text =
                IsDateOrTime(variable) ? variable.value : variable.name + QLatin1Char('\t') + variable.value;
            listed[variable.category].insert(variable.value);
            AddCategorisedItem(section, text, variable.value, variable);
        }
        germ->sections.push_back(section);
    }
    // Merge codes have no bit of their own: they accompany the automatic codes, and only for a
    // widget inside the registered window. A null widget gets none.
    if ((parts & kMenuAutoVariableCodes) && ShowsMergeCodes(widget)) {
        TLineEditMenuSection section = Titled("Merge Codes", "light_bulb 16");
        AddItem(section, QCoreApplication::translate("MetaDataMergeCode", "Source Text") + "\t" + kMergeCodeSource,
                kMergeCodeSource);
        AddItem(section, QCoreApplication::translate("MetaDataMergeCode", "Remove Source") + "\t" + kMergeCodeRemove,
                kMergeCodeRemove);
        germ->sections.push_back(section);
    }
    if (parts & kMenuTextSnippets) {
        TLineEditMenuSection section = Titled("Text Snippets", "text 16");
        for (const QString& snippet : set->snippets)
            AddItem(section, snippet, snippet);
        AddNamedActions(section, {"ActSeparator", "ActEditTextSnippets"});
        germ->sections.push_back(section);
    }
}

void ExecVariableInsertionMenu(QWidget* editor, const std::shared_ptr<TAbstractContextData>& context)
{
    TLineEditMenuGerm germ;
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        application->LineEditEdited(editor, &germ, kMenuPartsWithCodes, context);
    // No sections means that nothing was offered for this editor or context, so no empty menu pops
    // up.
    if (germ.sections.empty())
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, editor);
    FillLineEditMenu(&menu, germ.sections);
    const QPointer<QWidget> guard(editor);
    QAction* chosen = menu.exec(QCursor::pos());
    if (!guard || !chosen)
        return;
    const QString text = chosen->data().toString();
    // An action that carries no text, such as a command that does its own work, inserts nothing.
    if (text.isEmpty())
        return;
    if (auto* rich = qobject_cast<QTextEdit*>(editor)) {
        // textCursor() returns a copy, but inserting through it changes the document itself and
        // replaces a selection if there is one.
        rich->textCursor().insertText(text);
        rich->ensureCursorVisible();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->textCursor().insertText(text);
        plain->ensureCursorVisible();
    }
}

TAudioObject* FindVariableContextDocument()
{
    // TODO(montage): the document of the active montage window, and the views that the application noted last.
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

// Returns a reference to the pointer itself, so that TMetaDataEditScope can save the old value,
// set its own and put the old one back. Nested scopes must therefore end in reverse order. The
// pointer does not own the document.
TAudioObject*& MetaDataEditDocument()
{
    static TAudioObject* document = nullptr;
    return document;
}

void SetMergeCodesWindow(QWidget* window)
{
    gMergeCodesWindow = window;
}
