/*
 * Keeps the process-wide record of user variables, automatic variables and snippets, and ties it
 * to the settings. One setting object creates and frees the record, a second one loads and saves
 * its contents. Only user variables and snippets are stored; the automatic variables are rebuilt
 * from the descriptor table whenever a record is constructed. Reading accepts three layouts of the
 * variable list, writing produces just the newest.
 */
#include "audio/variables/variables_and_snippets.h"

#include "audio/variables/auto_variable_descriptors.h"
#include "base/settings/auto_setting.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Null until FreeInit runs and again after FreeDeinit, so the load and save functions test it
// first.
std::unique_ptr<TVariablesAndSnippets> gRecord;

/// Makes the record before the file is read and frees it at quit.
class TAutoSetting_VariablesAndSnippets1 final : public TAutoSetting {
public:
    TAutoSetting_VariablesAndSnippets1() : TAutoSetting(200, "VariablesAndSnippets1", ESettingKind::Lifetime) {}

private:
    void FreeInit() override { gRecord = std::make_unique<TVariablesAndSnippets>(); }
    void FreeDeinit() override { gRecord.reset(); }
};

// Objects at namespace scope in one source file are constructed in the order of their definitions,
// so this one exists before the setting below that fills the record.
TAutoSetting_VariablesAndSnippets1 gVariablesAndSnippets1;

TAutoSetting gVariablesAndSnippets2(200, "VariablesAndSnippets2", LoadVariablesAndSnippets, SaveVariablesAndSnippets,
                                    "TextVariableSet", "Preferences/VariablesAndSnippets.dat",
                                    "Variables and Text Snippets", kSettingLoadAtStart | kSettingBinary);

/// The variables of the oldest layout: a list of objects under "var".
TTextVariables ReadObjectVector(TTaggedInputStream& stream, const char* tag)
{
    TTextVariables variables;
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return variables;
    const int count = stream.ReadCount("Siz");
    for (int index = 0; index < count; ++index) {
        // The factory hands over an owned object. It is copied into a value, and the temporary
        // pointer frees the original at the end of this statement.
        TTextVariable variable = *std::unique_ptr<TTextVariable>(CreateTextVariable());
        if (variable.Read(stream, "E", index))
            variables.push_back(variable);
    }
    return variables;
}

// Reads the two layouts that share the "Var" chunk: a "cnt" count with "itm" elements or, when
// that count is 0, a "Siz" count with "E" elements. If both are 0 the list stays empty. Elements
// that fail to read are left out.
TTextVariables ReadItems(TTaggedInputStream& stream)
{
    TTextVariables variables;
    const auto chunk = stream.Chunk("Var");
    if (!chunk)
        return variables;
    int count = stream.ReadCount("cnt");
    const char* item = "itm";
    if (count == 0) {
        count = stream.ReadCount("Siz");
        item = "E";
    }
    for (int index = 0; index < count; ++index) {
        TTextVariable variable = *std::unique_ptr<TTextVariable>(CreateTextVariable());
        if (variable.Read(stream, item, index))
            variables.push_back(variable);
    }
    return variables;
}

} // namespace

TVariablesAndSnippets::TVariablesAndSnippets()
{
    const auto& descriptors = GetAutoVariableDescriptors();
    autoVariables.reserve(int(descriptors.size()));
    for (const TAutoVariableDescriptor& descriptor : descriptors) {
        TTextVariable variable;
        // The code is wrapped in at signs: a descriptor code of abc becomes @abc@.
        variable.code = QLatin1Char('@') + QLatin1String(descriptor.code) + QLatin1Char('@');
        // Name and category are translated here, once, so they keep the language that was active
        // when the record was built.
        variable.name = QCoreApplication::translate("Variable", descriptor.description);
        variable.category = QCoreApplication::translate("Variable", descriptor.category);
        variable.kind = TTextVariable::kAutomatic;
        variable.scope = descriptor.scope;
        variable.iconKind = descriptor.iconKind;
        autoVariables.push_back(variable);
    }
}

TVariablesAndSnippets* TVariablesAndSnippets::Global()
{
    return gRecord.get();
}

void ReadVariablesAndSnippets(TTaggedInputStream& stream, TVariablesAndSnippets& record)
{
    // Without the outer chunk the record stays exactly as it was.
    const auto chunk = stream.Chunk("sta");
    if (!chunk)
        return;
    const TTextVariables old = ReadObjectVector(stream, "var");
    // Tags differ in case: "var" is the oldest list, "Var" the later ones. The later layouts are
    // tried only if the oldest yields no variable, and the result replaces the user variables even
    // when it is empty.
    record.userVariables = old.isEmpty() ? ReadItems(stream) : old;
    record.snippets.clear();
    stream.ReadQStringList(record.snippets, "sni");
}

void WriteVariablesAndSnippets(TTaggedOutputStream& stream, const TVariablesAndSnippets& record)
{
    const auto chunk = stream.Chunk("sta");
    // An empty list writes no chunk at all, which ReadItems turns back into an empty list.
    if (!record.userVariables.isEmpty()) {
        const auto variables = stream.Chunk("Var");
        stream.WriteInt32(int32_t(record.userVariables.size()), "cnt");
        for (int index = 0; index < record.userVariables.size(); ++index)
            record.userVariables[index].Write(stream, "itm", index);
    }
    stream.WriteQStringList(record.snippets, "sni");
}

void LoadVariablesAndSnippets(TTaggedInputStream& stream)
{
    if (gRecord)
        ReadVariablesAndSnippets(stream, *gRecord);
}

void SaveVariablesAndSnippets(TTaggedOutputStream& stream)
{
    if (gRecord)
        WriteVariablesAndSnippets(stream, *gRecord);
}

TAutoSetting& GetVariablesAndSnippetsSetting()
{
    return gVariablesAndSnippets2;
}
