#pragma once

#include <QTranslator>

#include <atomic>

/// A translator that also expands macros such as "$APP_NAME$", "$CtrlKey$" and "$WARNING$" into the words of this
/// platform and the icons of the current theme, and turns three dots into an ellipsis. Any thread.
class TTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    virtual void ReplaceTokenVariables(QString& text) const;

    /// The interface speaks the language of the source texts, so nothing is looked up.
    bool UsesSourceTexts() const { return m_sourceTexts; }
    void SetUseSourceTexts(bool use) { m_sourceTexts = use; }
    /// Switched off for a while to produce texts in the source language.
    bool IsTranslationEnabled() const { return m_translationsOn; }
    void SetTranslationEnabled(bool enabled) { m_translationsOn = enabled; }

private:
    std::atomic<bool> m_sourceTexts = false;
    std::atomic<bool> m_translationsOn = true;
};
