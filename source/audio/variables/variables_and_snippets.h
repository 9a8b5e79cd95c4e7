#pragma once

#include "audio/variables/text_variable.h"

#include <QStringList>

class TAutoSetting;
class TTaggedInputStream;
class TTaggedOutputStream;

/// The user's variables and text snippets, and one automatic variable per descriptor, for the whole process. It
/// exists from the start-up's settings until quit; variable sets copy it when they are made. Main thread.
struct TVariablesAndSnippets {
    /// No user variables and no snippets; the automatic variables of the descriptor table.
    TVariablesAndSnippets();

    /// The record of the process, null before start-up and after quit.
    static TVariablesAndSnippets* Global();

    TTextVariables userVariables;
    TTextVariables autoVariables;
    QStringList snippets;
};

/// The functions of the setting that keeps the global record in "Preferences/VariablesAndSnippets.dat".
void LoadVariablesAndSnippets(TTaggedInputStream& stream);
void SaveVariablesAndSnippets(TTaggedOutputStream& stream);
/// The same for another record, such as that of a test.
void ReadVariablesAndSnippets(TTaggedInputStream& stream, TVariablesAndSnippets& record);
void WriteVariablesAndSnippets(TTaggedOutputStream& stream, const TVariablesAndSnippets& record);

/// The setting "VariablesAndSnippets2"; saving it writes the file.
TAutoSetting& GetVariablesAndSnippetsSetting();
